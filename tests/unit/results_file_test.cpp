// The results file, byte for byte: header, exclusion note, success rate and
// the first-solution report; each block one write, appending, files that
// cannot be opened and why, writes that are dropped and writes that fail.
#include "report/results_file.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/settings.h"
#include "evaluation/fitness_cases.h"
#include "genome/alphabet.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/drawn_cases.h"
#include "support/files.h"
#include "support/texts.h"

namespace mux11 {
namespace {

using test::ReadFileBytes;
using test::SplitLines;

// The header of the experiment as it always ran: no further settings.
bool WriteDefaultHeader(ResultsFile& file) {
  const std::vector<std::string> further = FurtherSettingLines(Settings{}, DefaultDimensions());
  return WriteHeader(file, DefaultDimensions(), further);
}

class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file = OpenResultsFile(name);
    ASSERT_TRUE(IsOpen(file));
  }
  // Read while the file is still open: every line is flushed as written.
  std::string Contents() const { return ReadFileBytes(name); }

  test::TempDir dir;
  std::string name = dir.File("results.txt");
  ResultsFile file;
};

TEST_F(ResultsFileTest, HeaderIsNineExactLines) {
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_EQ(Contents(), test::HEADER);
  EXPECT_EQ(SplitLines(Contents()).size(), static_cast<std::size_t>(test::HEADER_LINES));
  EXPECT_EQ(file.Error, 0);
}

// The experiment as it always ran shows no further setting.
TEST(FurtherSettingLinesTest, NoneForTheDefaults) {
  EXPECT_TRUE(FurtherSettingLines(Settings{}, DefaultDimensions()).empty());
}

// Further settings go between the numbers and the terminal set, one line
// each; the numbers and the terminals are the experiment's own.
TEST_F(ResultsFileTest, HeaderOfAnotherExperiment) {
  Settings settings;
  settings.Runs = 10;
  settings.Generations = 50;
  settings.Population = 40;
  settings.AddressBits = 2;
  const Dimensions size = DimensionsOf(settings);
  const std::vector<std::string> further = {"Address bits: 2", "Draws: uniform"};
  EXPECT_TRUE(WriteHeader(file, size, further));
  EXPECT_EQ(Contents(),
            "Number of runs: 10\n"
            "Number of generations: 50\n"
            "Population size: 40\n"
            "Maximum fitness: 800\n"
            "Address bits: 2\n"
            "Draws: uniform\n"
            "\n"
            "Function and terminal set: \n"
            "I  a  b  1  2  3  4  \n"
            "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z is evaluated)\n"
            "\n");
}

// The 20-input problem lists its 20 terminals, each followed by two blanks.
TEST_F(ResultsFileTest, HeaderOfTheTwentyInputProblem) {
  Settings settings;
  settings.AddressBits = 4;
  EXPECT_TRUE(WriteHeader(file, DimensionsOf(settings), {}));
  const std::vector<std::string> lines = SplitLines(Contents());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(test::HEADER_LINES));
  EXPECT_EQ(lines[3], "Maximum fitness: 3200");
  EXPECT_EQ(lines[6], "I  a  b  c  d  1  2  3  4  5  6  7  8  9  10  11  12  13  14  15  16  ");
}

// The accented letters are single ISO-8859-1 bytes, never UTF-8.
TEST_F(ResultsFileTest, ExclusionNoteIsLatin1ThenAnEmptyLine) {
  EXPECT_TRUE(WriteExclusion(file));
  EXPECT_EQ(Contents(), test::EXCLUSION_NOTE);
  EXPECT_EQ(Contents().size(), 21u);
}

struct RateRow {
  int Successes;
  const char* Printed;
};

void PrintTo(const RateRow& row, std::ostream* os) {
  *os << row.Successes << " successful runs";
}

class SuccessRateTest : public ResultsFileTest, public ::testing::WithParamInterface<RateRow> {};

// The general format with 6 significant digits: no trailing zeros, no
// trailing point.
TEST_P(SuccessRateTest, PrintedInTheGeneralFormat) {
  EXPECT_TRUE(
      WriteSuccessRate(file, static_cast<double>(GetParam().Successes) * SUCCESS_RATE_FACTOR));
  EXPECT_EQ(Contents(), test::SuccessRateLine(GetParam().Printed));
}

INSTANTIATE_TEST_SUITE_P(Counts, SuccessRateTest,
                         ::testing::Values(RateRow{0, "0"}, RateRow{1, "0.01"}, RateRow{5, "0.05"},
                                           RateRow{37, "0.37"}, RateRow{99, "0.99"},
                                           RateRow{100, "1"}),
                         [](const ::testing::TestParamInfo<RateRow>& info) {
                           return "Successes" + std::to_string(info.param.Successes);
                         });

// A second execution adds its own account after the first one's.
TEST_F(ResultsFileTest, SecondOpeningAppends) {
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_TRUE(WriteSuccessRate(file, 0.37));
  EXPECT_TRUE(CloseResultsFile(file));
  ResultsFile second = OpenResultsFile(name);
  EXPECT_TRUE(WriteDefaultHeader(second));
  EXPECT_TRUE(CloseResultsFile(second));
  EXPECT_EQ(Contents(),
            std::string(test::HEADER) + test::SuccessRateLine("0.37") + std::string(test::HEADER));
}

TEST_F(ResultsFileTest, CloseKeepsEverythingAndLetsGo) {
  EXPECT_TRUE(WriteExclusion(file));
  EXPECT_TRUE(CloseResultsFile(file));
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ(Contents(), test::EXCLUSION_NOTE);
}

// Opening for appending neither empties the file nor writes to it.
TEST_F(ResultsFileTest, CheckingAnExistingFileLeavesItAlone) {
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_TRUE(CanOpenForAppending(name));
  EXPECT_EQ(Contents(), test::HEADER);
}

TEST(ResultsFileOpeningTest, AbsentFileIsCreatedEmpty) {
  test::TempDir dir;
  const std::string name = dir.File("new.txt");
  EXPECT_TRUE(CanOpenForAppending(name));
  EXPECT_TRUE(std::filesystem::exists(name));
  EXPECT_EQ(std::filesystem::file_size(name), 0u);
}

// Writes to a file that could not be opened are dropped and count as done.
TEST(ResultsFileOpeningTest, UnopenedFileDropsEveryWrite) {
  test::TempDir dir;
  const std::string name = dir.File("absent/results.txt");
  EXPECT_FALSE(CanOpenForAppending(name));
  ResultsFile file = OpenResultsFile(name);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_TRUE(WriteExclusion(file));
  EXPECT_TRUE(WriteSuccessRate(file, 1.0));
  EXPECT_TRUE(CloseResultsFile(file));
  EXPECT_EQ(file.Error, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent")));
}

// A file that cannot be opened, and the reason the system gives for it.
struct UnopenableRow {
  const char* Shows;
  const char* Name;  // in a fresh folder holding "file" and "read-only/"
  int Reason;
  bool NeedsPermissions;  // root is refused nothing
};

void PrintTo(const UnopenableRow& row, std::ostream* os) {
  *os << row.Shows;
}

class UnopenableTest : public ::testing::TestWithParam<UnopenableRow> {};

// The reason is kept for the end of the execution; nothing is created.
TEST_P(UnopenableTest, ReasonIsKept) {
  if (GetParam().NeedsPermissions && geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  test::TempDir dir;
  test::WriteFileBytes(dir.File("file"), "");
  std::filesystem::create_directory(dir.Path() / "read-only");
  std::filesystem::permissions(dir.Path() / "read-only", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
  const std::string name = dir.File(GetParam().Name);
  const ResultsFile file = OpenResultsFile(name);
  EXPECT_FALSE(IsOpen(file));
  EXPECT_EQ(file.OpenError, GetParam().Reason) << std::strerror(file.OpenError);
  EXPECT_EQ(file.Error, 0);
  EXPECT_FALSE(CanOpenForAppending(name));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "read-only"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Reasons, UnopenableTest, ::testing::Values(
    UnopenableRow{"MissingFolder", "absent/results.txt", ENOENT, false},
    UnopenableRow{"AFolder", "read-only", EISDIR, false},
    UnopenableRow{"AFileAsAFolder", "file/results.txt", ENOTDIR, false},
    UnopenableRow{"ReadOnlyFolder", "read-only/results.txt", EACCES, true}),
    [](const ::testing::TestParamInfo<UnopenableRow>& info) {
      return std::string(info.param.Shows);
    });
// clang-format on

TEST(ResultsFileOpeningTest, OpenedFileHasNoOpenError) {
  test::TempDir dir;
  const ResultsFile file = OpenResultsFile(dir.File("results.txt"));
  EXPECT_TRUE(IsOpen(file));
  EXPECT_EQ(file.OpenError, 0);
}

/*
 * Every block is one write: a packet socket keeps each write apart as one
 * message, so reading it back shows how many writes a block took and what
 * each held. Two executions appending to one file can then never mix inside
 * a block.
 */
class OneWriteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends), 0) << std::strerror(errno);
    file.Descriptor = ends[0];
    reader = ends[1];
  }
  void TearDown() override { ::close(reader); }

  // The writes that arrived, one string each, until none is waiting.
  std::vector<std::string> Writes() const {
    std::vector<std::string> writes;
    char buffer[1 << 16];
    ssize_t got = 0;
    while ((got = ::recv(reader, buffer, sizeof buffer, MSG_DONTWAIT)) > 0) {
      writes.emplace_back(buffer, static_cast<std::size_t>(got));
    }
    return writes;
  }

  ResultsFile file;
  int reader = -1;
};

TEST_F(OneWriteTest, EachBlockIsOneWrite) {
  Generator random = SeededGenerator(1234, DrawKernelFor(InstructionSet::Baseline));
  FitnessCases<DefaultShape> cases;
  std::vector<int> drawn(NUM_CASES * NUM_DATA_INPUTS);
  DrawFitnessCases<DefaultShape>(random, CASES_PER_BLOCK, drawn, cases);
  ASSERT_TRUE(WriteDefaultHeader(file));
  EXPECT_EQ(Writes(), std::vector<std::string>{std::string(test::HEADER)});
  const Chromosome<DefaultShape> solution = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
  ASSERT_TRUE(
      WriteFirstSolution(file, ViewOf(cases, CASES_PER_BLOCK), solution, DefaultDimensions()));
  const std::vector<std::string> report = Writes();
  ASSERT_EQ(report.size(), 1u);
  EXPECT_EQ(SplitLines(report[0]).size(), static_cast<std::size_t>(test::REPORT_LINES));
  ASSERT_TRUE(WriteExclusion(file));
  EXPECT_EQ(Writes(), std::vector<std::string>{std::string(test::EXCLUSION_NOTE)});
  ASSERT_TRUE(WriteSuccessRate(file, 0.37));
  EXPECT_EQ(Writes(), std::vector<std::string>{test::SuccessRateLine("0.37")});
}

// Opened for appending: a block goes to the end of the file as it is when
// written, after whatever another execution appended in the meantime, never
// over it.
TEST_F(ResultsFileTest, BlocksLandAfterAnotherWritersBlocks) {
  ResultsFile other = OpenResultsFile(name);
  ASSERT_TRUE(IsOpen(other));
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_TRUE(WriteDefaultHeader(other));
  EXPECT_TRUE(WriteExclusion(file));
  EXPECT_TRUE(WriteSuccessRate(other, 1.0));
  EXPECT_TRUE(WriteSuccessRate(file, 0.0));
  EXPECT_EQ(Contents(), std::string(test::HEADER) + std::string(test::HEADER) +
                            std::string(test::EXCLUSION_NOTE) + test::SuccessRateLine("1") +
                            test::SuccessRateLine("0"));
}

// A device that is always full: the block's write fails, and the reason is kept.
TEST(ResultsFileFailureTest, WriteToAFullDeviceFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ResultsFile file = OpenResultsFile("/dev/full");
  ASSERT_TRUE(IsOpen(file));
  EXPECT_FALSE(WriteDefaultHeader(file));
  EXPECT_EQ(file.Error, ENOSPC);
  static_cast<void>(CloseResultsFile(file));
  EXPECT_EQ(file.Error, ENOSPC) << "the first failure's reason stays";
}

// ---------------------------------------------------------------- first solution

class FirstSolutionTest : public ResultsFileTest {
 protected:
  void SetUp() override {
    ResultsFileTest::SetUp();
    Generator random = SeededGenerator(1234, DrawKernelFor(InstructionSet::Baseline));
    std::vector<int> drawn(NUM_CASES * NUM_DATA_INPUTS);
    DrawFitnessCases<DefaultShape>(random, CASES_PER_BLOCK, drawn, cases);
  }

  CasesView View() const { return ViewOf(cases, CASES_PER_BLOCK); }

  // Each case's 11 values as digits, a, b, c, then data inputs 1 to 8.
  std::vector<std::string> CaseLines() const {
    std::vector<std::string> lines;
    for (int c = 0; c < NUM_CASES; ++c) {
      std::string line;
      for (int t = 0; t < NUM_TERMINALS; ++t) {
        line += static_cast<char>('0' + CaseValue(View(), c, t));
      }
      lines.push_back(line);
    }
    return lines;
  }

  FitnessCases<DefaultShape> cases;
};

TEST_F(FirstSolutionTest, ReportIs175LinesInItsLayout) {
  const Chromosome<DefaultShape> solution = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
  EXPECT_TRUE(WriteFirstSolution(file, View(), solution, DefaultDimensions()));
  EXPECT_EQ(Contents(), test::FirstSolutionReport(CaseLines(), test::PERFECT_MULTIPLEXER));
  const std::vector<std::string> lines = SplitLines(Contents());
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(test::REPORT_LINES));
  // The address blocks: the first 20 cases begin 000, the last 20 111.
  for (int c = 0; c < CASES_PER_BLOCK; ++c) {
    EXPECT_EQ(lines[test::REPORT_FIRST_CASE_LINE - 1 + c].substr(0, 3), "000") << "case " << c;
    EXPECT_EQ(lines[test::REPORT_FIRST_CASE_LINE - 1 + NUM_CASES - 1 - c].substr(0, 3), "111")
        << "case " << NUM_CASES - 1 - c;
  }
}

// The expression line is the solution handed in, whichever it is.
TEST_F(FirstSolutionTest, ExpressionIsTheSolutionsSymbols) {
  const Chromosome<DefaultShape> solution = test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL);
  EXPECT_TRUE(WriteFirstSolution(file, View(), solution, DefaultDimensions()));
  EXPECT_EQ(SplitLines(Contents()).at(test::REPORT_EXPRESSION_LINE - 1),
            test::HOLDS_EVERY_TERMINAL);
}

// Another problem's report: its cases, its own maximum, its tree of as many
// levels as it has and its symbols; Cases + Levels + 12 lines.
TEST_F(ResultsFileTest, FirstSolutionOfTheSixInputProblem) {
  using Small = Shape<2, 2>;
  Settings settings;
  settings.AddressBits = 2;
  settings.CasesPerAddress = 5;
  const Dimensions size = DimensionsOf(settings);
  const FitnessCases<Small> cases = test::DrawCases<Small>(99, size.CasesPerBlock);
  const CasesView view = ViewOf(cases, size.CasesPerBlock);
  // a, a, a, b, 4, 3, b, 2, 1.
  const std::vector<std::uint8_t> solution = {1, 1, 1, 2, 6, 5, 2, 4, 3};
  EXPECT_TRUE(WriteFirstSolution(file, view, solution, size));

  std::string expected = "Fitness cases: \nab1234 \n";
  for (int c = 0; c < size.Cases; ++c) {
    for (int t = 0; t < Small::TERMINALS; ++t) {
      expected += static_cast<char>('0' + CaseValue(view, c, t));
    }
    expected += "\n";
  }
  expected +=
      "\n\n\nYour solution with maximum fitness 200:\n\nExpression Tree: \nI\nIII\n"
      "aaab43b21\n\n\n\n";
  EXPECT_EQ(Contents(), expected);
  EXPECT_EQ(SplitLines(Contents()).size(), static_cast<std::size_t>(size.Cases + 2 + 12));
  // The address blocks: the first 5 cases begin 00, the last 5 11.
  const std::vector<std::string> lines = SplitLines(Contents());
  EXPECT_EQ(lines[2].substr(0, 2), "00");
  EXPECT_EQ(lines[2 + size.Cases - 1].substr(0, 2), "11");
}

// A tree with more levels than address bits draws every level it has: the
// 3-input problem on two levels is one IF over three, nine genes.
TEST_F(ResultsFileTest, FirstSolutionWithASpareLevel) {
  using Spare = Shape<1, 2>;
  Settings settings;
  settings.AddressBits = 1;
  settings.Levels = 2;
  settings.CasesPerAddress = 2;
  const Dimensions size = DimensionsOf(settings);
  const FitnessCases<Spare> cases = test::DrawCases<Spare>(5, size.CasesPerBlock);
  const CasesView view = ViewOf(cases, size.CasesPerBlock);
  // a, 1, 2, then six genes the tree never reaches.
  const std::vector<std::uint8_t> solution = {1, 2, 3, 1, 1, 1, 2, 2, 2};
  EXPECT_TRUE(WriteFirstSolution(file, view, solution, size));

  std::string expected = "Fitness cases: \na12 \n";
  for (int c = 0; c < 4; ++c) {
    for (int t = 0; t < 3; ++t) expected += static_cast<char>('0' + CaseValue(view, c, t));
    expected += "\n";
  }
  expected +=
      "\n\n\nYour solution with maximum fitness 40:\n\nExpression Tree: \nI\nIII\n"
      "a12aaa111\n\n\n\n";
  EXPECT_EQ(Contents(), expected);
}

}  // namespace
}  // namespace mux11
