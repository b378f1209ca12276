// What both programs, mux11 and mux11-study, do with their command line and
// environment before anything else: options read into plain values, --help
// and --version answered on standard output, usage errors explained with the
// same hint, MUX11_KERNELS checked with the same words. A mistyped command
// line stops a program before it asks for anything or creates a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernels.h"
#include "core/settings.h"

namespace CLI {
class App;
}  // namespace CLI

namespace mux11 {

enum class Request {
  Run,          // the options are fine: do the program's work
  ShowHelp,     // --help: Text is the help
  ShowVersion,  // --version: Text is the version line
  UsageError,   // Text is the message line, naming the program, without the hint
};

// How reading a command line ended, for either program.
struct CommandLineEnd {
  Request What = Request::Run;
  std::string Text;  // one or more lines, each ending in a line break; empty for Run
};

// Gives `app` the -h/--help and --version flags both programs have; the
// version line is the program's name and the build's version.
void AddHelpAndVersion(CLI::App& app);

// Parses argv[1..argc-1] with `app`. Help, version and usage errors come
// back as requests with their texts; throws nothing but std::bad_alloc.
// Only options of the settings' group (settings_options.h) may stand in a
// settings file; any other key there is a usage error naming it.
[[nodiscard]] CommandLineEnd ParseWith(CLI::App& app, int argc, const char* const* argv);

// "Try 'PROGRAM --help' for more information.\n": the line that follows every
// usage error on standard error.
[[nodiscard]] std::string UsageHint(std::string_view program);

// Writes "PROGRAM: message" and the hint to standard error; EXIT_USAGE.
[[nodiscard]] int ReportUsageError(std::string_view program, std::string_view message) noexcept;

// Writes `text` to standard output and flushes it. EXIT_COMPLETED, or
// EXIT_STDOUT_FAILED with a message on standard error naming standard output
// and the reason when the text could not be written.
[[nodiscard]] int WriteToStandardOutput(std::string_view program, std::string_view text) noexcept;

// Answers a request other than Run: help and version as WriteToStandardOutput
// does, a usage error with the hint on standard error (EXIT_USAGE).
[[nodiscard]] int AnswerRequest(std::string_view program, const CommandLineEnd& end) noexcept;

// A seed as decimal digits only, 0 to 4294967295: strtoul-style parsing
// would read "010" as 8 and "0x10" as 16, and a seed must mean what it says
// to repeat an execution.
[[nodiscard]] std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept;

// The value of MUX11_KERNELS (null when unset) as kernels: unset or empty
// gives the widest the processor has, "portable" the baseline ones. Empty
// when the value is no setting.
[[nodiscard]] std::optional<InstructionSet> KernelsFromEnvironment(const char* value) noexcept;

// What is wrong with a MUX11_KERNELS value that is no setting.
[[nodiscard]] std::string KernelsSettingProblem(std::string_view value);

// The kernels MUX11_KERNELS asks for; empty, after a usage error naming
// `program` on standard error, when it is no setting.
[[nodiscard]] std::optional<InstructionSet> KernelsOrUsageError(std::string_view program);

// The lines of both programs' help on MUX11_KERNELS.
inline constexpr std::string_view KERNELS_HELP =
    "Environment:\n"
    "  MUX11_KERNELS    unset or empty: the widest kernels the processor runs;\n"
    "                   portable: baseline x86-64 kernels (same results, slower)\n";

// mux11's options.
struct Invocation {
  Request What = Request::Run;
  std::optional<std::uint32_t> Seed;  // --seed N; empty: the clock seeds the execution
  std::string Text;                   // as CommandLineEnd::Text
  mux11::Settings Settings;           // from --config and the options; checked when What is Run
};

// Reads mux11's argv[1..argc-1]. Never asks anything and touches no file;
// throws nothing but std::bad_alloc.
[[nodiscard]] Invocation ParseCommandLine(int argc, const char* const* argv);

// The line on standard error that names a seed taken from the clock and
// how to repeat the execution with it.
[[nodiscard]] std::string ClockSeedNotice(std::uint32_t seed);

}  // namespace mux11
