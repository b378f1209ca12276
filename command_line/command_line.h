// What both programs, mux11 and mux11-study, do with their command line and
// environment before anything else: options read into plain values, --help
// and --version answered on standard output, usage errors explained in the
// program's own words with the same hint, MUX11_KERNELS checked with the same
// words. A mistyped command line stops a program before it asks for anything
// or creates a file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/kernels.h"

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

// Thrown from an option's or the parse's callback to refuse the command
// line; ParseWith turns it into a usage error.
struct CommandLineRefusal {
  std::string Message;  // one line, without the program's name or a line break
};

// The columns of the help, and where the descriptions start: a setting and
// its value fit before them on one line.
inline constexpr std::size_t HELP_WIDTH = 80;
inline constexpr std::size_t HELP_DESCRIPTION_COLUMN = 34;

// `text` as an option's description in the help, wrapped to fit.
[[nodiscard]] std::string HelpDescription(std::string_view text);

// Gives `app` the -h/--help and --version flags both programs have and the
// layout of their help; the version line is the program's name and the
// build's version.
void AddHelpAndVersion(CLI::App& app);

// Parses argv[1..argc-1] with `app`. Help, version and usage errors come
// back as requests with their texts, every refusal one line in the
// program's words; throws nothing but std::bad_alloc.
[[nodiscard]] CommandLineEnd ParseWith(CLI::App& app, int argc, const char* const* argv);

// The whole number `text` gives an option, from `least` to `most`, or the
// refusal: "--jobs: '0x2' is no whole number up to 4096: write decimal digits
// only", "--jobs 0: must be at least 1".
[[nodiscard]] std::optional<std::int64_t> WholeOption(std::string_view option,
                                                      std::string_view text, std::int64_t least,
                                                      std::int64_t most, std::string& refusal);

// A seed as decimal digits only, 0 to 4294967295: "010" is ten and "0x10"
// no seed, since a seed must mean what it says to repeat an execution.
[[nodiscard]] std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept;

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

}  // namespace mux11
