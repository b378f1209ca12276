// Chromosome validity: only a chromosome holding each of the 11 terminals at
// least once is evaluated.
#include "evaluation/validity.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "evaluation/kernel_table.h"
#include "support/chromosomes.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

constexpr std::uint16_t Without(int terminal) {
  return static_cast<std::uint16_t>(ALL_TERMINALS & ~(1u << terminal));
}

struct PresenceRow {
  std::string Name;
  std::string Symbols;
  std::uint16_t Present;
};

void PrintTo(const PresenceRow& row, std::ostream* os) {
  *os << row.Name;
}

class TerminalsPresentTest : public ::testing::TestWithParam<PresenceRow> {};

TEST_P(TerminalsPresentTest, OneBitPerTerminalInCodeOrder) {
  EXPECT_EQ(TerminalsPresent(test::ChromosomeOf(GetParam().Symbols)), GetParam().Present);
}

std::vector<PresenceRow> PresenceRows() {
  std::vector<PresenceRow> rows = {
      {"Multiplexer", std::string(test::PERFECT_MULTIPLEXER), ALL_TERMINALS},
      {"EveryTerminalRepeated", std::string(test::HOLDS_EVERY_TERMINAL), ALL_TERMINALS},
      {"OnlyA", std::string(NUM_GENES, 'a'), 0x001},
      {"OnlyEight", std::string(NUM_GENES, '8'), 0x400},
      {"AddressBitsOnly", "abcabcabcabcabcabcabcabcabc", 0x007},
  };
  // Each terminal is needed: every occurrence of it replaced by its
  // neighbour in the alphabet leaves its bit clear.
  const std::string_view symbols = "abc12345678";
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    std::string chromosome(test::HOLDS_EVERY_TERMINAL);
    for (char& gene : chromosome) {
      if (gene == symbols[t]) gene = symbols[(t + 1) % NUM_TERMINALS];
    }
    rows.push_back({std::string("Lacks") +
                        (t < 3 ? std::string(1, symbols[t]) : "Data" + std::string(1, symbols[t])),
                    chromosome, Without(t)});
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Chromosomes, TerminalsPresentTest, ::testing::ValuesIn(PresenceRows()),
                         [](const ::testing::TestParamInfo<PresenceRow>& info) {
                           return info.param.Name;
                         });

struct Coverage {
  std::array<std::uint16_t, POPULATION_SIZE> Masks;
  std::array<bool, POPULATION_SIZE> Valid;
  int Count;
};

Coverage Check(const Population& codes, InstructionSet kernels) {
  Coverage coverage{};
  coverage.Masks.fill(0xFFFF);
  coverage.Valid.fill(false);
  coverage.Count = CheckTerminalCoverage(codes, coverage.Masks, coverage.Valid,
                                         KernelsFor(kernels).TerminalMasks);
  return coverage;
}

// Every kernel must find the same masks; the wide one reads whole vectors
// across the end of a row.
class CheckTerminalCoverageTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
  Coverage Check(const Population& codes) const { return mux11::Check(codes, GetParam()); }
};

// The count is the number of rows whose genes hold 11 distinct symbols,
// counted here with a set; in a new population about 38 % are valid.
TEST_P(CheckTerminalCoverageTest, CountsTheRowsHoldingEveryTerminal) {
  for (std::uint32_t seed : {1u, 4242u, 20261213u}) {
    const Population codes = test::ModelPopulation(seed);
    const Coverage coverage = Check(codes);
    int expected = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      const std::set<std::uint8_t> distinct(codes[i].begin(), codes[i].end());
      const bool valid = distinct.size() == NUM_TERMINALS;
      expected += valid;
      ASSERT_EQ(coverage.Valid[i], valid) << "seed " << seed << ", individual " << i;
      ASSERT_EQ(coverage.Masks[i], TerminalsPresent(codes[i]))
          << "seed " << seed << ", individual " << i;
    }
    EXPECT_EQ(coverage.Count, expected) << "seed " << seed;
    EXPECT_GT(expected, 50) << "seed " << seed;
    EXPECT_LT(expected, 140) << "seed " << seed;
  }
}

TEST_P(CheckTerminalCoverageTest, NoValidIndividualCountsZero) {
  Population codes = test::PopulationOf(std::string(NUM_GENES, 'a'));
  codes[17] = test::ChromosomeOf("7a7b6c54321a7a7b6c54321bbbb");  // no '8'
  // The next row holds the missing terminal right after the end of row 17.
  codes[18] = test::ChromosomeOf(std::string(NUM_GENES, '8'));
  const Coverage coverage = Check(codes);
  EXPECT_EQ(coverage.Count, 0);
  for (int i = 0; i < POPULATION_SIZE; ++i) ASSERT_FALSE(coverage.Valid[i]) << "individual " << i;
  EXPECT_EQ(coverage.Masks[17], Without(10));
}

TEST_P(CheckTerminalCoverageTest, FirstAndLastRowsAreChecked) {
  Population codes = test::PopulationOf(test::PERFECT_MULTIPLEXER);
  codes[0] = test::ChromosomeOf(std::string(NUM_GENES, 'c'));
  codes[249] = test::ChromosomeOf(std::string(NUM_GENES, '5'));
  const Coverage coverage = Check(codes);
  EXPECT_EQ(coverage.Count, POPULATION_SIZE - 2);
  EXPECT_FALSE(coverage.Valid[0]);
  EXPECT_FALSE(coverage.Valid[249]);
  EXPECT_TRUE(coverage.Valid[1]);
  EXPECT_TRUE(coverage.Valid[248]);
}

INSTANTIATE_TEST_SUITE_P(Kernels, CheckTerminalCoverageTest,
                         ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS), test::InstructionSetName);

}  // namespace
}  // namespace mux11
