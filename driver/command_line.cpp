// The command-line layer both programs share, and mux11's own options, kept
// apart from main so that tests can try command lines without starting a
// process.
#include "driver/command_line.h"

#include <CLI/CLI.hpp>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "driver/exit_status.h"
#include "driver/settings_options.h"

namespace mux11 {
namespace {

constexpr const char* DESCRIPTION =
    "Runs an evolutionary experiment on the Boolean multiplexer (by default the\n"
    "11-input one, 100 runs of up to 400 generations) and appends an account of it\n"
    "to a results file.\n";

constexpr const char* FOOTER_HEAD =
    "Dialogue:\n"
    "  The program asks for the results file name (one word; the rest of the line\n"
    "  stays unread) and, the first time a perfect individual appears, \"Y or N? - \":\n"
    "  the next non-blank character answers (an empty line is no answer), n or N\n"
    "  stops, anything else goes on, and the end of the input goes on.\n"
    "  Standard output gets about 40,000 progress lines (40,102 with --seed\n"
    "  20261213); the success rate goes only to the results file.\n"
    "\n";
// The environment, as both programs explain it, comes between.
constexpr const char* FOOTER_TAIL =
    "\n"
    "Exit statuses:\n"
    "  0  all runs done and the whole account, success rate included, written\n"
    "  1  stopped: n or N at the prompt, or memory ran out\n"
    "  2  usage error, or the input ended before a file name was given\n"
    "  3  the results file is incomplete: a write to it failed, or it could not\n"
    "     be opened (the runs went on without it)\n"
    "  4  a write to standard output failed, everything else done\n"
    "\n"
    "Example, unattended and repeatable (the end of the input answers \"go on\"):\n"
    "  printf 'out.txt\\n' | mux11 --seed 1 > console.txt\n";

// Both streams are written through stdio, unbuffered on standard error: one
// call per message keeps it whole when both programs share a terminal.
void WriteToStandardError(const std::string& text) noexcept {
  // One fwrite per message keeps it whole, and the flush sends it at once even if standard error
  // were buffered.
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

}  // namespace

// Replaces CLI11's own help flag so both programs show the same flag names and description.
void AddHelpAndVersion(CLI::App& app) {
  app.set_help_flag("-h,--help", "Print this help and exit");
  // CLI11 throws CallForVersion with this text, and ParseWith turns it into the version request,
  // adding the line break.
  app.set_version_flag("--version", app.get_name() + " " + MUX11_VERSION,
                       "Print the version and exit");
}

CommandLineEnd ParseWith(CLI::App& app, int argc, const char* const* argv) {
  // Must come before the parse: the restriction on settings-file keys has to be in place when a
  // --config file is read.
  KeepOtherOptionsOutOfSettingsFiles(app);
  CommandLineEnd end;
  // CLI11 derives CallForHelp, CallForVersion, ConfigError and FileError from ParseError, so the
  // specific handlers must stay above the last one or they would never be reached.
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    end.What = Request::ShowHelp;
    end.Text = app.help();
  } catch (const CLI::CallForVersion& version) {
    end.What = Request::ShowVersion;
    end.Text = std::string(version.what()) + "\n";
  } catch (const CLI::ConfigError& error) {
    end.What = Request::UsageError;
    // A bad key or value in a settings file gets the settings layer's wording instead of CLI11's.
    end.Text = app.get_name() + ": " + SettingsFileProblem(app, error.what()) + "\n";
  } catch (const CLI::FileError&) {
    end.What = Request::UsageError;
    // The settings file named could not be read.
    end.Text = app.get_name() + ": " + UnreadableSettingsFileProblem(app) + "\n";
  } catch (const CLI::ParseError& error) {
    end.What = Request::UsageError;
    // Any other parse error, including a --seed the validator refused, keeps CLI11's own message.
    end.Text = app.get_name() + ": " + error.what() + "\n";
  }
  // A successful parse leaves the Run request with empty text.
  return end;
}

std::string UsageHint(std::string_view program) {
  return "Try '" + std::string(program) + " --help' for more information.\n";
}

int ReportUsageError(std::string_view program, std::string_view message) noexcept {
  try {
    WriteToStandardError(std::string(program) + ": " + std::string(message) + "\n" +
                         UsageHint(program));
  } catch (const std::bad_alloc&) {
    std::fputs("out of memory for a usage message\n", stderr);
  }
  return EXIT_USAGE;
}

int WriteToStandardOutput(std::string_view program, std::string_view text) noexcept {
  // Cleared so that an errno left by some earlier call is not reported as this write's reason.
  errno = 0;
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  // The reason from fwrite is kept; fflush's errno is used only when fwrite set none.
  int reason = errno;
  const bool flushed = std::fflush(stdout) == 0;
  if (reason == 0) reason = errno;
  // ferror also catches an error from an earlier write to standard output that the stream still
  // remembers.
  if (written && flushed && std::ferror(stdout) == 0) return EXIT_COMPLETED;
  std::fprintf(stderr, "%.*s: cannot write to standard output: %s\n",
               static_cast<int>(program.size()), program.data(),
               reason != 0 ? std::strerror(reason) : "the write failed");
  return EXIT_STDOUT_FAILED;
}

int AnswerRequest(std::string_view program, const CommandLineEnd& end) noexcept {
  switch (end.What) {
    case Request::ShowHelp:
    case Request::ShowVersion:
      return WriteToStandardOutput(program, end.Text);
    case Request::UsageError:
      try {
        WriteToStandardError(end.Text + UsageHint(program));
      } catch (const std::bad_alloc&) {
        // Without memory for the joined text, the message is written without the hint.
        std::fputs(end.Text.c_str(), stderr);
      }
      return EXIT_USAGE;
    case Request::Run:
      // Run is not answered here: EXIT_COMPLETED tells the caller to go on with its work.
      break;
  }
  return EXIT_COMPLETED;
}

std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept {
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  // from_chars in base 10 accepts no sign, space, prefix or trailing text: "12a" stops at 'a', so
  // stop != end and the seed is refused, and "4294967296" gives result_out_of_range.
  const auto [stop, error] = std::from_chars(text.data(), end, seed, 10);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return seed;
}

std::optional<InstructionSet> KernelsFromEnvironment(const char* value) noexcept {
  // A null pointer becomes an empty view, so an unset variable and an empty one are the same
  // setting.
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
  // The error is reported here, so the caller only needs to stop on an empty result.
  if (!kernels) static_cast<void>(ReportUsageError(program, KernelsSettingProblem(setting)));
  return kernels;
}

Invocation ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{DESCRIPTION, "mux11"};
  // The help footer, in order: the dialogue, the settings, the environment, then the exit statuses
  // and the example.
  app.footer(FOOTER_HEAD + std::string(SETTINGS_HELP) + std::string(KERNELS_HELP) + FOOTER_TAIL);
  // Wide enough for the longest setting and its value on one line.
  app.get_formatter()->column_width(34);
  AddHelpAndVersion(app);
  std::string seedText;
  // The seed is kept as text and validated here; it is converted to a number only after a
  // successful parse.
  app.add_option("--seed", seedText, "Seed with N (0 to 4294967295) instead of the\nclock")
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // An empty string accepts the value; any other string becomes CLI11's validation
            // error, which ParseWith turns into a usage error.
            if (ParseSeed(text)) return {};
            return "'" + text + "' is not a seed: give a whole number from 0 to 4294967295";
          },
          "", "seed"));

  Invocation invocation;
  // The settings options write straight into invocation.Settings while the command line is parsed.
  AddSettingsOptions(app, invocation.Settings);

  const CommandLineEnd end =
      SettingsChecked("mux11", ParseWith(app, argc, argv), invocation.Settings);
  invocation.What = end.What;
  invocation.Text = end.Text;
  // The validator refuses an empty seed, so empty text means --seed was not given and the clock
  // seeds the execution; a given seed has already passed ParseSeed, so the optional is filled.
  if (end.What == Request::Run && !seedText.empty()) invocation.Seed = ParseSeed(seedText);
  return invocation;
}

std::string ClockSeedNotice(std::uint32_t seed) {
  // For example, seed 42 gives "mux11: seed 42 (from the clock); repeat this execution with --seed
  // 42".
  const std::string number = std::to_string(seed);
  return "mux11: seed " + number + " (from the clock); repeat this execution with --seed " +
         number + "\n";
}

}  // namespace mux11
