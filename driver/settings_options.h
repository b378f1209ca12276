// The experiment's settings as options of both programs' command lines and as
// the keys of a settings file (--config), read into one Settings record and
// checked once, before anything is asked or created.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings.h"
#include "driver/command_line.h"

namespace CLI {
class App;
}  // namespace CLI

namespace mux11 {

// The heading under which --help lists the settings. Only options under it
// may stand in a settings file: ParseWith refuses any other key there.
inline constexpr std::string_view SETTINGS_GROUP = "Settings (defaults in brackets)";

// Adds every setting to `app` as an option "--NAME VALUE" that writes into
// `settings`, which must outlive the parse, and --config FILE, whose
// "NAME = VALUE" lines are read the same way; an option on the command line
// wins over the same key in the file. A value is checked here for its form
// only (decimal digits, a rate as ParseRate reads it, exact or uniform);
// SettingsChecked checks the ranges and combinations.
void AddSettingsOptions(CLI::App& app, Settings& settings);

// Only the settings may stand in a settings file: a seed or a folder there
// would change what a command line does without being seen on it. Marks
// every other option of `app` as such; ParseWith calls it.
void KeepOtherOptionsOutOfSettingsFiles(CLI::App& app);

// The line for CLI11's complaint `message` about a settings file: a key that
// is no setting, or a section, named with the file in words of the settings;
// other complaints pass as they are.
[[nodiscard]] std::string SettingsFileProblem(const CLI::App& app, const std::string& message);

// The line for a settings file that cannot be read: missing, or a folder.
[[nodiscard]] std::string UnreadableSettingsFileProblem(const CLI::App& app);

// `end`, from ParseWith, unless it says Run and `settings` are refused: then
// a usage error naming `program` with the one line of SettingsProblem.
[[nodiscard]] CommandLineEnd SettingsChecked(std::string_view program, CommandLineEnd end,
                                             const Settings& settings);

// Decimal digits only, up to 2147483647: "010" is ten, and "0x10", "+5",
// "1e3" or " 5" are no whole number, for the same reason as ParseSeed.
[[nodiscard]] std::optional<int> ParseWholeNumber(std::string_view text) noexcept;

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
