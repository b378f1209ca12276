// The program's options and its one environment setting, read into plain
// values before anything else happens: a mistyped command line stops the
// program before it asks for a file name or creates a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernels.h"

namespace mux11 {

enum class Request {
  RunExperiment,  // the options are fine: run
  ShowHelp,       // --help: Text is the help
  ShowVersion,    // --version: Text is the version line
  UsageError,     // Text says what is wrong, without the hint
};

struct Invocation {
  Request What = Request::RunExperiment;
  std::optional<std::uint32_t> Seed;  // --seed N; empty: the clock seeds the execution
  std::string Text;                   // one or more lines, each ending in a line break
};

// Reads argv[1..argc-1]. Never asks anything and touches no file; throws
// nothing but std::bad_alloc.
[[nodiscard]] Invocation ParseCommandLine(int argc, const char* const* argv);

// A seed as decimal digits only, 0 to 4294967295: strtoul-style parsing
// would read "010" as 8 and "0x10" as 16, and a seed must mean what it says
// to repeat an execution.
[[nodiscard]] std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept;

// The line that follows every usage error on standard error.
inline constexpr std::string_view USAGE_HINT = "Try 'mux11 --help' for more information.\n";

// The value of MUX11_KERNELS (null when unset) as kernels: unset or empty
// gives the widest the processor has, "portable" the baseline ones. Empty
// when the value is no setting.
[[nodiscard]] std::optional<InstructionSet> KernelsFromEnvironment(const char* value) noexcept;

// What is wrong with a MUX11_KERNELS value that is no setting, for either
// program to put its name before.
[[nodiscard]] std::string KernelsSettingProblem(std::string_view value);

// The lines of both programs' help on MUX11_KERNELS.
inline constexpr std::string_view KERNELS_HELP =
    "Environment:\n"
    "  MUX11_KERNELS    unset or empty: the widest kernels the processor runs;\n"
    "                   portable: baseline x86-64 kernels (same results, slower)\n";

// The line on standard error that names a seed taken from the clock and
// how to repeat the execution with it.
[[nodiscard]] std::string ClockSeedNotice(std::uint32_t seed);

}  // namespace mux11
