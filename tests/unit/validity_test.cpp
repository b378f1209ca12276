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
#include "support/default_experiment.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

constexpr std::uint32_t Without(int terminal) {
  return ALL_TERMINALS<DefaultShape> & ~(1u << terminal);
}

struct PresenceRow {
  std::string Name;
  std::string Symbols;
  std::uint32_t Present;
};

void PrintTo(const PresenceRow& row, std::ostream* os) {
  *os << row.Name;
}

class TerminalsPresentTest : public ::testing::TestWithParam<PresenceRow> {};

TEST_P(TerminalsPresentTest, OneBitPerTerminalInCodeOrder) {
  EXPECT_EQ(TerminalsPresent<DefaultShape>(test::ChromosomeOf(GetParam().Symbols)),
            GetParam().Present);
}

std::vector<PresenceRow> PresenceRows() {
  std::vector<PresenceRow> rows = {
      {"Multiplexer", std::string(test::PERFECT_MULTIPLEXER), ALL_TERMINALS<DefaultShape>},
      {"EveryTerminalRepeated", std::string(test::HOLDS_EVERY_TERMINAL),
       ALL_TERMINALS<DefaultShape>},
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
  std::vector<std::uint32_t> Masks;
  std::vector<std::uint8_t> Valid;
  int Count;
};

// The masks and flags preset, so entries left unwritten show.
template <class S>
Coverage CheckCoverage(const Population<S>& codes, InstructionSet kernels) {
  Coverage coverage{std::vector<std::uint32_t>(codes.size(), 0xFFFFFFFFu),
                    std::vector<std::uint8_t>(codes.size(), 2), 0};
  coverage.Count = CheckTerminalCoverage<S>(codes, coverage.Masks, coverage.Valid,
                                            KernelsFor<S>(kernels).TerminalMasks);
  return coverage;
}

// Every kernel must find the same masks; the wide one reads whole vectors
// across the end of a row.
class CheckTerminalCoverageTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
  Coverage Check(const Population<DefaultShape>& codes) const {
    return CheckCoverage<DefaultShape>(codes, GetParam());
  }
};

// The count is the number of rows whose genes hold 11 distinct symbols,
// counted here with a set; in a new population about 38 % are valid.
TEST_P(CheckTerminalCoverageTest, CountsTheRowsHoldingEveryTerminal) {
  for (std::uint32_t seed : {1u, 4242u, 20261213u}) {
    const Population<DefaultShape> codes = test::ModelPopulation(seed);
    const Coverage coverage = Check(codes);
    int expected = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      const std::set<std::uint8_t> distinct(codes[i].begin(), codes[i].end());
      const bool valid = distinct.size() == NUM_TERMINALS;
      expected += valid;
      ASSERT_EQ(coverage.Valid[i], valid ? 1 : 0) << "seed " << seed << ", individual " << i;
      ASSERT_EQ(coverage.Masks[i], TerminalsPresent<DefaultShape>(codes[i]))
          << "seed " << seed << ", individual " << i;
    }
    EXPECT_EQ(coverage.Count, expected) << "seed " << seed;
    EXPECT_GT(expected, 50) << "seed " << seed;
    EXPECT_LT(expected, 140) << "seed " << seed;
  }
}

TEST_P(CheckTerminalCoverageTest, NoValidIndividualCountsZero) {
  Population<DefaultShape> codes = test::PopulationOf(std::string(NUM_GENES, 'a'));
  codes[17] = test::ChromosomeOf("7a7b6c54321a7a7b6c54321bbbb");  // no '8'
  // The next row holds the missing terminal right after the end of row 17.
  codes[18] = test::ChromosomeOf(std::string(NUM_GENES, '8'));
  const Coverage coverage = Check(codes);
  EXPECT_EQ(coverage.Count, 0);
  for (int i = 0; i < POPULATION_SIZE; ++i) ASSERT_EQ(coverage.Valid[i], 0) << "individual " << i;
  EXPECT_EQ(coverage.Masks[17], Without(10));
}

TEST_P(CheckTerminalCoverageTest, FirstAndLastRowsAreChecked) {
  Population<DefaultShape> codes = test::PopulationOf(test::PERFECT_MULTIPLEXER);
  codes[0] = test::ChromosomeOf(std::string(NUM_GENES, 'c'));
  codes[249] = test::ChromosomeOf(std::string(NUM_GENES, '5'));
  const Coverage coverage = Check(codes);
  EXPECT_EQ(coverage.Count, POPULATION_SIZE - 2);
  EXPECT_EQ(coverage.Valid[0], 0);
  EXPECT_EQ(coverage.Valid[249], 0);
  EXPECT_EQ(coverage.Valid[1], 1);
  EXPECT_EQ(coverage.Valid[248], 1);
}

// Rows are folded four at a time, the last few one by one: every population
// size from 1 to 9 gives each row its own mask, the first and last included.
TEST_P(CheckTerminalCoverageTest, EveryRowOfASmallPopulationHasItsOwnMask) {
  const Population<DefaultShape> drawn = test::ModelPopulation(4242u);
  for (std::size_t size = 1; size <= 9; ++size) {
    Population<DefaultShape> codes(drawn.begin(), drawn.begin() + static_cast<long>(size));
    codes[size - 1] = test::ChromosomeOf(std::string(NUM_GENES, '5'));
    const Coverage coverage = Check(codes);
    for (std::size_t i = 0; i < size; ++i) {
      ASSERT_EQ(coverage.Masks[i], TerminalsPresent<DefaultShape>(codes[i]))
          << "population " << size << ", individual " << i;
    }
  }
}

// Problems of other sizes: the mask has one bit per terminal of the problem
// (3 to 20), checked against a set of the codes; a chromosome of all the
// terminals in code order, repeated, is valid and one lacking the last is not.
template <class S>
void ExpectCoverageOfOtherProblem(InstructionSet kernels) {
  const std::string where =
      std::to_string(S::ADDRESS_BITS) + " address bits, " + std::to_string(S::LEVELS) + " levels";
  test::ModelDraws draws(S::TERMINALS * 7 + S::LEVELS);
  Population<S> codes(60);
  for (Chromosome<S>& row : codes) {
    for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(draws.Range(1, S::TERMINALS));
  }
  for (int j = 0; j < S::GENES; ++j) {
    codes[0][j] = static_cast<std::uint8_t>(1 + j % S::TERMINALS);
    codes[59][j] = static_cast<std::uint8_t>(1 + j % (S::TERMINALS - 1));
  }
  const Coverage coverage = CheckCoverage<S>(codes, kernels);
  int expected = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const std::set<std::uint8_t> distinct(codes[i].begin(), codes[i].end());
    std::uint32_t mask = 0;
    for (std::uint8_t code : distinct) mask |= 1u << (code - 1);
    const bool valid = static_cast<int>(distinct.size()) == S::TERMINALS;
    expected += valid;
    ASSERT_EQ(coverage.Masks[i], mask) << where << ", individual " << i;
    ASSERT_EQ(TerminalsPresent<S>(codes[i]), mask) << where << ", individual " << i;
    ASSERT_EQ(coverage.Valid[i], valid ? 1 : 0) << where << ", individual " << i;
  }
  EXPECT_EQ(ALL_TERMINALS<S>, (1u << S::TERMINALS) - 1u) << where;
  EXPECT_EQ(coverage.Valid[0], 1) << where;
  EXPECT_EQ(coverage.Valid[59], 0) << where;
  EXPECT_EQ(coverage.Masks[59], ALL_TERMINALS<S> & ~(1u << (S::TERMINALS - 1))) << where;
  EXPECT_EQ(coverage.Count, expected) << where;
}

TEST_P(CheckTerminalCoverageTest, OtherProblemsHaveOneBitPerTerminal) {
  ExpectCoverageOfOtherProblem<Shape<1, 1>>(GetParam());
  ExpectCoverageOfOtherProblem<Shape<2, 2>>(GetParam());
  ExpectCoverageOfOtherProblem<Shape<2, 3>>(GetParam());
  ExpectCoverageOfOtherProblem<Shape<3, 4>>(GetParam());
  ExpectCoverageOfOtherProblem<Shape<4, 4>>(GetParam());
  ExpectCoverageOfOtherProblem<Shape<4, 5>>(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Kernels, CheckTerminalCoverageTest,
                         ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS), test::InstructionSetName);

}  // namespace
}  // namespace mux11
