// The program as a user runs it: a table of command lines, environments and
// typed input with the exit status and the traces each must leave, then one
// whole execution pinned byte for byte.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "driver/program/options.h"
#include "support/files.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace mux11 {
namespace {

test::ProgramResult RunMux11(const std::vector<std::string>& arguments, const std::string& input,
                             const test::EnvironmentChanges& environment = {}) {
  return test::RunProgram(MUX11_PROGRAM, arguments, input, environment);
}

using test::EnvironmentChanges;
using test::ProgramResult;

constexpr const char* RESULTS = "@RESULTS@";  // stands for a fresh file in the test's folder

// The committed console of `--seed 20261213` up to the continue prompt: what
// every row that answers n must show, whatever the kernels.
std::string ConsoleUpToPrompt() {
  const std::string console =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.console.txt"));
  const std::size_t prompt = console.find(test::CONTINUE_PROMPT);
  if (prompt == std::string::npos) return {};
  return console.substr(0, prompt + test::CONTINUE_PROMPT.size());
}

std::string Replace(std::string text, const std::string& file) {
  for (std::size_t at = text.find(RESULTS); at != std::string::npos; at = text.find(RESULTS)) {
    text.replace(at, std::strlen(RESULTS), file);
  }
  return text;
}

enum class Output {
  Any,
  Empty,          // nothing asked, nothing announced
  PromptOnly,     // the file-name prompt and no more
  UpToTheAnswer,  // exactly the committed console up to "Y or N? - "
};

struct ProgramRow {
  const char* Shows;
  std::vector<std::string> Arguments;
  EnvironmentChanges Environment;
  std::string Input;  // RESULTS stands for the file's path
  int Status;
  std::string ErrHas;  // RESULTS stands for the file's path; "" for anything
  bool ErrEmpty;
  bool Ran;  // "Run N: 0" on standard output
  bool FileCreated;
  Output Out;
};

// Rows are named by what they show, in test listings and failures alike.
void PrintTo(const ProgramRow& row, std::ostream* out) {
  *out << row.Shows;
}

class ProgramTable : public testing::TestWithParam<ProgramRow> {};

TEST_P(ProgramTable, EndsAsExpected) {
  const ProgramRow& row = GetParam();
  const test::TempDir folder;
  const std::string file = folder.File("results.txt");
  const ProgramResult result = RunMux11(row.Arguments, Replace(row.Input, file), row.Environment);

  EXPECT_EQ(result.Status, row.Status) << result.Err;
  EXPECT_NE(result.Err.find(Replace(row.ErrHas, file)), std::string::npos) << result.Err;
  if (row.ErrEmpty) {
    EXPECT_EQ(result.Err, "");
  }
  EXPECT_EQ(result.Out.find(test::RunLine(0)) != std::string::npos, row.Ran);
  EXPECT_EQ(std::filesystem::exists(file), row.FileCreated);
  switch (row.Out) {
    case Output::Any:
      break;
    case Output::Empty:
      EXPECT_EQ(result.Out, "");
      break;
    case Output::PromptOnly:
      EXPECT_EQ(result.Out, test::FILE_NAME_PROMPT);
      break;
    case Output::UpToTheAnswer:
      // Compared as a whole: a mismatch would print 100 kB.
      EXPECT_TRUE(result.Out == ConsoleUpToPrompt()) << "standard output differs from the fixture";
      break;
  }
}

const std::string HINT = UsageHint("mux11");
const std::string STOP = std::string(RESULTS) + "\nn\n";  // a file name, then n at the prompt
// "No" typed on the file name's line: the prompt finds it there.
const std::string STOP_ON_NAME_LINE = std::string(RESULTS) + " No\n";
// Inside a file that does not exist, so it cannot be opened.
const std::string UNOPENABLE_PATH = std::string(RESULTS) + "/no/such/folder";
const std::string UNOPENABLE = UNOPENABLE_PATH + "\nn\n";
// The same, every answer "go on".
const std::string UNOPENABLE_TO_THE_END = UNOPENABLE_PATH + "\n";
const std::string UNOPENED_LINE = "mux11: cannot open " + UNOPENABLE_PATH +
                                  " for appending: " + std::strerror(ENOENT) +
                                  "; the account of this execution is in no file\n";
const std::string SEED = "20261213";  // its first solution is in run 2
const EnvironmentChanges NONE;
constexpr bool YES = true;
constexpr bool NO = false;

// Each row: first the command line (what it shows, arguments, environment,
// typed input), then what must follow (exit status, part of standard error,
// standard error empty, ran, file created, standard output).
// clang-format off
const ProgramRow PROGRAM_ROWS[] = {
    // Options are read before anything is asked.
    {"help", {"--help"}, NONE, STOP,
     0, "", YES, NO, NO, Output::Any},
    {"version", {"--version"}, NONE, STOP,
     0, "", YES, NO, NO, Output::Any},
    {"unknown option", {"--bogus"}, NONE, STOP,
     2, "--bogus\n" + HINT, NO, NO, NO, Output::Empty},
    {"stray word", {"out.txt"}, NONE, STOP,
     2, HINT, NO, NO, NO, Output::Empty},
    {"seed without value", {"--seed"}, NONE, STOP,
     2, HINT, NO, NO, NO, Output::Empty},
    {"seed too large", {"--seed", "4294967296"}, NONE, STOP,
     2, HINT, NO, NO, NO, Output::Empty},
    {"negative seed", {"--seed", "-1"}, NONE, STOP,
     2, HINT, NO, NO, NO, Output::Empty},
    {"seed not a number", {"--seed", "abc"}, NONE, STOP,
     2, HINT, NO, NO, NO, Output::Empty},
    // The input ends before a file name: nothing runs, whatever the seed.
    {"no input, clock seed", {}, NONE, "",
     2, "mux11: seed ", NO, NO, NO, Output::PromptOnly},
    {"no input, largest seed", {"--seed", "4294967295"}, NONE, " \n\n",
     2, "input ended", NO, NO, NO, Output::PromptOnly},
    // A given seed repeats the committed execution up to its first solution.
    {"seed, answer n", {"--seed", SEED}, NONE, STOP,
     1, "", YES, YES, YES, Output::UpToTheAnswer},
    {"seed after =, answer N on the name's line", {"--seed=" + SEED}, NONE, STOP_ON_NAME_LINE,
     1, "", YES, YES, YES, Output::UpToTheAnswer},
    // Kernels: every setting gives the same execution; an unknown one runs nothing.
    {"portable kernels", {"--seed", SEED}, {{"MUX11_KERNELS", "portable"}}, STOP,
     1, "", YES, YES, YES, Output::UpToTheAnswer},
    {"empty kernels setting", {"--seed", SEED}, {{"MUX11_KERNELS", ""}}, STOP,
     1, "", YES, YES, YES, Output::UpToTheAnswer},
    {"unknown kernels setting", {"--seed", SEED}, {{"MUX11_KERNELS", "bogus"}}, STOP,
     2, "MUX11_KERNELS='bogus'", NO, NO, NO, Output::Empty},
    {"help despite a bad kernels setting", {"--help"}, {{"MUX11_KERNELS", "bogus"}}, STOP,
     0, "", YES, NO, NO, Output::Any},
    // The results file: a failed write stops at once, an unopenable file runs
    // on and ends incomplete, or stopped when the answer is n.
    {"write fails", {"--seed", SEED}, NONE, "/dev/full\n",
     3, "/dev/full: " + std::string(std::strerror(ENOSPC)), NO, NO, NO, Output::PromptOnly},
    {"file cannot be opened: runs on", {"--seed", SEED}, NONE, UNOPENABLE,
     1, UNOPENED_LINE, NO, YES, NO, Output::Any},
    {"file cannot be opened: runs to the end", {"--seed", SEED}, NONE, UNOPENABLE_TO_THE_END,
     3, UNOPENED_LINE, NO, YES, NO, Output::Any},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(CommandLines, ProgramTable, testing::ValuesIn(PROGRAM_ROWS),
                         [](const testing::TestParamInfo<ProgramRow>& info) {
                           std::string name;
                           for (const char* c = info.param.Shows; *c != '\0'; ++c) {
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           }
                           return name;
                         });

TEST(Program, HelpAndVersionGoToStandardOutput) {
  const ProgramResult help = RunMux11({"--help"}, "");
  EXPECT_NE(help.Out.find("Usage: mux11 [OPTIONS]"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("--seed N"), std::string::npos) << help.Out;
  EXPECT_NE(help.Out.find("Exit statuses"), std::string::npos) << help.Out;
  const ProgramResult version = RunMux11({"--version"}, "");
  EXPECT_EQ(version.Out, "mux11 " MUX11_VERSION "\n");
}

// What was asked for never arrived: the status says so, and standard error
// names standard output and the reason.
TEST(Program, HelpAndVersionIntoAFullStandardOutputFail) {
  for (const char* option : {"--help", "--version"}) {
    const ProgramResult result = test::RunProgram(MUX11_PROGRAM, {option}, "", {}, "/dev/full");
    EXPECT_EQ(result.Status, 4) << option;
    EXPECT_EQ(result.Err, "mux11: cannot write to standard output: " +
                              std::string(std::strerror(ENOSPC)) + "\n")
        << option;
  }
}

TEST(Program, UnopenableFileIsReportedOnTheConsole) {
  const test::TempDir folder;
  const std::string name = folder.File("no/such/folder/results.txt");
  const ProgramResult result = RunMux11({"--seed", "20261213"}, name + "\nn\n");
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Out.find(test::OpenFailureMessage(name)), std::string::npos);
  EXPECT_NE(result.Out.find(test::CONTINUE_PROMPT), std::string::npos);
}

// Without --seed the clock seeds the execution, and standard error names the
// seed at the start: it is the first line there, and a seed read while the
// program ran.
TEST(Program, ClockSeedIsNamedOnStandardError) {
  const auto before = static_cast<std::uint32_t>(std::time(nullptr));
  const ProgramResult result = RunMux11({}, "");
  const auto after = static_cast<std::uint32_t>(std::time(nullptr));
  ASSERT_EQ(result.Status, 2) << result.Err;
  const std::string firstLine = result.Err.substr(0, result.Err.find('\n') + 1);
  const std::string prefix = "mux11: seed ";
  ASSERT_EQ(firstLine.rfind(prefix, 0), 0u) << result.Err;
  const auto seed = static_cast<std::uint32_t>(std::stoul(firstLine.substr(prefix.size())));
  EXPECT_GE(seed, before);
  EXPECT_LE(seed, after);
  EXPECT_EQ(firstLine, ClockSeedNotice(seed));
  // Standard output is the same as with a seed: the notice never goes there.
  EXPECT_EQ(result.Out, test::FILE_NAME_PROMPT);
}

// The one whole execution of this test program: standard output and the
// results file exactly as committed, nothing on standard error.
TEST(Program, WholeExecutionWithSeedMatchesTheFixtures) {
  const test::TempDir folder;
  const std::string file = folder.File("results.txt");
  const ProgramResult result = RunMux11({"--seed", "20261213"}, file + "\n");
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  const std::string console =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.console.txt"));
  const std::string results =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  ASSERT_FALSE(console.empty());
  EXPECT_EQ(test::SplitLines(result.Out).size(), 40'102u);
  EXPECT_TRUE(result.Out == console) << "standard output differs from the fixture";
  EXPECT_EQ(test::ReadFileBytes(file), results);
}

}  // namespace
}  // namespace mux11
