// The kill of a chosen moment, for the tests of interrupted folders.
#include "study/folder/kill_points.h"

#include <signal.h>

#include <charconv>
#include <cstdlib>

namespace mux11 {

void KillPoint(std::string_view moment, std::int64_t count) noexcept {
  const char* chosen = std::getenv(KILL_AT_VARIABLE);
  if (chosen == nullptr) return;
  std::string_view wanted(chosen);
  const auto colon = wanted.find(':');
  // Without a colon the whole value is the moment; the name must match exactly.
  if (wanted.substr(0, colon) != moment) return;
  if (colon != std::string_view::npos) {
    std::int64_t wantedCount = -1;
    const std::string_view digits = wanted.substr(colon + 1);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), wantedCount);
    // The count must be a whole number filling the rest: "runs:3" kills only when called with
    // count 3, and "runs:3x" never kills.
    if (error != std::errc{} || end != digits.data() + digits.size() || wantedCount != count) {
      return;
    }
  }
  // SIGKILL cannot be caught, so no handler or destructor runs, as in a crash.
  raise(SIGKILL);
}

}  // namespace mux11
