// Creation of random populations and the two mappings between codes and
// symbols that keep the population's two forms in step.
#include "genome/population.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "genome/alphabet.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::ReadFileBytes;
using testing::TempDir;
using testing::TestExperiment;

// Each test gets a fresh temporary directory and experiment: `ex->` reaches the experiment's
// fields, while `ex.Out` collects the messages the code prints.
class PopulationTest : public ::testing::Test {
 protected:
  // Points the results file into the temporary directory, so creation never appends to a real
  // results file and each test starts without one. The test for an absent file relies on this.
  void SetUp() override { ex->FileName = dir.File("results.txt"); }

  TempDir dir;
  TestExperiment ex;
};

TEST_F(PopulationTest, FirstPopulationAfterSeedingWithOne) {
  // Seed 1 gives known values. These ten codes are the first ten Range(1, 11) draws listed for
  // seed 1 among the generator's known draws, and the symbols follow them, code 5 becoming '2' and
  // code 11 becoming '8'.
  RandomNumber::Seed(1);
  CreatePopulation(*ex);
  const std::vector<int> firstCodes(ex->PopulationCodes[0], ex->PopulationCodes[0] + 10);
  EXPECT_EQ(firstCodes, (std::vector<int>{5, 4, 2, 3, 11, 11, 6, 5, 6, 1}));
  EXPECT_EQ(std::string(ex->PopulationSymbols[0], 10), "21bc88323a");
}

TEST_F(PopulationTest, EveryGeneIsATerminalWhoseSymbolMatchesItsCode) {
  // Any seed will do here, since the check covers all 250 individuals of 27 genes rather than
  // particular values.
  RandomNumber::Seed(20261213);
  CreatePopulation(*ex);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      const int code = ex->PopulationCodes[i][j];
      ASSERT_GE(code, 1) << i << "," << j;
      ASSERT_LE(code, NUM_TERMINALS) << i << "," << j;
      // Codes run from 1 while the symbol table is indexed from 0, so code 1 pairs with
      // TERMINAL_SYMBOLS[0] and code 11 with the last entry.
      ASSERT_EQ(ex->PopulationSymbols[i][j], TERMINAL_SYMBOLS[code - 1]) << i << "," << j;
    }
  }
}

// The k-th draw is gene k mod 27 of individual k / 27, and the creation
// makes no draw besides the 6750 codes.
TEST_F(PopulationTest, ConsumesExactly6750DrawsInRowOrder) {
  // Three seeds, so agreement with the model cannot come from one lucky sequence.
  for (std::uint32_t seed : {1u, 99u, 20261213u}) {
    RandomNumber::Seed(seed);
    // The model starts from the state just seeded and takes one plain step per candidate, so it
    // fixes both the order of the codes and how many raw steps rejection costs.
    ModelDraws model;
    const std::uint64_t before = RandomNumber::StepsTaken();
    CreatePopulation(*ex);
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      for (int j = 0; j < NUM_GENES; ++j) {
        // Row-major order: every gene of individual i is drawn before any gene of individual i +
        // 1.
        ASSERT_EQ(ex->PopulationCodes[i][j], model.Range(1, NUM_TERMINALS, 0))
            << "seed " << seed << ", individual " << i << ", gene " << j;
      }
    }
    // Equal state and step count show that no draw was taken after the last code, for instance
    // while handling the results file.
    EXPECT_EQ(RandomNumber::State(), model.State()) << "seed " << seed;
    EXPECT_EQ(RandomNumber::StepsTaken() - before, model.Steps()) << "seed " << seed;
  }
}

TEST_F(PopulationTest, CreatesTheResultsFileEmptyWhenAbsent) {
  // Precondition: the fresh directory holds no results file yet.
  ASSERT_FALSE(std::filesystem::exists(ex->FileName));
  RandomNumber::Seed(3);
  CreatePopulation(*ex);
  EXPECT_TRUE(std::filesystem::exists(ex->FileName));
  EXPECT_EQ(std::filesystem::file_size(ex->FileName), 0u);
  // A successful open prints nothing and writes nothing into the file.
  EXPECT_EQ(ex.Out.str(), "");
}

TEST_F(PopulationTest, LeavesExistingContentAlone) {
  {
    // Binary mode keeps "\n" as written, so the file can be compared byte for byte.
    std::ofstream earlier(ex->FileName, std::ios::binary);
    earlier << "an earlier execution\n";
  }
  RandomNumber::Seed(3);
  // Two creations in a row, so neither the first open nor a later one may truncate the file or add
  // to it.
  CreatePopulation(*ex);
  CreatePopulation(*ex);
  EXPECT_EQ(ReadFileBytes(ex->FileName), "an earlier execution\n");
}

// A results file that cannot be opened is reported at every creation, and
// the population is made all the same.
TEST_F(PopulationTest, UnwritableFileIsReportedOnEveryCallAndPopulationIsStillMade) {
  // The folder is never made, so opening the file for appending fails.
  ex->FileName = dir.File("no-such-folder/results.txt");
  RandomNumber::Seed(1);
  // The model is taken right after seeding, so the population can be checked against the draws
  // even though the file could not be opened.
  ModelDraws model;
  CreatePopulation(*ex);
  EXPECT_EQ(ex.Out.str(), "Unable to open " + ex->FileName + " for appending.\n");
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->PopulationCodes[0][j], model.Range(1, NUM_TERMINALS, 0)) << "gene " << j;
  }
  // A second call reports again, so the failure is not remembered between calls.
  CreatePopulation(*ex);
  const std::string once = "Unable to open " + ex->FileName + " for appending.\n";
  EXPECT_EQ(ex.Out.str(), once + once);
  // Failing to open the file does not create the missing folder either.
  EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
}

// The arguments are honoured as given: a small population of a smaller
// alphabet fills exactly its own entries, with one draw per entry.
TEST(CreateInitialPopulationTest, HonoursItsSizeAndAlphabetArguments) {
  TempDir dir;
  const std::string name = dir.File("small.txt");
  // Five codes and symbols unlike the experiment's terminals, so a result that used the real table
  // would show.
  const int codeTable[5] = {1, 2, 3, 4, 5};
  const char symbolTable[5] = {'v', 'w', 'x', 'y', 'z'};
  // One spare entry beyond the 12 that three individuals of four genes need; its sentinels -1 and
  // '?' must survive the call.
  int codes[3 * 4 + 1];
  char symbols[3 * 4 + 1];
  std::memset(codes, 0, sizeof codes);
  std::memset(symbols, '?', sizeof symbols);
  codes[12] = -1;
  std::ostringstream console;

  RandomNumber::Seed(42);
  ModelDraws model;
  CreateInitialPopulation(console, name.c_str(), 3, 4, 1, 0, 0, 5, codeTable, symbolTable, codes,
                          symbols);
  for (int k = 0; k < 12; ++k) {
    // One draw from 1..5 per entry, in order, and the symbol is that code's table entry; for
    // example, code 3 gives 'x'.
    const int expected = model.Range(1, 5, 0);
    EXPECT_EQ(codes[k], expected) << "entry " << k;
    EXPECT_EQ(symbols[k], symbolTable[expected - 1]) << "entry " << k;
  }
  EXPECT_EQ(codes[12], -1);
  EXPECT_EQ(symbols[12], '?');
  // The state matching the model proves that exactly 12 draws were taken.
  EXPECT_EQ(RandomNumber::State(), model.State());
  EXPECT_EQ(console.str(), "");
  EXPECT_TRUE(std::filesystem::exists(name));
}

TEST(CreateInitialPopulationTest, ReportsTheNameItWasGiven) {
  TempDir dir;
  const std::string name = dir.File("missing/x.txt");
  // Codes 1..11 form the code table, paired with the experiment's own terminal symbols.
  const int codeTable[NUM_TERMINALS] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  int codes[NUM_GENES];
  char symbols[NUM_GENES];
  std::ostringstream console;
  RandomNumber::Seed(1);
  CreateInitialPopulation(console, name.c_str(), 1, NUM_GENES, 1, 0, 0, NUM_TERMINALS, codeTable,
                          TERMINAL_SYMBOLS, codes, symbols);
  EXPECT_EQ(console.str(), "Unable to open " + name + " for appending.\n");
  // Same seed and same first ten symbols as with the experiment's own call, so the failed open
  // changes neither the draws nor the mapping.
  EXPECT_EQ(std::string(symbols, 10), "21bc88323a");
}

TEST_F(PopulationTest, MappingsRightAfterCreationChangeNothing) {
  RandomNumber::Seed(8);
  CreatePopulation(*ex);
  // Snapshots of both forms taken straight after creation, when they already agree, so a mapping
  // that altered any entry would show.
  int codes[POPULATION_SIZE][NUM_GENES];
  char symbols[POPULATION_SIZE][NUM_GENES];
  std::memcpy(codes, ex->PopulationCodes, sizeof codes);
  std::memcpy(symbols, ex->PopulationSymbols, sizeof symbols);
  MapCodesToSymbols(*ex);
  EXPECT_EQ(std::memcmp(symbols, ex->PopulationSymbols, sizeof symbols), 0);
  // The second argument names the one row rebuilt from its symbols, here row 0.
  MapSymbolsToCodes(*ex, 0);
  EXPECT_EQ(std::memcmp(codes, ex->PopulationCodes, sizeof codes), 0);
}

TEST_F(PopulationTest, MapSymbolsToCodesRebuildsOnlyItsRow) {
  // Every row gets these 27 symbols with their codes. Row 1's leading 'a' carries code 1, which
  // must stay, because only row 0 is rebuilt.
  testing::FillPopulation(*ex, "abc12345678abc12345678abc12");
  const std::string elite = "87654321cbaaaaaaaaaaaaaaaaa";
  std::memcpy(ex->PopulationSymbols[0], elite.data(), NUM_GENES);
  std::memcpy(ex->PopulationSymbols[1], elite.data(), NUM_GENES);
  MapSymbolsToCodes(*ex, 0);
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->PopulationCodes[0][j], testing::CodeOf(elite[j])) << "gene " << j;
  }
  // Row 1's symbols were changed too, but only row 0 was asked for.
  EXPECT_EQ(ex->PopulationCodes[1][0], 1);
}

TEST_F(PopulationTest, MappingsLeaveUnknownEntriesAsTheyWere) {
  testing::FillPopulation(*ex, "abc12345678abc12345678abc12");
  // '#' is not a terminal symbol, so the entry keeps its code 5, the code of the '2' it replaced.
  ex->PopulationSymbols[0][4] = '#';
  MapSymbolsToCodes(*ex, 0);
  EXPECT_EQ(ex->PopulationCodes[0][4], 5);

  // Codes 0 and 12 lie outside 1..11 and keep the symbols 'c' and '1' already there, while 11 is
  // valid and turns the '3' at gene 5 into '8'.
  ex->PopulationCodes[3][2] = 0;
  ex->PopulationCodes[3][3] = 12;
  ex->PopulationCodes[3][5] = 11;
  MapCodesToSymbols(*ex);
  EXPECT_EQ(ex->PopulationSymbols[3][2], 'c');
  EXPECT_EQ(ex->PopulationSymbols[3][3], '1');
  EXPECT_EQ(ex->PopulationSymbols[3][5], '8');
}

TEST_F(PopulationTest, MapCodesToSymbolsRebuildsEveryRow) {
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      // Codes cover all of 1..11. For example, individual 1, gene 2 gives 1 + 13 % 11 = 3,
      // expected as TERMINAL_SYMBOLS[2]. The symbols are zeroed so that no stale value can pass.
      ex->PopulationCodes[i][j] = 1 + (i * 7 + j * 3) % NUM_TERMINALS;
      ex->PopulationSymbols[i][j] = 0;
    }
  }
  MapCodesToSymbols(*ex);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      ASSERT_EQ(ex->PopulationSymbols[i][j], TERMINAL_SYMBOLS[(i * 7 + j * 3) % NUM_TERMINALS]);
    }
  }
}

}  // namespace
}  // namespace mux11
