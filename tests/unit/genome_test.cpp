// The alphabet's mappings between codes and symbols, and the creation of a
// random population.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genome/alphabet.h"
#include "genome/population.h"
#include "support/chromosomes.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using test::ModelDraws;

// ------------------------------------------------------------------ alphabet

struct SymbolRow {
  char Symbol;
  std::uint8_t Code;  // NO_CODE: not a terminal
};

TEST(AlphabetTest, CodeOfEverySymbol) {
  const std::vector<SymbolRow> rows = {
      {'a', 1},
      {'b', 2},
      {'c', 3},
      {'1', 4},
      {'2', 5},
      {'3', 6},
      {'4', 7},
      {'5', 8},
      {'6', 9},
      {'7', 10},
      {'8', 11},
      // The linking symbol, the empty-slot mark and near misses are no terminals.
      {'I', NO_CODE},
      {'#', NO_CODE},
      {'0', NO_CODE},
      {'9', NO_CODE},
      {'A', NO_CODE},
      {'\0', NO_CODE}};
  for (const SymbolRow& row : rows) {
    EXPECT_EQ(CodeOfSymbol(row.Symbol), row.Code) << "'" << row.Symbol << "'";
    if (row.Code != NO_CODE) {
      EXPECT_EQ(SymbolOfCode(row.Code), row.Symbol) << "code " << int{row.Code};
    }
  }
  EXPECT_EQ(TERMINAL_SYMBOLS, "abc12345678");
  EXPECT_EQ(LINKING_SYMBOL, 'I');
}

TEST(AlphabetTest, SymbolsOfAChromosome) {
  const Chromosome codes = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
  EXPECT_EQ(test::SymbolString(SymbolsOf(codes)), test::PERFECT_MULTIPLEXER);
}

// ---------------------------------------------------------------- population

class PopulationTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

TEST_P(PopulationTest, FirstGenesAfterSeedingWithOne) {
  Generator random = SeededGenerator(1, DrawKernelFor(GetParam()));
  Population codes{};
  CreateInitialPopulation(random, codes);
  EXPECT_EQ(std::vector<int>(codes[0].begin(), codes[0].begin() + 10),
            (std::vector<int>{5, 4, 2, 3, 11, 11, 6, 5, 6, 1}));
  EXPECT_EQ(test::SymbolString(codes[0]).substr(0, 10), "21bc88323a");
}

// Draw k is gene k mod 27 of individual k / 27; the creation makes no other
// draw, so the generator ends where 6750 plain draws of 1..11 end.
TEST_P(PopulationTest, TakesExactly6750DrawsInRowOrder) {
  for (std::uint32_t seed : {1u, 99u, 20261213u}) {
    Generator random = SeededGenerator(seed, DrawKernelFor(GetParam()));
    Range(random, 0, 1, 0);
    ModelDraws model(random);
    Population codes{};
    CreateInitialPopulation(random, codes);
    Population expected;
    for (Chromosome& row : expected) {
      for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(model.Range(1, 11));
    }
    EXPECT_EQ(codes, expected) << "seed " << seed;
    EXPECT_EQ(random.State, model.State()) << "seed " << seed;
    EXPECT_EQ(random.Steps, model.Steps()) << "seed " << seed;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, PopulationTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

}  // namespace
}  // namespace mux11
