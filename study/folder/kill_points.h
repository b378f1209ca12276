// Named moments at which a test may have mux11-study killed outright, to
// prove that a folder left at that moment continues to the same finished
// folder: a kill at a chosen moment, where a timed kill would hit only on a
// machine of the right speed.
#pragma once

#include <cstdint>
#include <string_view>

namespace mux11 {

// The environment variable that names the moment: "MOMENT" or "MOMENT:N".
inline constexpr const char* KILL_AT_VARIABLE = "MUX11_STUDY_KILL_AT";

// Kills the process with SIGKILL when MUX11_STUDY_KILL_AT names `moment`
// (and `count`, when it gives one); otherwise does nothing. Unset, as it
// always is outside the tests, it costs one getenv.
void KillPoint(std::string_view moment, std::int64_t count = 0) noexcept;

}  // namespace mux11
