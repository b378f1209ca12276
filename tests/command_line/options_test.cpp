// The option parsing and the environment setting, in process: every command
// line a user may type, and what the program makes of it.
#include "driver/program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "command_line/exit_status.h"
#include "driver/experiment.h"
#include "support/files.h"
#include "support/memory_console.h"
#include "support/memory_sources.h"

namespace mux11 {
namespace {

// One command line and what parsing it must give: the request, the seed (nullopt when none is
// given) and a piece of the text. An empty TextHas always matches, because find of an empty string
// returns 0 and never npos.
struct OptionsRow {
  const char* Shows;
  std::vector<std::string> Arguments;  // after the program name
  Request What;
  std::optional<std::uint32_t> Seed;
  const char* TextHas;  // part of Text; "" for nothing in particular
};

// Rows are named by what they show, in test listings and failures alike.
void PrintTo(const OptionsRow& row, std::ostream* out) {
  *out << row.Shows;
}

// Carries no state of its own; each instance receives one row of OPTIONS_ROWS through GetParam.
class OptionsTable : public testing::TestWithParam<OptionsRow> {};

// Builds argv the way main receives it, with the program name first and the row's arguments after
// it. The test then checks the request, the seed and the piece of text, and requires any non-empty
// text to end in a newline.
TEST_P(OptionsTable, ParsesAsExpected) {
  const OptionsRow& row = GetParam();
  std::vector<const char*> argv = {"mux11"};
  // The pointers point into the row's strings, which stay alive for the whole test, so they remain
  // valid through ParseCommandLine.
  for (const std::string& argument : row.Arguments) argv.push_back(argument.c_str());
  const Invocation invocation = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
  EXPECT_EQ(invocation.What, row.What);
  EXPECT_EQ(invocation.Seed, row.Seed);
  // Rows with TextHas "" pass this check whatever the text is.
  EXPECT_NE(invocation.Text.find(row.TextHas), std::string::npos) << invocation.Text;
  if (!invocation.Text.empty()) {
    EXPECT_EQ(invocation.Text.back(), '\n');
  }
}

// The seed rows set the accepted range at exactly 0 to 4294967295, the full 32-bit unsigned range;
// 4294967296 is refused. Only plain decimal digits are accepted: "010" gives 10, while a
// hexadecimal prefix, a sign, a point or a leading blank is refused. Help beats every other
// option, and a repeated --seed is an error.
const OptionsRow OPTIONS_ROWS[] = {
    {"no options: the clock seeds", {}, Request::Run, std::nullopt, ""},
    {"a seed", {"--seed", "20261213"}, Request::Run, 20261213u, ""},
    {"a seed after =", {"--seed=7"}, Request::Run, 7u, ""},
    {"the smallest seed", {"--seed", "0"}, Request::Run, 0u, ""},
    {"the largest seed", {"--seed", "4294967295"}, Request::Run, 4294967295u, ""},
    {"leading zeros are decimal", {"--seed", "010"}, Request::Run, 10u, ""},
    {"help", {"--help"}, Request::ShowHelp, std::nullopt, "--seed N"},
    {"short help", {"-h"}, Request::ShowHelp, std::nullopt, "Usage"},
    {"help lists the exit statuses", {"--help"}, Request::ShowHelp, std::nullopt, "Exit statuses"},
    {"help shows an unattended run",
     {"--help"},
     Request::ShowHelp,
     std::nullopt,
     "printf 'out.txt\\n' | mux11 --seed 1"},
    {"help names the environment setting",
     {"--help"},
     Request::ShowHelp,
     std::nullopt,
     "MUX11_KERNELS"},
    {"help wins over a seed", {"--seed", "3", "--help"}, Request::ShowHelp, std::nullopt, ""},
    {"version", {"--version"}, Request::ShowVersion, std::nullopt, "mux11 " MUX11_VERSION "\n"},
    {"an unknown option", {"--bogus"}, Request::UsageError, std::nullopt, "--bogus"},
    {"an unknown short option", {"-x"}, Request::UsageError, std::nullopt, "-x"},
    {"a word that is no option", {"out.txt"}, Request::UsageError, std::nullopt, "out.txt"},
    {"a seed without its value", {"--seed"}, Request::UsageError, std::nullopt, "--seed"},
    {"an empty seed", {"--seed="}, Request::UsageError, std::nullopt, "--seed"},
    {"a seed that is no number", {"--seed", "abc"}, Request::UsageError, std::nullopt, "abc"},
    {"a negative seed", {"--seed", "-1"}, Request::UsageError, std::nullopt, "--seed"},
    {"a seed one above the largest",
     {"--seed", "4294967296"},
     Request::UsageError,
     std::nullopt,
     "4294967295"},
    {"a hexadecimal seed", {"--seed", "0x10"}, Request::UsageError, std::nullopt, "0x10"},
    {"a fractional seed", {"--seed", "1.5"}, Request::UsageError, std::nullopt, "1.5"},
    {"a seed with a sign", {"--seed", "+5"}, Request::UsageError, std::nullopt, "+5"},
    {"a seed with a blank", {"--seed", " 5"}, Request::UsageError, std::nullopt, "--seed"},
    {"two seeds", {"--seed", "1", "--seed", "2"}, Request::UsageError, std::nullopt, "--seed"},
    {"a seed and a stray word", {"--seed", "1", "2"}, Request::UsageError, std::nullopt, "2"},
};

// gtest test names may hold only letters, digits and underscores, so every other character of
// Shows becomes '_'. For example, "a seed after =" gives "a_seed_after__". Two rows whose Shows
// differ only in such characters would produce the same name.
INSTANTIATE_TEST_SUITE_P(CommandLines, OptionsTable, testing::ValuesIn(OPTIONS_ROWS),
                         [](const testing::TestParamInfo<OptionsRow>& info) {
                           std::string name;
                           for (const char* c = info.param.Shows; *c != '\0'; ++c) {
                             // The cast to unsigned char is needed because std::isalnum is
                             // undefined for negative values other than EOF.
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST(Options, UsageErrorsNameTheProgram) {
  const char* argv[] = {"mux11", "--bogus"};
  // rfind with position 0 returns 0 only when the text starts with "mux11: ", so this checks a
  // prefix and not a substring anywhere.
  EXPECT_EQ(ParseCommandLine(2, argv).Text.rfind("mux11: ", 0), 0u);
}

// The hint is built from the name it is given, so each program can reuse it under its own name.
TEST(Options, TheHintNamesEachProgram) {
  EXPECT_EQ(UsageHint("mux11"), "Try 'mux11 --help' for more information.\n");
  EXPECT_EQ(UsageHint("mux11-study"), "Try 'mux11-study --help' for more information.\n");
}

// One value of the kernels setting, as the environment would hold it, and the instruction set it
// must give; nullopt means the value is refused.
struct KernelsRow {
  const char* Value;  // null: unset
  std::optional<InstructionSet> Kernels;
};

// An unset value and an empty one give the same result. Matching is exact: a change of case or a
// trailing blank is refused, and so is a name for the widest set.
TEST(Options, KernelsSettings) {
  const KernelsRow rows[] = {
      {nullptr, WidestInstructionSet()},  // unset: the widest
      {"", WidestInstructionSet()},       // empty: the same
      {"portable", InstructionSet::Baseline},
      {"bogus", std::nullopt},
      {"Portable", std::nullopt},  // the setting is written in lower case
      {"portable ", std::nullopt},
      {"avx2", std::nullopt},  // the widest is chosen, not named
  };
  // The message shows "(unset)" for the null row, because streaming a null char pointer is
  // undefined.
  for (const KernelsRow& row : rows) {
    EXPECT_EQ(KernelsFromEnvironment(row.Value), row.Kernels)
        << (row.Value == nullptr ? "(unset)" : row.Value);
  }
}

// The refusal must quote both the bad value and the accepted choice.
TEST(Options, KernelsErrorNamesTheValueAndTheChoices) {
  const std::string message = KernelsSettingProblem("bogus");
  EXPECT_NE(message.find("MUX11_KERNELS='bogus'"), std::string::npos) << message;
  EXPECT_NE(message.find("'portable'"), std::string::npos) << message;
}

// The seed appears twice: once as the notice and once inside the --seed option that would repeat
// the execution.
TEST(Options, ClockSeedNoticeSaysHowToRepeat) {
  EXPECT_EQ(ClockSeedNotice(1734048000),
            "mux11: seed 1734048000 (from the clock); repeat this execution with --seed "
            "1734048000\n");
}

// The state records are the execution's one large allocation; when they
// cannot be had the program says so and stops, before it asks for anything.
TEST(Options, RefusedStateRecordsStopWithAMessage) {
  // The typed input is this path and a newline, so the program gets its file name but receives no
  // answer to a continue prompt.
  const test::TempDir folder;
  const std::string file = folder.File("results.txt");
  test::MemoryConsole console(file + "\n");
  ExperimentSettings settings;
  settings.Seed = 20261213;
  // Only the StateRecords use is refused; any other request for memory through this source goes
  // ahead.
  test::RefusingMemory refusing{MemoryUse::StateRecords};
  const MemorySource memory = test::RefusingSource(refusing);
  EXPECT_EQ(RunExperiment(settings, console.View, memory), EXIT_STOPPED);
  EXPECT_NE(console.Err.str().find("out of memory"), std::string::npos) << console.Err.str();
  // The absence of the "Run N: 0" line shows that no run began.
  EXPECT_EQ(console.Out.str().find("Run N: 0"), std::string::npos);
  // The file named in the input is never created, so the refusal comes before the results file is
  // opened.
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace mux11
