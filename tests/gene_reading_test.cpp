// Reading genes into expression slots and the validity rule: a chromosome
// that lacks any of the 11 terminals is emptied and not counted.
#include "evaluation/gene_reading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "genome/alphabet.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::SetChromosome;
using testing::TestExperiment;

// Every terminal at least once, with repetitions and in no particular order.
constexpr char ALL_TERMINALS[] = "8a7b6c54321a8a7b6c54321bbbb";
// Everything but '8'.
constexpr char LACKS_EIGHT[] = "7a7b6c54321a7a7b6c54321bbbb";

// valid starts at -1, so a count that CheckTerminalCoverage never writes shows up as a wrong
// count. EXPECT_TRUE records a failed check but lets the test carry on.
int CountValid(Experiment& ex) {
  ReadGenes(ex);
  int valid = -1;
  EXPECT_TRUE(CheckTerminalCoverage(ex, valid));
  return valid;
}

// Every other row lacks '8', so row 5 is the only valid one and the count is 1. Gene j lands in
// slot 0 of expression slot j with its code as node value. Slot 1 stays empty, with node value
// 0.0.
TEST(GeneReadingTest, ValidChromosomeFillsFirstSlotsWithItsGenes) {
  TestExperiment ex;
  testing::FillPopulation(*ex, LACKS_EIGHT);
  SetChromosome(*ex, 5, ALL_TERMINALS);
  EXPECT_EQ(CountValid(*ex), 1);
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->ExpressionSlots[5][j][0], ALL_TERMINALS[j]) << "gene " << j;
    EXPECT_EQ(ex->ExpressionSlots[5][j][1], EMPTY_SLOT) << "gene " << j;
    EXPECT_EQ(ex->NodeValues[5][j][0], testing::CodeOf(ALL_TERMINALS[j])) << "gene " << j;
    EXPECT_EQ(ex->NodeValues[5][j][1], 0.0) << "gene " << j;
  }
}

// This is the reverse of the case above: one invalid row among valid ones, so 249 of 250 count.
// Row 1 is checked so that emptying row 0 is seen not to spill into its neighbour.
TEST(GeneReadingTest, ChromosomeLackingOneTerminalIsEmptiedEntirely) {
  TestExperiment ex;
  testing::FillPopulation(*ex, ALL_TERMINALS);
  SetChromosome(*ex, 0, LACKS_EIGHT);
  EXPECT_EQ(CountValid(*ex), POPULATION_SIZE - 1);
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->ExpressionSlots[0][j][0], EMPTY_SLOT) << "gene " << j;
    EXPECT_EQ(ex->ExpressionSlots[0][j][1], EMPTY_SLOT) << "gene " << j;
    // The node values of an emptied row are left as reading put them.
    EXPECT_EQ(ex->NodeValues[0][j][0], testing::CodeOf(LACKS_EIGHT[j])) << "gene " << j;
  }
  EXPECT_EQ(ex->ExpressionSlots[1][0][0], ALL_TERMINALS[0]);
}

class MissingTerminalTest : public ::testing::TestWithParam<int> {};

// Each of the 11 terminals is needed: replacing every occurrence of one of
// them by its neighbour makes the chromosome invalid.
TEST_P(MissingTerminalTest, AnyMissingTerminalInvalidates) {
  // standIn is the next terminal in the table, wrapping at the end. Parameter 10 takes index 0.
  // After every occurrence of missing is replaced, exactly ten distinct terminals remain.
  const char missing = TERMINAL_SYMBOLS[GetParam()];
  const char standIn = TERMINAL_SYMBOLS[(GetParam() + 1) % NUM_TERMINALS];
  std::string chromosome = ALL_TERMINALS;
  for (char& gene : chromosome) {
    if (gene == missing) gene = standIn;
  }
  TestExperiment ex;
  testing::FillPopulation(*ex, ALL_TERMINALS);
  // Row 249 is the last row, so the test also shows that the check reaches the end of the
  // population. Row 248 must stay filled.
  SetChromosome(*ex, 249, chromosome);
  EXPECT_EQ(CountValid(*ex), POPULATION_SIZE - 1);
  EXPECT_EQ(ex->ExpressionSlots[249][0][0], EMPTY_SLOT);
  EXPECT_EQ(ex->ExpressionSlots[248][0][0], ALL_TERMINALS[0]);
}

INSTANTIATE_TEST_SUITE_P(EveryTerminal, MissingTerminalTest, ::testing::Range(0, NUM_TERMINALS),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // The test name appends the character at the parameter's index in the
                           // literal, so parameter 0 gives "Lacksa".
                           return std::string("Lacks") + "abc12345678"[info.param];
                         });

TEST(GeneReadingTest, PopulationWithoutAnyValidIndividualCountsZero) {
  TestExperiment ex;
  // An all-'a' population plus one row without '8' leaves no row that holds every terminal. The
  // count is 0, and every row's first slot must be emptied.
  testing::FillPopulation(*ex, std::string(NUM_GENES, 'a'));
  SetChromosome(*ex, 17, LACKS_EIGHT);
  EXPECT_EQ(CountValid(*ex), 0);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    ASSERT_EQ(ex->ExpressionSlots[i][0][0], EMPTY_SLOT) << "individual " << i;
  }
}

// About 38 % of a random population is valid; the count must be exactly the
// number of rows that hold every terminal, whichever they are.
TEST(GeneReadingTest, CountMatchesRowsHoldingEveryTerminal) {
  TestExperiment ex;
  ex->FileName = "/dev/null";
  // Seeding fixes the drawn population, so the expected count is the same on every run.
  RandomNumber::Seed(4242);
  CreatePopulation(*ex);
  int expected = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // A row holds every terminal exactly when its set of distinct symbols has NUM_TERMINALS
    // members. This count is made independently of the code under test.
    const std::set<char> distinct(ex->PopulationSymbols[i], ex->PopulationSymbols[i] + NUM_GENES);
    if (distinct.size() == NUM_TERMINALS) ++expected;
  }
  EXPECT_EQ(CountValid(*ex), expected);
  // About 38 % of 250 is roughly 95 rows. Requiring more than 50 keeps the comparison from passing
  // trivially on a count of zero.
  EXPECT_GT(expected, 50);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) ASSERT_EQ(ex->ExpressionSlots[i][j][1], EMPTY_SLOT);
  }
}

// Nothing of an earlier generation survives a new reading.
TEST(GeneReadingTest, ReadingRewritesEverySlot) {
  TestExperiment ex;
  testing::FillPopulation(*ex, ALL_TERMINALS);
  // Every slot is prefilled with 'z' and every node value with 7.5, so any slot the reading left
  // alone would fail the checks below.
  std::memset(ex->ExpressionSlots, 'z', sizeof ex->ExpressionSlots);
  for (auto& individual : ex->NodeValues) {
    for (auto& gene : individual) gene[0] = gene[1] = 7.5;
  }
  ReadGenes(*ex);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      ASSERT_EQ(ex->ExpressionSlots[i][j][0], ALL_TERMINALS[j]);
      ASSERT_EQ(ex->ExpressionSlots[i][j][1], EMPTY_SLOT);
      ASSERT_EQ(ex->NodeValues[i][j][1], 0.0);
    }
  }
}

// On success the check must release both presence tables, set their pointers to null, and print
// nothing.
TEST(GeneReadingTest, PresenceTablesAreReleasedAfterTheCheck) {
  TestExperiment ex;
  testing::FillPopulation(*ex, ALL_TERMINALS);
  EXPECT_EQ(CountValid(*ex), POPULATION_SIZE);
  EXPECT_EQ(ex->pNumMinTerminaisCrom, nullptr);
  EXPECT_EQ(ex->pNumMinTerminaisGene, nullptr);
  EXPECT_EQ(ex.Out.str(), "");
}

// Each parameter pairs the heap block to refuse with the exact message expected on the console.
struct RefusedTable {
  HeapBlock Block;
  const char* Message;
};

// This lets gtest show the expected message instead of raw bytes when it prints a parameter.
void PrintTo(const RefusedTable& refused, std::ostream* os) {
  *os << refused.Message;
}

class RefusedPresenceTableTest : public ::testing::TestWithParam<RefusedTable> {};

TEST_P(RefusedPresenceTableTest, ReportsAndHoldsNothing) {
  TestExperiment ex;
  testing::FillPopulation(*ex, ALL_TERMINALS);
  ex->RefusedBlock = GetParam().Block;
  ReadGenes(*ex);
  int valid = -1;
  // A refusal returns false, prints the block's message, and must leave neither table pointer set.
  // That holds even when the second block is the one refused after the first was obtained.
  EXPECT_FALSE(CheckTerminalCoverage(*ex, valid));
  EXPECT_EQ(ex.Out.str(), GetParam().Message);
  EXPECT_EQ(ex->pNumMinTerminaisCrom, nullptr);
  EXPECT_EQ(ex->pNumMinTerminaisGene, nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, RefusedPresenceTableTest,
    ::testing::Values(RefusedTable{HeapBlock::NumMinTerminaisCrom,
                                   "Error! No memory for pNumMinTerminaisCrom!!"},
                      RefusedTable{HeapBlock::NumMinTerminaisGene,
                                   "Error! No memory for pNumMinTerminaisGene!!"}),
    [](const ::testing::TestParamInfo<RefusedTable>& info) {
      return info.param.Block == HeapBlock::NumMinTerminaisCrom ? std::string("PerChromosome")
                                                                : std::string("PerGene");
    });

}  // namespace
}  // namespace mux11
