// Option parsing for the experiment program, kept apart from main so that
// tests can try command lines without starting a process.
#include "driver/command_line.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <string>

namespace mux11 {
namespace {

constexpr const char* DESCRIPTION =
    "Runs one fixed evolutionary experiment on the 11-input multiplexer (100 runs\n"
    "of up to 400 generations) and appends an account of it to a results file.\n";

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
    "  0  all 100 runs done and the success rate written (also when the results\n"
    "     file could not be opened)\n"
    "  1  stopped: n or N at the prompt, or memory ran out\n"
    "  2  usage error, or the input ended before a file name was given\n"
    "  3  a write to the results file failed\n"
    "\n"
    "Example, unattended and repeatable (the end of the input answers \"go on\"):\n"
    "  printf 'out.txt\\n' | mux11 --seed 1 > console.txt\n";

}  // namespace

std::optional<std::uint32_t> ParseSeed(std::string_view text) noexcept {
  std::uint32_t seed = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, seed, 10);
  if (text.empty() || error != std::errc{} || stop != end) return std::nullopt;
  return seed;
}

Invocation ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{DESCRIPTION, "mux11"};
  app.footer(FOOTER_HEAD + std::string(KERNELS_HELP) + FOOTER_TAIL);
  app.get_formatter()->column_width(16);
  app.set_help_flag("-h,--help", "Print this help and exit");
  app.set_version_flag("--version", std::string("mux11 ") + MUX11_VERSION,
                       "Print the version and exit");
  std::string seedText;
  app.add_option("--seed", seedText, "Seed with N (0 to 4294967295) instead of the clock")
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            if (ParseSeed(text)) return {};
            return "'" + text + "' is not a seed: give a whole number from 0 to 4294967295";
          },
          "", "seed"));

  Invocation invocation;
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    invocation.What = Request::ShowHelp;
    invocation.Text = app.help();
    return invocation;
  } catch (const CLI::CallForVersion& version) {
    invocation.What = Request::ShowVersion;
    invocation.Text = std::string(version.what()) + "\n";
    return invocation;
  } catch (const CLI::ParseError& error) {
    invocation.What = Request::UsageError;
    invocation.Text = std::string("mux11: ") + error.what() + "\n";
    return invocation;
  }
  if (!seedText.empty()) invocation.Seed = ParseSeed(seedText);
  return invocation;
}

std::optional<InstructionSet> KernelsFromEnvironment(const char* value) noexcept {
  return KernelsForSetting(value == nullptr ? std::string_view{} : std::string_view{value});
}

std::string KernelsSettingProblem(std::string_view value) {
  return "MUX11_KERNELS='" + std::string(value) +
         "' is no kernel setting: leave it unset or empty for the widest kernels the "
         "processor runs, or set it to 'portable'.";
}

std::string ClockSeedNotice(std::uint32_t seed) {
  const std::string number = std::to_string(seed);
  return "mux11: seed " + number + " (from the clock); repeat this execution with --seed " +
         number + "\n";
}

}  // namespace mux11
