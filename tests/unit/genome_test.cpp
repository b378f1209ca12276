// The alphabet's mappings between codes and symbols, and the creation of a
// random population.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "genome/alphabet.h"
#include "genome/population.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using test::ModelDraws;

// ------------------------------------------------------------------ alphabet

struct SymbolRow {
  std::string Symbol;
  std::uint8_t Code;  // NO_CODE: not a terminal
};

// Every symbol maps to its code and every code back to its symbol.
void ExpectSymbols(const std::vector<SymbolRow>& rows, int addressBits) {
  for (const SymbolRow& row : rows) {
    EXPECT_EQ(CodeOfSymbol(row.Symbol, addressBits), row.Code)
        << '"' << row.Symbol << "\", " << addressBits << " address bits";
    if (row.Code != NO_CODE) {
      EXPECT_EQ(SymbolOfCode(row.Code, addressBits), row.Symbol)
          << "code " << int{row.Code} << ", " << addressBits << " address bits";
    }
  }
}

TEST(AlphabetTest, CodeOfEverySymbol) {
  const std::vector<SymbolRow> rows = {
      {"a", 1},
      {"b", 2},
      {"c", 3},
      {"1", 4},
      {"2", 5},
      {"3", 6},
      {"4", 7},
      {"5", 8},
      {"6", 9},
      {"7", 10},
      {"8", 11},
      // The linking symbol, the empty-slot mark and near misses are no terminals.
      {"I", NO_CODE},
      {"#", NO_CODE},
      {"0", NO_CODE},
      {"9", NO_CODE},
      {"A", NO_CODE},
      {"", NO_CODE},
      // The fourth address bit and a second data digit belong to larger problems.
      {"d", NO_CODE},
      {"10", NO_CODE},
      {"a ", NO_CODE},
      {"ab", NO_CODE}};
  ExpectSymbols(rows, NUM_ADDRESS_BITS);
  EXPECT_EQ(TerminalList(NUM_ADDRESS_BITS), "abc12345678");
  EXPECT_FALSE(SymbolsApart(NUM_ADDRESS_BITS));
  EXPECT_EQ(LINKING_SYMBOL, 'I');
}

// The 20-input problem: four address bits, data inputs 1 to 16, and the
// symbols written apart so that "1 6" and "16" differ.
TEST(AlphabetTest, TwentyInputsWriteSymbolsApart) {
  const std::vector<SymbolRow> rows = {
      {"a", 1},         {"b", 2},       {"c", 3},       {"d", 4},         {"1", 5},
      {"2", 6},         {"9", 13},      {"10", 14},     {"15", 19},       {"16", 20},
      {"17", NO_CODE},  {"0", NO_CODE}, {"e", NO_CODE}, {"1 6", NO_CODE}, {"016", NO_CODE},
      {" 16", NO_CODE}, {"I", NO_CODE}, {"", NO_CODE}};
  ExpectSymbols(rows, 4);
  EXPECT_EQ(CodeOfSymbol("16", 4), 20);
  EXPECT_EQ(SymbolOfCode(20, 4), "16");
  EXPECT_TRUE(SymbolsApart(4));
  EXPECT_EQ(TerminalList(4), "a b c d 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16");
  const std::vector<std::uint8_t> codes = {1, 4, 5, 14, 20, 13};
  EXPECT_EQ(SymbolsOf(codes, 4), "a d 1 10 16 9");
}

// The smaller problems write their symbols together.
TEST(AlphabetTest, SmallerProblems) {
  EXPECT_EQ(TerminalList(1), "a12");
  EXPECT_EQ(TerminalList(2), "ab1234");
  ExpectSymbols({{"a", 1}, {"1", 2}, {"2", 3}, {"b", NO_CODE}, {"3", NO_CODE}}, 1);
  ExpectSymbols({{"a", 1}, {"b", 2}, {"1", 3}, {"4", 6}, {"c", NO_CODE}, {"5", NO_CODE}}, 2);
  const std::vector<std::uint8_t> codes = {1, 2, 6, 3, 1};
  EXPECT_EQ(SymbolsOf(codes, 2), "ab41a");
}

TEST(AlphabetTest, SymbolsOfAChromosome) {
  const Chromosome<DefaultShape> codes = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
  EXPECT_EQ(SymbolsOf(codes, NUM_ADDRESS_BITS), test::PERFECT_MULTIPLEXER);
}

// ---------------------------------------------------------------- population

class PopulationTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

TEST_P(PopulationTest, FirstGenesAfterSeedingWithOne) {
  Generator random = SeededGenerator(1, DrawKernelFor(GetParam()));
  Population<DefaultShape> codes(POPULATION_SIZE);
  std::vector<int> drawn(POPULATION_GENES);
  CreateInitialPopulation<DefaultShape>(random, drawn, codes);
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
    Population<DefaultShape> codes(POPULATION_SIZE);
    std::vector<int> drawn(POPULATION_GENES);
    CreateInitialPopulation<DefaultShape>(random, drawn, codes);
    Population<DefaultShape> expected(POPULATION_SIZE);
    for (Chromosome<DefaultShape>& row : expected) {
      for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(model.Range(1, 11));
    }
    EXPECT_EQ(codes, expected) << "seed " << seed;
    EXPECT_EQ(random.State, model.State()) << "seed " << seed;
    EXPECT_EQ(random.Steps, model.Steps()) << "seed " << seed;
  }
}

// The 6-input problem on 9 genes: codes 1 to 6, one draw per gene of the
// population it is given.
TEST_P(PopulationTest, OtherShapesDrawTheirOwnTerminals) {
  using Small = Shape<2, 2>;
  constexpr int SMALL_POPULATION = 40;
  Generator random = SeededGenerator(20261213u, DrawKernelFor(GetParam()));
  ModelDraws model(random);
  Population<Small> codes(SMALL_POPULATION);
  std::vector<int> drawn(SMALL_POPULATION * Small::GENES);
  CreateInitialPopulation<Small>(random, drawn, codes);
  Population<Small> expected(SMALL_POPULATION);
  for (Chromosome<Small>& row : expected) {
    for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(model.Range(1, 6));
  }
  EXPECT_EQ(codes, expected);
  EXPECT_EQ(random.State, model.State());
  EXPECT_EQ(random.Steps, model.Steps());
}

INSTANTIATE_TEST_SUITE_P(Kernels, PopulationTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

}  // namespace
}  // namespace mux11
