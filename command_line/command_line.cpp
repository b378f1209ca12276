// The command-line layer both programs share: parsing with every refusal in
// the program's words, help and version, usage errors, standard output and
// MUX11_KERNELS.
#include "command_line/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "command_line/exit_status.h"
#include "core/settings.h"
#include "core/settings_table.h"

namespace mux11 {
namespace {

// Both streams are written through stdio, unbuffered on standard error: one
// call per message keeps it whole when both programs share a terminal.
void WriteToStandardError(const std::string& text) noexcept {
  // One fwrite per message, then a flush, so the message leaves as a single piece.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

// The values an option got, quoted: "'40', '50'".
std::string ValuesOf(const CLI::Option& option) {
  std::string values;
  for (const std::string& value : option.results()) {
    if (!values.empty()) values += ", ";
    values += "'" + value + "'";
  }
  return values;
}

// CLI11 says "NAME: At Most 1 required but received 2" or "NAME: 1 required
// N missing"; the user gets the option, what it got and what to write.
std::string CountProblem(const CLI::App& app, const std::string& message) {
  // The option's name is the text before the first colon; a message with no colon is taken whole,
  // and a name the app does not know gives back CLI11's own wording.
  const std::string name = message.substr(0, message.find(':'));
  const CLI::Option* option = app.get_option_no_throw(name);
  if (option == nullptr) return message;
  const std::string placeholder = option->get_type_name();
  // More than one result means the option was repeated, as in "--x 40 --x 50" giving "--x: given
  // more than once ('40', '50'): give it once"; any other count problem is read as a missing
  // value.
  if (option->count() > 1) {
    return name + ": given more than once (" + ValuesOf(*option) + "): give it once";
  }
  return name + ": no value given: write " + name + " " + placeholder;
}

// The first word of the command line that no option took.
std::string ExtraProblem(const CLI::App& app) {
  const std::vector<std::string> extras = app.remaining();
  // With no remaining words the word is empty, and the message then quotes it as ''.
  const std::string word = extras.empty() ? std::string() : extras.front();
  if (word.starts_with("-")) {
    return "no such option (--help lists them): " + word;
  }
  return "'" + word + "' follows no option: write each value after its option";
}

}  // namespace

std::string HelpDescription(std::string_view text) {
  return Wrapped(text, HELP_WIDTH - HELP_DESCRIPTION_COLUMN);
}

void AddHelpAndVersion(CLI::App& app) {
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", app.get_name() + " " + MUX11_VERSION,
                       "Print the version and exit");
  app.get_formatter()->column_width(HELP_DESCRIPTION_COLUMN);
}

CommandLineEnd ParseWith(CLI::App& app, int argc, const char* const* argv) {
  CommandLineEnd end;
  // CLI11's help, version, mismatch and extras errors all derive from ParseError, so the catch for
  // ParseError must stay last or it would take them all; a parse that succeeds leaves end as
  // constructed.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    end.What = Request::ShowHelp;
    end.Text = app.help();
  } catch (const CLI::CallForVersion& version) {
    end.What = Request::ShowVersion;
    // what() holds the version text set in AddHelpAndVersion, without a line end.
    end.Text = std::string(version.what()) + "\n";
  } catch (const CommandLineRefusal& refusal) {
    end.What = Request::UsageError;
    end.Text = app.get_name() + ": " + refusal.Message + "\n";
  } catch (const CLI::ArgumentMismatch& error) {
    end.What = Request::UsageError;
    end.Text = app.get_name() + ": " + CountProblem(app, error.what()) + "\n";
  } catch (const CLI::ExtrasError&) {
    end.What = Request::UsageError;
    end.Text = app.get_name() + ": " + ExtraProblem(app) + "\n";
  } catch (const CLI::ParseError& error) {
    end.What = Request::UsageError;
    end.Text = app.get_name() + ": " + error.what() + "\n";
  }
  return end;
}

std::optional<std::int64_t> WholeOption(std::string_view option, std::string_view text,
                                        std::int64_t least, std::int64_t most,
                                        std::string& refusal) {
  // Any number of digits is a whole number: one too large for 64 bits is
  // only too large for the option.
  const bool digits = !text.empty() && text.find_first_not_of("0123456789") == text.npos;
  // The empty text and any sign, such as "-5" or "+5", are refused here, before any value is
  // computed.
  if (!digits) {
    refusal = std::string(option) + ": '" + std::string(text) + "' is no whole number up to " +
              std::to_string(most) + ": write decimal digits only";
    return std::nullopt;
  }
  const auto value = ParseWholeNumber(text, most);
  const std::string head = std::string(option) + " " + std::string(text) + ": must be at ";
  // Text is digits only at this point, so an empty result gets the at-most refusal.
  if (!value) {
    refusal = head + "most " + std::to_string(most);
    return std::nullopt;
  }
  // This refusal quotes the parsed value, not the text: "007" against a least of 10 reads "7: must
  // be at least 10".
  if (*value < least) {
    refusal = std::string(option) + " " + std::to_string(*value) + ": must be at least " +
              std::to_string(least);
    return std::nullopt;
  }
  return value;
}

std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept {
  // The bound is UINT32_MAX, so the cast keeps every bit of an accepted value.
  const auto seed = ParseWholeNumber(text, UINT32_MAX);
  if (!seed) return std::nullopt;
  return static_cast<std::uint32_t>(*seed);
}

std::string UsageHint(std::string_view program) {
  return "Try '" + std::string(program) + " --help' for more information.\n";
}

int ReportUsageError(std::string_view program, std::string_view message) noexcept {
  try {
    // Building the message can throw bad_alloc; the fallback writes fixed text, and EXIT_USAGE is
    // returned either way.
    WriteToStandardError(std::string(program) + ": " + std::string(message) + "\n" +
                         UsageHint(program));
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory for a usage message\n", stderr);
  }
  return EXIT_USAGE;
}

int WriteToStandardOutput(std::string_view program, std::string_view text) noexcept {
  // errno is cleared so that only a code set by this fwrite or fflush is reported; fwrite's code
  // is kept before fflush can overwrite it.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  int reason = errno;
  const bool flushed = std::fflush(stdout) == 0;
  if (reason == 0) reason = errno;
  // ferror also catches an error flag left on stdout by an earlier write that the two calls here
  // did not report.
  if (written && flushed && std::ferror(stdout) == 0) return EXIT_COMPLETED;
  std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
               static_cast<int>(program.size()), program.data(),
               reason != 0 ? std::strerror(reason) : "the write failed");
  return EXIT_STDOUT_FAILED;
}

int AnswerRequest(std::string_view program, const CommandLineEnd& end) noexcept {
  switch (end.What) {
    // Help and version go to standard output, so a failed write turns their exit status into
    // EXIT_STDOUT_FAILED.
    case Request::ShowHelp:
    case Request::ShowVersion:
      return WriteToStandardOutput(program, end.Text);
    case Request::UsageError:
      try {
        WriteToStandardError(end.Text + UsageHint(program));
      } catch (const std::bad_alloc&) {
        // Without memory for the hint, the message alone is written.
        std::fputs(end.Text.c_str(), stderr);
      }
      return EXIT_USAGE;
    // Run gives EXIT_COMPLETED, and the caller goes on to the run itself.
    case Request::Run:
      break;
  }
  return EXIT_COMPLETED;
}

std::optional<InstructionSet> KernelsFromEnvironment(const char* value) noexcept {
  // An unset variable becomes an empty view, so unset and empty are read the same way.
  return KernelsForSetting(value == nullptr ? std::string_view{} : std::string_view{value});
}

std::string KernelsSettingProblem(std::string_view value) {
  return "MUX11_KERNELS='" + std::string(value) +
         "' is no kernel setting: leave it unset or empty for the widest kernels the "
         "processor runs, or set it to 'portable'.";
}

std::optional<InstructionSet> KernelsOrUsageError(std::string_view program) {
  const char* setting = std::getenv("MUX11_KERNELS");
  const auto kernels = KernelsFromEnvironment(setting);
  // The refusal is reported here, but the status is dropped: a caller that gets no kernels must
  // exit with EXIT_USAGE itself.
  if (!kernels) static_cast<void>(ReportUsageError(program, KernelsSettingProblem(setting)));
  return kernels;
}

}  // namespace mux11
