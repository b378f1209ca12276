// The results file, byte for byte: header, exclusion note, success rate and
// the first-solution report; appending, writes that are dropped and writes
// that fail.
#include "report/results_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "core/constants.h"
#include "core/settings.h"
#include "evaluation/fitness_cases.h"
#include "genome/alphabet.h"
#include "support/chromosomes.h"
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
    ASSERT_NE(file.Stream, nullptr);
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
  EXPECT_EQ(file.Stream, nullptr);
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
  EXPECT_EQ(file.Stream, nullptr);
  EXPECT_TRUE(WriteDefaultHeader(file));
  EXPECT_TRUE(WriteExclusion(file));
  EXPECT_TRUE(WriteSuccessRate(file, 1.0));
  EXPECT_TRUE(CloseResultsFile(file));
  EXPECT_EQ(file.Error, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent")));
}

// A device that is always full: the flushed line fails, and the reason is kept.
TEST(ResultsFileFailureTest, WriteToAFullDeviceFails) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  ResultsFile file = OpenResultsFile("/dev/full");
  ASSERT_NE(file.Stream, nullptr);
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
  Generator random = SeededGenerator(99, DrawKernelFor(InstructionSet::Baseline));
  FitnessCases<Small> cases;
  std::vector<int> drawn(static_cast<std::size_t>(size.Cases * Small::DATA_INPUTS));
  DrawFitnessCases<Small>(random, size.CasesPerBlock, drawn, cases);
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

}  // namespace
}  // namespace mux11
