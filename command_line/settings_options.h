// The experiment's settings as options of both programs' command lines and as
// the keys of a settings file (--config), read into one Settings record and
// checked once, before anything is asked or created.
#pragma once

#include <string_view>
#include <vector>

#include "command_line/command_line.h"
#include "core/settings.h"

namespace CLI {
class App;
}  // namespace CLI

namespace mux11 {

// The heading under which --help lists the settings.
inline constexpr std::string_view SETTINGS_GROUP = "Settings (defaults in brackets)";

/*
 * Adds every row of the table of settings to `app` as an option "--NAME
 * VALUE" that writes into `settings`, which must outlive the parse, and
 * --config FILE, whose "NAME = VALUE" lines are read when the parse ends:
 * every value of the file is checked for its form and its own limits, with
 * the file and the line in the refusal, and an option on the command line
 * wins over the same key in the file. SettingsChecked checks the whole
 * record's ranges and combinations.
 */
void AddSettingsOptions(CLI::App& app, Settings& settings);

// The settings given on the command line or in its --config file, each with
// its value as written (an option's winning over the file's), in the order
// of the table. Call after a parse that ended in Run.
[[nodiscard]] std::vector<SettingText> GivenSettings(const CLI::App& app);

// `end`, from ParseWith, unless it says Run and `settings` are refused: then
// a usage error naming `program` with the one line of SettingsProblem.
[[nodiscard]] CommandLineEnd SettingsChecked(std::string_view program, CommandLineEnd end,
                                             const Settings& settings);

// The lines of both programs' help on whole numbers, rates, counts and
// settings files, for the footer.
inline constexpr std::string_view SETTINGS_HELP =
    "Settings in detail:\n"
    "  Whole numbers are decimal digits. A RATE is 1 to 4 digits, optionally a point\n"
    "  and 1 to 6 digits (2, 0.1, 0.25), at most 1000. Counts come from rates\n"
    "  exactly: mutations and transpositions are rate x population rounded half up\n"
    "  (0.29 x 50 gives 15), recombination parents rate x population rounded down\n"
    "  to whole pairs; transpositions and parents may not outnumber the population.\n"
    "  --levels may not be below the address bits: for 1 to 3 bits, fewer levels\n"
    "  have too few genes for all K + 2^K inputs; for 4, the experiment keeps one\n"
    "  level per address bit.\n"
    "  A settings file holds lines name = value with the names above, e.g.\n"
    "  population = 40; lines starting with # are comments, other names refused.\n"
    "\n";

}  // namespace mux11
