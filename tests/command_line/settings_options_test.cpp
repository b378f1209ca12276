// The settings on a command line and in a settings file, in process: what
// each option and key gives, what is refused and with which line, options
// over the file, and a settings file's text read back to the same record.
#include "command_line/settings_options.h"

#include <gtest/gtest.h>

#include <CLI/CLI.hpp>
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "core/settings.h"
#include "core/settings_table.h"
#include "driver/program/options.h"
#include "support/files.h"

namespace mux11 {
namespace {

using Arguments = std::vector<std::string>;

// Builds argv as main receives it, with the program name first, and parses it. The pointers refer
// into `arguments`, so they must not outlive it.
Invocation Parse(const Arguments& arguments) {
  std::vector<const char*> argv = {"mux11"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

// Turns a row's description into a gtest name by replacing every character other than a letter or
// digit with '_'. For example, "generations after =" gives "generations_after__". The cast to
// unsigned char keeps std::isalnum defined for bytes above 127.
std::string RowName(const char* shows) {
  std::string name;
  for (const char* c = shows; *c != '\0'; ++c) {
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  }
  return name;
}

// The text must be a rate that ParseRate accepts, because the optional it returns is dereferenced
// with no check. Examples are "0.29", "1" and "0.10".
Rate R(const char* text) {
  return *ParseRate(text);
}

// A settings file in a folder of its own.
struct SettingsFile {
  // Folder is declared before Path, so it is constructed first, and Path can then be computed from
  // it in the initializer list.
  test::TempDir Folder;
  std::string Path;
  // The bytes are written exactly as given, so a byte-order mark or a "\r\n" line end reaches the
  // parser unchanged.
  explicit SettingsFile(std::string_view text) : Path(Folder.File("settings.toml")) {
    test::WriteFileBytes(Path, text);
  }
};

// ---- Options that give settings ----

struct AcceptedRow {
  const char* Shows;
  Arguments Given;
  // Each row states only its differences from a default Settings, which the test builds and hands
  // to this function.
  std::function<void(Settings&)> Expected;  // applied to the defaults
};

void PrintTo(const AcceptedRow& row, std::ostream* out) {
  *out << row.Shows;
}

// Carries no state; each instance receives one row of ACCEPTED_ROWS.
class AcceptedSettings : public testing::TestWithParam<AcceptedRow> {};

// The assertion stops the test if parsing did not end in Run, because the record is only
// meaningful then. The comparison then covers the whole Settings record.
TEST_P(AcceptedSettings, GiveTheRecord) {
  const Invocation invocation = Parse(GetParam().Given);
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  Settings expected;
  GetParam().Expected(expected);
  EXPECT_EQ(invocation.Settings, expected);
}

// Three rows show what is not stored. "exact draws" changes nothing, so Exact is the default.
// "with a seed" leaves the record's other fields alone, so the seed sits outside Settings.
// "address bits alone" sets only AddressBits, so the record holds no derived Levels.
const AcceptedRow ACCEPTED_ROWS[] = {
    {"no option: the defaults", {}, [](Settings&) {}},
    {"runs", {"--runs", "7"}, [](Settings& s) { s.Runs = 7; }},
    {"generations after =", {"--generations=50"}, [](Settings& s) { s.Generations = 50; }},
    {"population with leading zeros is decimal",
     {"--population", "040"},
     [](Settings& s) { s.Population = 40; }},
    {"address bits alone: levels follow",
     {"--address-bits", "4"},
     [](Settings& s) { s.AddressBits = 4; }},
    {"levels", {"--levels", "5"}, [](Settings& s) { s.Levels = 5; }},
    {"cases per address",
     {"--cases-per-address", "32"},
     [](Settings& s) { s.CasesPerAddress = 32; }},
    {"wheel slots",
     {"--wheel-slots", "1000000000"},
     [](Settings& s) { s.WheelSlots = 1000000000; }},
    {"mutation rate", {"--mutation-rate", "0.29"}, [](Settings& s) { s.MutationRate = R("0.29"); }},
    {"transposition rate as written",
     {"--transposition-rate", "00.50"},
     [](Settings& s) {
       // "00.50" reads as 50 units at 2 decimal places. The leading zeros are dropped, but the
       // trailing zero still counts as a digit, so the record keeps the number of decimals that
       // were written.
       s.TranspositionRate = Rate{50, 2};
     }},
    {"one-point rate 0", {"--one-point-rate", "0"}, [](Settings& s) { s.OnePointRate = R("0"); }},
    {"gene recombination rate",
     {"--gene-recombination-rate=1"},
     [](Settings& s) { s.GeneRecombinationRate = R("1"); }},
    {"uniform draws", {"--draws", "uniform"}, [](Settings& s) { s.Draws = DrawMode::Uniform; }},
    {"exact draws", {"--draws", "exact"}, [](Settings&) {}},
    {"with a seed", {"--seed", "5", "--population", "2"}, [](Settings& s) { s.Population = 2; }},
};

// Names each test after its row, in the same way as the other tables.
INSTANTIATE_TEST_SUITE_P(Table, AcceptedSettings, testing::ValuesIn(ACCEPTED_ROWS),
                         [](const testing::TestParamInfo<AcceptedRow>& info) {
                           return RowName(info.param.Shows);
                         });

// ---- Options that are refused ----

struct RefusedRow {
  const char* Shows;
  Arguments Given;
  // The expected text is compared in full, so every word, quote and colon of the refusal counts.
  std::string Message;  // the whole text, after "mux11: "
};

void PrintTo(const RefusedRow& row, std::ostream* out) {
  *out << row.Shows;
}

// Carries no state; each instance receives one row of REFUSED_ROWS.
class RefusedSettings : public testing::TestWithParam<RefusedRow> {};

// The whole text must be a single line: the program name, a colon, the message and one newline.
TEST_P(RefusedSettings, AreAUsageErrorOfOneLine) {
  const Invocation invocation = Parse(GetParam().Given);
  EXPECT_EQ(invocation.What, Request::UsageError);
  EXPECT_EQ(invocation.Text, "mux11: " + GetParam().Message + "\n");
}

// Common endings of the refusal messages, shared so that each row spells out only what is
// particular to it.
const std::string DIGITS_ONLY = ": write decimal digits only";
const std::string RATE_FORM =
    "is no rate: write 1 to 4 digits, optionally a point and 1 to 6 digits, as 2, 0.1 or 0.25";
const std::string SAMPLE = "a sample of distinct individuals cannot be larger than the population";

// Form refusals quote the value as given together with the setting's upper limit, for example
// 32768 for population and 5 for levels; "99999999999" is refused as a form error. For
// combinations, levels 2 gives 3^2 = 9 genes while 3 address bits need 3 + 2^3 = 11 inputs. A rate
// of 1.05 on a population of 10 gives 10.5, which counts as 11 transpositions.
const RefusedRow REFUSED_ROWS[] = {
    // The form of a value, before anything is checked.
    {"hexadecimal population",
     {"--population", "0x10"},
     "--population: '0x10' is no whole number up to 32768" + DIGITS_ONLY},
    {"population with an exponent",
     {"--population", "1e3"},
     "--population: '1e3' is no whole number up to 32768" + DIGITS_ONLY},
    {"population with a sign",
     {"--population", "+40"},
     "--population: '+40' is no whole number up to 32768" + DIGITS_ONLY},
    {"population with a blank",
     {"--population", " 40"},
     "--population: ' 40' is no whole number up to 32768" + DIGITS_ONLY},
    {"empty runs", {"--runs="}, "--runs: no value given: write --runs N"},
    {"levels without a value", {"--levels"}, "--levels: no value given: write --levels L"},
    {"negative generations",
     {"--generations", "-1"},
     "--generations: '-1' is no whole number up to 100000" + DIGITS_ONLY},
    {"fractional levels",
     {"--levels", "2.5"},
     "--levels: '2.5' is no whole number up to 5" + DIGITS_ONLY},
    {"wheel slots beyond any int",
     {"--wheel-slots", "99999999999"},
     "--wheel-slots: '99999999999' is no whole number up to 1000000000" + DIGITS_ONLY},
    {"rate with a leading point", {"--mutation-rate", ".5"}, "--mutation-rate: '.5' " + RATE_FORM},
    {"rate with a trailing point", {"--mutation-rate", "5."}, "--mutation-rate: '5.' " + RATE_FORM},
    {"rate with an exponent",
     {"--transposition-rate", "1e3"},
     "--transposition-rate: '1e3' " + RATE_FORM},
    {"negative rate", {"--one-point-rate=-1"}, "--one-point-rate: '-1' " + RATE_FORM},
    {"rate of five integer digits",
     {"--gene-recombination-rate", "12345"},
     "--gene-recombination-rate: '12345' " + RATE_FORM},
    {"rate of seven decimals",
     {"--mutation-rate", "0.1234567"},
     "--mutation-rate: '0.1234567' " + RATE_FORM},
    {"rate with a blank", {"--mutation-rate", "1 "}, "--mutation-rate: '1 ' " + RATE_FORM},
    {"draws in capitals",
     {"--draws", "Exact"},
     "--draws: 'Exact' is no draw mode: write exact or uniform"},
    {"two populations",
     {"--population", "40", "--population", "50"},
     "--population: given more than once ('40', '50'): give it once"},
    // Ranges and combinations, as SettingsProblem says them.
    {"one individual",
     {"--population", "1"},
     "--population 1: must be at least 2: one individual leaves nothing to select among and no "
     "pair to recombine"},
    {"no run", {"--runs", "0"}, "--runs 0: must be at least 1"},
    {"rate above 1000",
     {"--mutation-rate", "1000.5"},
     "--mutation-rate 1000.5: must be at most 1000, which keeps every count and its arithmetic "
     "within range"},
    {"too few levels",
     {"--levels", "2"},
     "--levels 2: must be at least --address-bits (3): 9 genes cannot hold all 11 inputs, so no "
     "chromosome would ever be valid"},
    {"a small wheel",
     {"--population", "40", "--wheel-slots", "40"},
     "--wheel-slots 40: must be at least 41 (--population + 1): with fewer slots the wheel can be "
     "left with none to spin"},
    {"more transpositions than individuals",
     {"--population", "10", "--transposition-rate", "1.05"},
     "--transposition-rate 1.05: gives 11 transpositions, more than --population (10): " + SAMPLE},
};

// Names each test after its row, in the same way as the other tables.
INSTANTIATE_TEST_SUITE_P(Table, RefusedSettings, testing::ValuesIn(REFUSED_ROWS),
                         [](const testing::TestParamInfo<RefusedRow>& info) {
                           return RowName(info.param.Shows);
                         });

// Population 1 would be refused, yet help is still the result, so help is decided before any
// setting is checked.
TEST(SettingsOptions, HelpWinsOverARefusedSetting) {
  EXPECT_EQ(Parse({"--population", "1", "--help"}).What, Request::ShowHelp);
}

// ---- The help ----

TEST(SettingsOptions, HelpListsEverySettingWithItsDefaultAndLimits) {
  // The whole help text returned by the parse.
  const std::string help = Parse({"--help"}).Text;
  // Each entry must appear verbatim, including where its line wraps. Some entries are only a
  // line's start, such as draws and config, or a phrase, such as "0.29 x 50 gives 15". The
  // defaults of levels and wheel slots are shown as what they follow: K, and 10 x population.
  const char* lines[] = {
      "  --runs N                        Runs per execution, 1 to 100000 [100]\n",
      "  --generations N                 Generations per run, 1 to 100000 [400]\n",
      "  --population N                  Individuals, 2 to 32768 [250]\n",
      "  --address-bits K                Address bits: the (K + 2^K)-input multiplexer,\n"
      "                                  1 to 4 [3]\n",
      "  --levels L                      Levels of the IF tree (3^L genes), 1 to 5 and\n"
      "                                  at least K [K]\n",
      "  --cases-per-address C           Fitness cases per address, 1 to 32 [20]\n",
      "  --wheel-slots W                 Roulette wheel slots, population + 1 to\n"
      "                                  1000000000 [10 x population]\n",
      "  --mutation-rate RATE            Point mutations per individual, 0 to 1000 [2]\n",
      "  --transposition-rate RATE       Share of individuals transposed, 0 to 1000\n"
      "                                  [0.1]\n",
      "  --one-point-rate RATE           Share of individuals in one-point\n"
      "                                  recombination, 0 to 1000 [0.1]\n",
      "  --gene-recombination-rate RATE  Share of individuals in gene recombination,\n"
      "                                  0 to 1000 [0.7]\n",
      "  --draws MODE                    exact: a draw keeps its last decimal digits,\n",
      "  --config FILE                   Read settings from FILE: lines name = value;\n",
      "0.29 x 50 gives 15",
  };
  for (const char* line : lines) {
    EXPECT_NE(help.find(line), std::string::npos) << line << "\n" << help;
  }
  // No line of the help may be longer than 80 characters.
  for (const std::string& line : test::SplitLines(help)) {
    EXPECT_LE(line.size(), 80u) << line;
  }
}

// ---- The settings file ----

TEST(SettingsFileOption, GivesWhatTheSameOptionsGive) {
  // The file gives every key once and mixes its spacing: "generations=20" has no blanks, and two
  // values are quoted strings. This shows that spacing and quotes do not change the result.
  const SettingsFile file(
      "# a comment line\n"
      "\n"
      "runs = 3\n"
      "generations=20\n"
      "population = 40\n"
      "address-bits = 2\n"
      "levels = 3\n"
      "cases-per-address = 10\n"
      "wheel-slots = 100000\n"
      "mutation-rate = 0.29\n"
      "transposition-rate = \"0.5\"\n"
      "one-point-rate = 0.25\n"
      "gene-recombination-rate = 0\n"
      "draws = \"uniform\"\n");
  const Invocation fromFile = Parse({"--config", file.Path});
  const Invocation fromOptions = Parse({"--runs",
                                        "3",
                                        "--generations",
                                        "20",
                                        "--population",
                                        "40",
                                        "--address-bits",
                                        "2",
                                        "--levels",
                                        "3",
                                        "--cases-per-address",
                                        "10",
                                        "--wheel-slots",
                                        "100000",
                                        "--mutation-rate",
                                        "0.29",
                                        "--transposition-rate",
                                        "0.5",
                                        "--one-point-rate",
                                        "0.25",
                                        "--gene-recombination-rate",
                                        "0",
                                        "--draws",
                                        "uniform"});
  ASSERT_EQ(fromFile.What, Request::Run) << fromFile.Text;
  ASSERT_EQ(fromOptions.What, Request::Run) << fromOptions.Text;
  // Two records could be equal simply because both parses kept the defaults; the two checks after
  // this rule that out.
  EXPECT_EQ(fromFile.Settings, fromOptions.Settings);
  EXPECT_EQ(fromFile.Settings.Population, 40);
  EXPECT_EQ(fromFile.Settings.Draws, DrawMode::Uniform);
}

TEST(SettingsFileOption, OptionsWinOverTheFile) {
  const SettingsFile file("population = 40\nmutation-rate = 1\ndraws = uniform\n");
  // The options come both before and after --config, so the options win wherever they stand.
  const Invocation invocation =
      Parse({"--population", "60", "--config", file.Path, "--draws", "exact"});
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Settings.Population, 60);
  // The option and the file each set some values. A value that no option gives keeps the file's
  // value.
  EXPECT_EQ(invocation.Settings.MutationRate, R("1"));  // from the file
  EXPECT_EQ(invocation.Settings.Draws, DrawMode::Exact);
}

// Every value of the file is checked, also one that an option replaces: a
// file that runs with one command line runs with any.
TEST(SettingsFileOption, ARefusedValueOfTheFileIsRefusedEvenWhenAnOptionReplacesIt) {
  // The refusal names the file and the line, and it names the key as the file writes it
  // ("population"), not as an option.
  const SettingsFile file("population = 1\n");
  const std::string refusal = "mux11: --config " + file.Path +
                              ", line 1: population 1: must be at least 2: one individual leaves "
                              "nothing to select among and no pair to recombine\n";
  EXPECT_EQ(Parse({"--config", file.Path}).Text, refusal);
  // The option would replace the bad value, yet the same refusal comes back, so the file's values
  // are checked before the options are applied over them.
  const Invocation invocation = Parse({"--config", file.Path, "--population", "3"});
  EXPECT_EQ(invocation.What, Request::UsageError);
  EXPECT_EQ(invocation.Text, refusal);
}

// A file that is fine gives way to the options given beside it.
TEST(SettingsFileOption, AnOptionReplacesAValueOfTheFile) {
  const SettingsFile file("population = 40\n");
  // Since every value in this file is within range, the option's value replaces it without any
  // refusal.
  const Invocation invocation = Parse({"--config", file.Path, "--population", "3"});
  EXPECT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Settings.Population, 3);
}

struct FileRefusalRow {
  const char* Shows;
  const char* Text;     // the file
  // Only the first occurrence of FILE is replaced, and each message holds at most one.
  std::string Message;  // after "mux11: "; FILE stands for the file's path
};

void PrintTo(const FileRefusalRow& row, std::ostream* out) {
  *out << row.Shows;
}

// Carries no state; each instance receives one row of FILE_REFUSALS.
class RefusedFiles : public testing::TestWithParam<FileRefusalRow> {};

// Writes the row's text to a fresh file, then expects exactly one refusal line from that file
// alone.
TEST_P(RefusedFiles, AreAUsageErrorOfOneLine) {
  const SettingsFile file(GetParam().Text);
  std::string message = GetParam().Message;
  const std::size_t at = message.find("FILE");
  if (at != std::string::npos) message.replace(at, 4, file.Path);
  const Invocation invocation = Parse({"--config", file.Path});
  EXPECT_EQ(invocation.What, Request::UsageError);
  EXPECT_EQ(invocation.Text, "mux11: " + message + "\n");
}

// The seed, help and config are not keys of the file, so a file cannot set them. The last row
// gives no line number, because a combination is checked on the finished settings and worded as
// options: levels 1 gives 3^1 = 3 genes, against 11 inputs.
const FileRefusalRow FILE_REFUSALS[] = {
    {"a mistyped key", "populaton = 40\n", "--config FILE, line 1: 'populaton' is no setting"},
    {"a key in capitals", "Population = 40\n", "--config FILE, line 1: 'Population' is no setting"},
    {"a mistyped key among good ones", "runs = 3\nmutaton-rate = 1\npopulation = 40\n",
     "--config FILE, line 2: 'mutaton-rate' is no setting"},
    {"the seed, which is no setting", "seed = 5\n", "--config FILE, line 1: 'seed' is no setting"},
    {"help, which is no setting", "help = true\n", "--config FILE, line 1: 'help' is no setting"},
    {"a settings file naming another", "config = other.toml\n",
     "--config FILE, line 1: 'config' is no setting"},
    {"a section", "[mux11]\npopulation = 40\n",
     "--config FILE, line 1: [mux11] is no section of settings: write them without sections"},
    {"a dotted key", "mux11.population = 40\n",
     "--config FILE, line 1: 'mux11.population' is no setting"},
    {"a key without a value", "population\n",
     "--config FILE, line 1: population has no value: write population = N"},
    {"a value that is no number", "population = forty\n",
     "--config FILE, line 1: population: 'forty' is no whole number up to 32768: write decimal "
     "digits only"},
    {"a rate the text rule refuses", "mutation-rate = .5\n",
     "--config FILE, line 1: mutation-rate: '.5' is no rate: write 1 to 4 digits, optionally a "
     "point and 1 to 6 digits, as 2, 0.1 or 0.25"},
    {"a key twice", "population = 40\npopulation = 50\n",
     "--config FILE, line 2: population is given twice, first on line 1: give it once"},
    {"a refused combination", "levels = 1\n",
     "--levels 1: must be at least --address-bits (3): 3 genes cannot hold all 11 inputs, so no "
     "chromosome would ever be valid"},
};

INSTANTIATE_TEST_SUITE_P(Table, RefusedFiles, testing::ValuesIn(FILE_REFUSALS),
                         [](const testing::TestParamInfo<FileRefusalRow>& info) {
                           return RowName(info.param.Shows);
                         });

// What the file's format allows besides "name = value": a byte-order mark
// at the start, quotes of either kind, comments after a value or after ';'.
TEST(SettingsFileOption, AcceptsWhatEditorsWrite) {
  // Besides the items listed above the test, the runs line also carries leading and trailing
  // blanks and ends in "\r\n".
  const SettingsFile file(
      "\xEF\xBB\xBFpopulation = 40\n"
      "; a comment\n"
      "  runs='3'  \r\n"
      "draws = \"uniform\" # the other mode\n");
  const Invocation invocation = Parse({"--config", file.Path});
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Settings.Population, 40);
  EXPECT_EQ(invocation.Settings.Runs, 3);
  EXPECT_EQ(invocation.Settings.Draws, DrawMode::Uniform);
}

// A duplicate is refused even when an option gives the setting as well.
TEST(SettingsFileOption, ADuplicateIsRefusedBesideTheOption) {
  const SettingsFile file("runs = 3\n\nruns = 3\n");
  EXPECT_EQ(Parse({"--config", file.Path, "--runs", "4"}).Text,
            "mux11: --config " + file.Path +
                ", line 3: runs is given twice, first on line 1: give it once\n");
}

// Refusals the parser would word in its own terms, in the program's.
TEST(SettingsOptions, RefusalsOfTheCommandLineInTheProgramsWords) {
  // Each command line is paired with the one full line of text it must give.
  const std::pair<std::vector<std::string>, const char*> rows[] = {
      {{"--bogus"}, "mux11: no such option (--help lists them): --bogus\n"},
      {{"--seed", "1", "2"}, "mux11: '2' follows no option: write each value after its option\n"},
      {{"--seed", "1", "--seed", "2"},
       "mux11: --seed: given more than once ('1', '2'): give it once\n"},
      {{"--config"}, "mux11: --config: no value given: write --config FILE\n"},
  };
  for (const auto& [arguments, text] : rows) {
    std::vector<std::string> given = arguments;
    const Invocation invocation = Parse(given);
    EXPECT_EQ(invocation.What, Request::UsageError);
    EXPECT_EQ(invocation.Text, text);
  }
}

// A path that names nothing, and a path that names a folder, both give the same refusal.
TEST(SettingsFileOption, AMissingFileIsAUsageError) {
  const test::TempDir folder;
  const std::string path = folder.File("none.toml");
  const Invocation missing = Parse({"--config", path});
  EXPECT_EQ(missing.What, Request::UsageError);
  EXPECT_EQ(missing.Text, "mux11: --config " + path + ": no readable file of that name\n");
  const std::string folderPath = folder.Path().string();
  EXPECT_EQ(Parse({"--config", folderPath}).Text,
            "mux11: --config " + folderPath + ": no readable file of that name\n");
}

// Why AddSettingsOptions sets the extras mode: left alone, CLI11 reads past
// a key that names no option, so a mistyped setting would silently run the
// default.
TEST(SettingsFileOption, Cli11AloneIgnoresUnknownKeys) {
  // A bare CLI11 app given only --population and a --config option, without the settings' own
  // setup.
  const SettingsFile file("populaton = 40\n");
  CLI::App app{"", "plain"};
  int population = 250;
  app.add_option("--population", population);
  app.set_config("--config");
  const char* argv[] = {"plain", "--config", file.Path.c_str()};
  // Parsing succeeds and population keeps 250: the misspelt key is skipped without any error.
  EXPECT_NO_THROW(app.parse(3, argv));
  EXPECT_EQ(population, 250);
}

// Reads `text` as a settings file with only the settings' options, unchecked.
Settings ReadBack(const std::string& text, std::string* error) {
  // Reads the file with only the settings' options, without SettingsChecked. The error is written
  // only when the parse does not end in Run, so the caller's string must start empty.
  const SettingsFile file(text);
  CLI::App app{"", "any"};
  Settings settings;
  AddSettingsOptions(app, settings);
  const char* argv[] = {"any", "--config", file.Path.c_str()};
  const CommandLineEnd end = ParseWith(app, 3, argv);
  if (end.What != Request::Run) *error = end.Text;
  return settings;
}

// Settings of every kind: defaults, followers set and unset, rates written
// with trailing zeros, values outside the ranges (the file keeps them; the
// check refuses them later), and a sweep of generated ones.
std::vector<Settings> SettingsToWrite() {
  // Starts with one default Settings, in which every setting that can follow another is left
  // unset.
  std::vector<Settings> all(1);
  // The settings that usually follow others are set here, to Levels 3 and WheelSlots 2500.
  Settings s;
  s.Levels = 3;
  s.WheelSlots = 2500;
  all.push_back(s);
  s = {};
  // Each field is at a limit: generations 100000, population 32768 and address bits 4. Three rates
  // are at the decimal extremes: Rate{250, 2} is 2.50 with a trailing zero, Rate{0, 6} is
  // 0.000000, and Rate{1000000000, 6} is 1000.000000. The mutation rate, Rate{250, 2}, is the one
  // with the trailing zero.
  s.Runs = 1;
  s.Generations = 100000;
  s.Population = 32768;
  s.AddressBits = 4;
  s.CasesPerAddress = 1;
  s.MutationRate = Rate{250, 2};
  s.TranspositionRate = Rate{0, 6};
  s.OnePointRate = Rate{1000000000, 6};
  s.GeneRecombinationRate = Rate{1, 6};
  s.Draws = DrawMode::Uniform;
  all.push_back(s);
  s = {};
  // Values outside their ranges: population 1, levels 0, wheel slots 0, and a mutation rate of
  // 9999, which is above 1000.
  s.Population = 1;
  s.Levels = 0;
  s.WheelSlots = 0;
  s.MutationRate = Rate{9999, 0};
  all.push_back(s);
  // A plain congruential sequence: reproducible, no library generator.
  std::uint32_t state = 20261213;
  // The state is a uint32, so the multiply and add wrap modulo 2^32. The low 8 bits are shifted
  // off before the modulo, and the result lies in 0 to bound - 1.
  const auto next = [&state](std::uint32_t bound) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % bound);
  };
  // 200 generated settings, so that the read-back test covers many combinations.
  for (int k = 0; k < 200; ++k) {
    s = {};
    s.Runs = 1 + next(100000);
    s.Generations = 1 + next(100000);
    s.Population = 2 + next(32767);
    s.AddressBits = 1 + next(4);
    // Levels is set in about half of them and left to follow in the rest; WheelSlots is treated
    // the same way.
    if (next(2) == 1) s.Levels = 1 + next(5);
    s.CasesPerAddress = 1 + next(32);
    if (next(2) == 1) s.WheelSlots = next(1000000000);
    Rate* rates[] = {&s.MutationRate, &s.TranspositionRate, &s.OnePointRate,
                     &s.GeneRecombinationRate};
    for (Rate* rate : rates) {
      // Digits runs from 0 to 6.
      rate->Digits = next(7);
      std::int64_t most = 1;
      // most is 10^(Digits + 4), so a rate never has more than 4 digits before the point. For
      // example, Digits 2 gives most = 10^6, so Units is at most 999999, which is 9999.99. Values
      // above 1000 push some rows into the refused branch.
      for (int d = 0; d < rate->Digits + 4; ++d) most *= 10;
      // `<<` binds tighter than `|`, so two 20-bit draws are joined into one 40-bit number before
      // the modulo.
      rate->Units = (static_cast<std::int64_t>(next(1 << 20)) << 20 | next(1 << 20)) % most;
    }
    s.Draws = next(2) == 1 ? DrawMode::Uniform : DrawMode::Exact;
    all.push_back(s);
  }
  return all;
}

// The first row whose value in `settings` is outside its own limits, as a
// settings file's line is checked; null when there is none.
const SettingRow* FirstOutsideItsLimits(const Settings& settings) {
  // Rows are checked in SettingRows order, so that order decides which row counts as the first one
  // outside its limits.
  for (const SettingRow& row : SettingRows()) {
    if (!SettingRangeProblem(row, row.Name, settings, false).empty()) return &row;
  }
  return nullptr;
}

// Settings within every row's own limits read back to themselves; the file
// of any other is refused at the line of the first value outside them.
TEST(SettingsFileOption, ItsTextReadsBackToTheSameSettings) {
  // Each settings record is written as file text, read back, and then checked against one of two
  // branches.
  for (const Settings& settings : SettingsToWrite()) {
    const std::string text = SettingsFileText(settings);
    std::string error;
    const Settings read = ReadBack(text, &error);
    const SettingRow* outside = FirstOutsideItsLimits(settings);
    // The value must be within every limit. Then the text must read back to the identical record,
    // including unset followers and the number of decimals of each rate.
    if (outside == nullptr) {
      EXPECT_EQ(read, settings) << text;
      EXPECT_EQ(error, "") << text;
    } else {
      const std::string problem = SettingRangeProblem(*outside, outside->Name, settings, false);
      EXPECT_NE(error.find(", line "), std::string::npos) << error;
      EXPECT_TRUE(error.ends_with(": " + problem + "\n")) << error << "\n" << problem;
    }
  }
}

TEST(SettingsFileOption, ItsTextOfValidSettingsRunsThroughTheProgram) {
  // Valid settings that differ from the defaults in several fields, including a rate and the draw
  // mode.
  Settings settings;
  settings.Population = 40;
  settings.AddressBits = 2;
  settings.MutationRate = R("0.29");
  settings.Draws = DrawMode::Uniform;
  const SettingsFile file(SettingsFileText(settings));
  // This goes through ParseCommandLine, so the combination checks apply as well, not just the
  // per-line reading.
  const Invocation invocation = Parse({"--config", file.Path});
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Settings, settings);
}

// The changed settings, given as options alone, run the same experiment.
TEST(SettingsFileOption, ChangedSettingsAsOptionsGiveTheSameDimensions) {
  Settings settings;
  settings.Population = 40;
  settings.WheelSlots = 400;  // what it follows: not listed
  settings.AddressBits = 2;
  settings.Levels = 4;
  settings.TranspositionRate = R("0.10");  // the default's value: not listed
  settings.OnePointRate = R("0.5");
  Arguments arguments;
  // Each changed setting becomes an option followed by its value, in the order ChangedSettings
  // gives them.
  for (const SettingText& changed : ChangedSettings(settings)) {
    arguments.push_back("--" + std::string(changed.Name));
    arguments.push_back(changed.Value);
  }
  // WheelSlots 400 is 10 x 40, the value it would follow anyway. 0.10 equals the default 0.1 even
  // though it has one more digit. So neither is listed: a value is compared, not how it is
  // written.
  EXPECT_EQ(arguments, (Arguments{"--population", "40", "--address-bits", "2", "--levels", "4",
                                  "--one-point-rate", "0.5"}));
  const Invocation invocation = Parse(arguments);
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  // The parsed record lacks the two unlisted values, so it is compared through the dimensions it
  // produces rather than with ==.
  const Dimensions a = DimensionsOf(settings);
  const Dimensions b = DimensionsOf(invocation.Settings);
  EXPECT_EQ(a.Population, b.Population);
  EXPECT_EQ(a.Genes, b.Genes);
  EXPECT_EQ(a.WheelSlots, b.WheelSlots);
  EXPECT_EQ(a.Transpositions, b.Transpositions);
  EXPECT_EQ(a.OnePointParents, b.OnePointParents);
}

// ---- The same options in another program ----

// What the study program does: its own options beside the settings, its own
// name in the messages, and only the settings in a settings file.
TEST(SettingsOptions, AnotherProgramGetsTheSameOptions) {
  // A program of its own that adds help and version, an --out option of its own, and then the
  // settings options.
  CLI::App app{"", "other"};
  AddHelpAndVersion(app);
  std::string out;
  app.add_option("--out", out);
  Settings settings;
  AddSettingsOptions(app, settings);

  const char* good[] = {"other", "--out", "x", "--population", "40"};
  // SettingsChecked receives the program name, the end of the parse and the settings, and then
  // checks the settings.
  const CommandLineEnd accepted = SettingsChecked("other", ParseWith(app, 5, good), settings);
  EXPECT_EQ(accepted.What, Request::Run) << accepted.Text;
  EXPECT_EQ(settings.Population, 40);
}

TEST(SettingsOptions, AnotherProgramNamesItselfInARefusal) {
  // The same options, but here with a population that the check refuses.
  CLI::App app{"", "other"};
  Settings settings;
  AddSettingsOptions(app, settings);
  const char* bad[] = {"other", "--population", "1"};
  const CommandLineEnd refused = SettingsChecked("other", ParseWith(app, 3, bad), settings);
  EXPECT_EQ(refused.What, Request::UsageError);
  // The refusal must begin with the other program's name, not with "mux11".
  EXPECT_EQ(refused.Text.rfind("other: --population 1: must be at least 2", 0), 0u) << refused.Text;
}

TEST(SettingsOptions, AnotherProgramsOwnOptionsStayOutOfTheFile) {
  // Only the settings are keys of the file: the app's own --out is refused as a key, and out stays
  // empty.
  const SettingsFile file("out = elsewhere\n");
  CLI::App app{"", "other"};
  std::string out;
  app.add_option("--out", out);
  Settings settings;
  AddSettingsOptions(app, settings);
  const char* argv[] = {"other", "--config", file.Path.c_str()};
  const CommandLineEnd end = ParseWith(app, 3, argv);
  EXPECT_EQ(end.Text, "other: --config " + file.Path + ", line 1: 'out' is no setting\n");
  EXPECT_EQ(out, "");
}

// ---- Whole numbers ----

TEST(SettingsOptions, WholeNumbersAreDecimalDigitsOnly) {
  // Only plain decimal digits are accepted, and the upper limit is the given maximum, here
  // INT_MAX. 2147483647 is accepted and one more is refused, and so are an empty text, a sign, a
  // blank, a hexadecimal prefix and an exponent.
  const std::pair<const char*, std::optional<int>> rows[] = {
      {"0", 0},
      {"250", 250},
      {"010", 10},  // decimal, not octal
      {"2147483647", 2147483647},
      {"2147483648", std::nullopt},  // beyond an int
      {"0x10", std::nullopt},
      {"-1", std::nullopt},
      {"+1", std::nullopt},
      {" 1", std::nullopt},
      {"1 ", std::nullopt},
      {"1e3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [text, value] : rows) {
    EXPECT_EQ(ParseWholeNumber(text, INT_MAX), value) << "'" << text << "'";
  }
}

}  // namespace
}  // namespace mux11
