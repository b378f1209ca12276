// The results file, byte for byte: header, exclusion note, success rate and
// the first-solution report. The file is ISO-8859-1 and every line ends with
// a line feed.
#include "report/results_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "driver/run_experiment.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/gene_reading.h"
#include "genome/random_number.h"
#include "report/console.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ReadFileBytes;
using testing::SplitLines;
using testing::TempDir;
using testing::TestExperiment;

using testing::HEADER;

// Each test gets its own temporary folder and experiment. SetUp opens the results file before the
// test body runs, so every test starts with an open file that no earlier test has written to.
class ResultsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // FileName has to be set before OpenResultsFile is called. Placing the file inside the
    // fixture's TempDir keeps one test's output out of another's.
    ex->FileName = dir.File("results.txt");
    OpenResultsFile(*ex);
    // An ASSERT in SetUp stops the test at once, so no expectation is ever checked against a file
    // that failed to open.
    ASSERT_TRUE(ex->ResultsFile.is_open());
  }

  // Contents rereads the file from disk on every call, so it shows only bytes that have actually
  // been flushed.
  std::string Contents() { return ReadFileBytes(ex->FileName); }

  TempDir dir;
  TestExperiment ex;
};

TEST_F(ResultsFileTest, HeaderIsNineExactLines) {
  WriteHeader(*ex);
  // Every line is flushed as written: the file is complete without closing.
  EXPECT_EQ(Contents(), HEADER);
  // SplitLines yields nine lines, and the indexes are zero-based: lines[5] and lines[6] are the
  // sixth and seventh lines of the file.
  const std::vector<std::string> lines = SplitLines(Contents());
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[5], "Function and terminal set: ");
  // Each symbol is followed by two spaces, the last one included, so the line must keep its
  // trailing blanks.
  EXPECT_EQ(lines[6], "I  a  b  c  1  2  3  4  5  6  7  8  ");
}

// The note's accented letters are single ISO-8859-1 bytes, never UTF-8.
TEST_F(ResultsFileTest, ExclusionNoteIsLatin1FollowedByAnEmptyLine) {
  WriteExclusion(*ex);
  // The literal is split after the last escape because a hex escape would otherwise also take in
  // the hex digits that follow it.
  const std::string expected =
      "Popula\xE7\xE3o exclu\xED"
      "da!\n\n";
  EXPECT_EQ(Contents(), expected);
  // The 21 bytes are 19 visible bytes, one for each escape, plus the two line feeds. UTF-8 would
  // spend two bytes on each of the three escaped letters and give 24.
  EXPECT_EQ(Contents().size(), 21u);
}

// Rate pairs a success count with the exact text the file must show for that count.
struct Rate {
  int Successes;
  const char* Text;
};

// With PrintTo, gtest names a failing parameter by its count rather than dumping its raw bytes.
void PrintTo(const Rate& rate, std::ostream* os) {
  *os << rate.Successes << " successes";
}

class SuccessRateTest : public ResultsFileTest, public ::testing::WithParamInterface<Rate> {};

TEST_P(SuccessRateTest, GeneralFormatOfTheShare) {
  // The written value is the count times SUCCESS_RATE_FACTOR. The expected texts have no trailing
  // zeros, and both 0 and 100 print without a decimal point.
  WriteSuccessRate(*ex, static_cast<double>(GetParam().Successes) * SUCCESS_RATE_FACTOR);
  EXPECT_EQ(Contents(), std::string("Success rate: ") + GetParam().Text + "\n");
}

// The counts cover both ends (0 and 100), small values (1 and 5), a near-full value (99) and a
// middle one (37).
INSTANTIATE_TEST_SUITE_P(Counts, SuccessRateTest,
                         ::testing::Values(Rate{0, "0"}, Rate{1, "0.01"}, Rate{5, "0.05"},
                                           Rate{37, "0.37"}, Rate{99, "0.99"}, Rate{100, "1"}));

TEST_F(ResultsFileTest, SecondExecutionAppendsItsOwnAccount) {
  WriteHeader(*ex);
  WriteSuccessRate(*ex, 0.37);
  // The first stream is closed before a second experiment opens the same path. The expected
  // contents keep the earlier text and put the new header after it, so opening appends rather than
  // truncates.
  ex->ResultsFile.close();
  TestExperiment second;
  second->FileName = ex->FileName;
  OpenResultsFile(*second);
  WriteHeader(*second);
  EXPECT_EQ(Contents(), std::string(HEADER) + "Success rate: 0.37\n" + HEADER);
}

// A file that failed to open swallows everything without a further word.
TEST(UnopenedResultsFileTest, WritesAreDroppedSilently) {
  TempDir dir;
  TestExperiment ex;
  // The folder "absent" is never created, so opening this path has to fail.
  ex->FileName = dir.File("absent/results.txt");
  OpenResultsFile(*ex);
  // Console output is captured after the failed open, so whatever the open reported is left out
  // and only the writes that follow are compared.
  const std::string reported = ex.Out.str();
  WriteHeader(*ex);
  WriteExclusion(*ex);
  WriteSuccessRate(*ex, 1.0);
  EXPECT_EQ(ex.Out.str(), reported);
  // This also checks that the failed open did not create the missing folder.
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent")));
}

// ------------------------------------------------------------ first solution

class FirstSolutionTest : public ResultsFileTest {
 protected:
  // Every individual except 77 is filled with 'a'. The asserts then require that only individual
  // 77 passes terminal coverage. ReadGenes must run before CheckTerminalCoverage, and seeding must
  // come before DrawFitnessCases, so the case table is the same on every run.
  void SetUp() override {
    ResultsFileTest::SetUp();
    testing::FillPopulation(*ex, std::string(NUM_GENES, 'a'));
    testing::SetChromosome(*ex, 77, testing::PERFECT_CHROMOSOME);
    ReadGenes(*ex);
    int valid = 0;
    ASSERT_TRUE(CheckTerminalCoverage(*ex, valid));
    ASSERT_EQ(valid, 1);
    RandomNumber::Seed(1234);
    ASSERT_TRUE(DrawFitnessCases(*ex));
    ex->BestIndex = 77;
    ex->BestFitness = MAX_FITNESS;
  }
};

TEST_F(FirstSolutionTest, ReportIs175LinesInItsLayout) {
  WriteFirstSolution(*ex);
  const std::string text = Contents();
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  const std::vector<std::string> lines = SplitLines(text);
  ASSERT_EQ(lines.size(), 175u);
  // Lines are numbered from 1 below, as a reader of the file counts them.
  auto line = [&](int number) { return lines[number - 1]; };
  EXPECT_EQ(line(1), "Fitness cases: ");
  EXPECT_EQ(line(2), "abc12345678 ");
  for (int c = 0; c < NUM_CASES; ++c) {
    const std::string& caseLine = line(3 + c);
    ASSERT_EQ(caseLine.size(), 11u) << "case " << c;
    for (int field = 0; field < NUM_TERMINALS; ++field) {
      ASSERT_EQ(caseLine[field], '0' + ex->pCasosFitness[c].Values[field])
          << "case " << c << ", field " << field;
    }
    // The first three fields of a case spell its block index, most significant bit first. For case
    // 45, block 45/20 = 2 gives "010".
    const int block = c / CASES_PER_BLOCK;
    const std::string address = {static_cast<char>('0' + ((block >> 2) & 1)),
                                 static_cast<char>('0' + ((block >> 1) & 1)),
                                 static_cast<char>('0' + (block & 1))};
    EXPECT_EQ(caseLine.substr(0, 3), address) << "case " << c;
  }
  // These are the first and last cases of block 0 (cases 0 and 19) and of block 7 (cases 140 and
  // 159).
  EXPECT_EQ(line(3).substr(0, 3), "000");
  EXPECT_EQ(line(22).substr(0, 3), "000");
  EXPECT_EQ(line(143).substr(0, 3), "111");
  EXPECT_EQ(line(162).substr(0, 3), "111");
  EXPECT_EQ(line(163), "");
  EXPECT_EQ(line(164), "");
  EXPECT_EQ(line(165), "");
  EXPECT_EQ(line(166), "Your solution with maximum fitness 1600:");
  EXPECT_EQ(line(167), "");
  EXPECT_EQ(line(168), "Expression Tree: ");
  EXPECT_EQ(line(169), "I");
  EXPECT_EQ(line(170), "III");
  EXPECT_EQ(line(171), "IIIIIIIII");
  EXPECT_EQ(line(172), testing::PERFECT_CHROMOSOME);
  EXPECT_EQ(line(173), "");
  EXPECT_EQ(line(174), "");
  // The rows hold 1, 3 and 9 symbols, each three times the one before, and then the 27-symbol
  // chromosome.
  EXPECT_EQ(line(175), "");
}

// The expression is the best individual's slots: another BestIndex prints
// another row, and empty slots are skipped.
TEST_F(FirstSolutionTest, ExpressionComesFromTheSlotsOfBestIndex) {
  ex->ExpressionSlots[78][0][0] = 'c';
  ex->ExpressionSlots[78][0][1] = 'b';
  ex->ExpressionSlots[78][5][0] = '8';
  ex->BestIndex = 78;
  WriteFirstSolution(*ex);
  EXPECT_EQ(SplitLines(Contents())[171], "cb8");
}

TEST_F(FirstSolutionTest, CasesAreLeftAsTheyWere) {
  // The cases are copied before writing, so the check can show that the report leaves them
  // unchanged.
  std::vector<FitnessCase> before(ex->pCasosFitness, ex->pCasosFitness + NUM_CASES);
  WriteFirstSolution(*ex);
  for (int c = 0; c < NUM_CASES; ++c) {
    for (int field = 0; field < NUM_TERMINALS; ++field) {
      ASSERT_EQ(ex->pCasosFitness[c].Values[field], before[c].Values[field]);
    }
  }
}

}  // namespace
}  // namespace mux11
