// The exit statuses of both programs, mux11 and mux11-study: one table, so
// that a script reads the same number the same way from either.
#pragma once

namespace mux11 {

// Done: mux11 ran all its runs and wrote its whole account, success rate
// included, to the results file; mux11-study wrote its study; or either
// answered --help or --version.
inline constexpr int EXIT_COMPLETED = 0;
// Stopped or failed. mux11: the answer n or N, or memory ran out (also when
// the results file could not be opened or standard output failed as well).
// mux11-study: memory ran out, a file of the study could not be written,
// gnuplot failed, or the folder could not be made.
inline constexpr int EXIT_STOPPED = 1;
// A usage error, or a request refused before anything was done: an unknown
// option, a bad value, an unknown MUX11_KERNELS; for mux11 also the input
// ending before a results file name; for mux11-study a folder that is not
// empty, holds no study, or holds a study that cannot be resumed or merged.
inline constexpr int EXIT_USAGE = 2;
// mux11: the account in the results file is incomplete: a write to it
// failed (the execution stopped there), or it could not be opened (the
// execution ran to its end without it).
inline constexpr int EXIT_WRITE_FAILED = 3;
// A write to standard output failed (--help or --version into a full disk,
// a closed pipe): what was asked for did not arrive. For mux11's execution,
// the progress lines and prompts were lost while the results file holds the
// whole account.
inline constexpr int EXIT_STDOUT_FAILED = 4;
// mux11-study stopped by a signal after writing what it had done: 128 plus
// the signal's number, as a shell reports a process the signal ended.
inline constexpr int EXIT_SIGNALLED = 128;

}  // namespace mux11
