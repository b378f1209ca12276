// The results file, byte for byte: header, exclusion note, success rate and
// the first-solution report; appending, writes that are dropped and writes
// that fail.
#include "report/results_file.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "evaluation/fitness_cases.h"
#include "genome/alphabet.h"
#include "support/chromosomes.h"
#include "support/files.h"
#include "support/texts.h"

namespace mux11 {
namespace {

using test::ReadFileBytes;
using test::SplitLines;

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
  EXPECT_TRUE(WriteHeader(file));
  EXPECT_EQ(Contents(), test::HEADER);
  EXPECT_EQ(SplitLines(Contents()).size(), static_cast<std::size_t>(test::HEADER_LINES));
  EXPECT_EQ(file.Error, 0);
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
  EXPECT_TRUE(WriteHeader(file));
  EXPECT_TRUE(WriteSuccessRate(file, 0.37));
  EXPECT_TRUE(CloseResultsFile(file));
  ResultsFile second = OpenResultsFile(name);
  EXPECT_TRUE(WriteHeader(second));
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
  EXPECT_TRUE(WriteHeader(file));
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
  EXPECT_TRUE(WriteHeader(file));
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
  ASSERT_TRUE(IsOpen(file));
  EXPECT_FALSE(WriteHeader(file));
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
    DrawFitnessCases(random, cases);
  }

  // Each case's 11 values as digits, a, b, c, then data inputs 1 to 8.
  std::vector<std::string> CaseLines() const {
    std::vector<std::string> lines;
    for (int c = 0; c < NUM_CASES; ++c) {
      std::string line;
      for (int t = 0; t < NUM_TERMINALS; ++t)
        line += static_cast<char>('0' + CaseValue(cases, c, t));
      lines.push_back(line);
    }
    return lines;
  }

  FitnessCases cases;
};

TEST_F(FirstSolutionTest, ReportIs175LinesInItsLayout) {
  const Chromosome solution = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
  EXPECT_TRUE(WriteFirstSolution(file, cases, solution));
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
  const Chromosome solution = test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL);
  EXPECT_TRUE(WriteFirstSolution(file, cases, solution));
  EXPECT_EQ(SplitLines(Contents()).at(test::REPORT_EXPRESSION_LINE - 1),
            test::HOLDS_EVERY_TERMINAL);
}

}  // namespace
}  // namespace mux11
