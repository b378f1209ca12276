// The program's exit statuses.
#pragma once

namespace mux11 {

// All 100 runs done and the success rate written (also when the results
// file could not be opened).
inline constexpr int EXIT_COMPLETED = 0;
// The user declined to continue, or memory ran out.
inline constexpr int EXIT_STOPPED = 1;
// A usage error, or the input ended before a results file name was given:
// nothing was run.
inline constexpr int EXIT_USAGE = 2;
// A write to the results file failed; the account is incomplete.
inline constexpr int EXIT_WRITE_FAILED = 3;

}  // namespace mux11
