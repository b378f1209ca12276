// mux11's options and help text.
#include "driver/program/options.h"

#include <CLI/CLI.hpp>

#include "command_line/settings_options.h"

namespace mux11 {
namespace {

constexpr const char* DESCRIPTION =
    "Runs an evolutionary experiment on the Boolean multiplexer (by default the\n"
    "11-input one, 100 runs of up to 400 generations) and appends an account of it\n"
    "to a results file.\n";

// The footer is assembled as this head, the settings help, the kernels help and FOOTER_TAIL, in
// that order.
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

}  // namespace

Invocation ParseCommandLine(int argc, const char* const* argv) {
  CLI::App app{DESCRIPTION, "mux11"};
  app.footer(FOOTER_HEAD + std::string(SETTINGS_HELP) + std::string(KERNELS_HELP) + FOOTER_TAIL);
  AddHelpAndVersion(app);
  std::string seedText;
  // The seed is kept as text. The validator checks its form during the parse, and it is converted
  // only at the end, once a run is known to be requested.
  app.add_option("--seed", seedText,
                 HelpDescription("Seed with N (0 to 4294967295) instead of the clock"))
      ->type_name("N")
      ->check(CLI::Validator(
          [](const std::string& text) -> std::string {
            // A CLI11 validator accepts on an empty string and refuses with any other text, which
            // becomes the message.
            if (ParseSeed(text)) return {};
            return "'" + text + "' is not a seed: give a whole number from 0 to 4294967295";
          },
          "", "seed"));

  Invocation invocation;
  AddSettingsOptions(app, invocation.Settings);

  // SettingsChecked passes help, version and usage-error ends through unchanged and checks the
  // settings only for a run.
  const CommandLineEnd end =
      SettingsChecked("mux11", ParseWith(app, argc, argv), invocation.Settings);
  invocation.What = end.What;
  invocation.Text = end.Text;
  // An empty seedText leaves Seed empty, so the clock seeds the execution.
  if (end.What == Request::Run && !seedText.empty()) invocation.Seed = ParseSeed(seedText);
  return invocation;
}

// With seed 42 this gives "mux11: seed 42 (from the clock); repeat this execution with --seed 42"
// and a newline.
std::string ClockSeedNotice(std::uint32_t seed) {
  const std::string number = std::to_string(seed);
  return "mux11: seed " + number + " (from the clock); repeat this execution with --seed " +
         number + "\n";
}

}  // namespace mux11
