// Evaluation through the linking tree, on every kernel, against the tree
// written out as one nested IF expression and worked case by case; and the
// check of a chromosome on all 2048 multiplexer inputs.
#include "evaluation/evaluation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "evaluation/fitness_cases.h"
#include "evaluation/kernel_table.h"
#include "evaluation/multiplexer.h"
#include "evaluation/scoring.h"
#include "evaluation/validity.h"
#include "support/chromosomes.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

int If(int x, int y, int z) {
  return x == 1 ? y : z;
}

// The linking tree as one expression: the first argument of the top IF from
// genes 0 to 8, the second from 9 to 17, the third from 18 to 26.
int NestedIf(const std::array<int, NUM_GENES>& g) {
  return If(If(If(g[0], g[1], g[2]), If(g[3], g[4], g[5]), If(g[6], g[7], g[8])),
            If(If(g[9], g[10], g[11]), If(g[12], g[13], g[14]), If(g[15], g[16], g[17])),
            If(If(g[18], g[19], g[20]), If(g[21], g[22], g[23]), If(g[24], g[25], g[26])));
}

int Bit(const CaseBits& values, int fitnessCase) {
  return static_cast<int>(
      (values.Block[fitnessCase / CASES_PER_BLOCK] >> (fitnessCase % CASES_PER_BLOCK)) & 1u);
}

// The chromosome's output on one case, gene by gene from the case's inputs.
int ExpectedOutput(const Chromosome& codes, const FitnessCases& cases, int fitnessCase) {
  std::array<int, NUM_GENES> genes;
  for (int j = 0; j < NUM_GENES; ++j) genes[j] = CaseValue(cases, fitnessCase, codes[j] - 1);
  return NestedIf(genes);
}

// Bits drawn by the model generator, 30 to a lane (the top two stay 0).
CaseBits RandomBits(test::ModelDraws& draws) {
  CaseBits bits;
  for (std::uint32_t& lane : bits.Block) {
    lane =
        (static_cast<std::uint32_t>(draws.Next()) << 15) | static_cast<std::uint32_t>(draws.Next());
  }
  return bits;
}

// ------------------------------------------------------------------ linking tree

// Each of the 32 bits of every lane is a case of its own.
TEST(LinkGenesTest, EqualsTheNestedIfExpressionOnEveryBit) {
  test::ModelDraws draws(12345);
  for (int trial = 0; trial < 50; ++trial) {
    GeneValues genes;
    for (CaseBits& gene : genes) gene = RandomBits(draws);
    const GeneValues before = genes;
    LinkGenes(genes);
    for (int lane = 0; lane < NUM_BLOCKS; ++lane) {
      for (int bit = 0; bit < 30; ++bit) {
        std::array<int, NUM_GENES> values;
        for (int j = 0; j < NUM_GENES; ++j) values[j] = (before[j].Block[lane] >> bit) & 1u;
        ASSERT_EQ((genes[0].Block[lane] >> bit) & 1u, static_cast<unsigned>(NestedIf(values)))
            << "trial " << trial << ", lane " << lane << ", bit " << bit;
      }
    }
  }
}

// IF(x, y, z) is y when x is 1: with every triple holding a, 1, 2 the output
// is the first triple's value, data input 1 where a is 1 and data input 2
// where a is 0. Bits 0 to 7 of lane 0 hold the 8 combinations of a, 1, 2.
TEST(LinkGenesTest, FirstArgumentChoosesBetweenTheOtherTwo) {
  GeneValues genes{};
  for (int t = 0; t < NUM_GENES / 3; ++t) {
    genes[3 * t].Block[0] = 0b11110000;      // a
    genes[3 * t + 1].Block[0] = 0b11001100;  // data input 1
    genes[3 * t + 2].Block[0] = 0b10101010;  // data input 2
  }
  LinkGenes(genes);
  // a = 1 (bits 4..7): data input 1's bits; a = 0 (bits 0..3): data input 2's.
  EXPECT_EQ(genes[0].Block[0] & 0xFFu, 0b11001010u);
}

// -------------------------------------------------------------------- evaluation

struct Evaluated {
  std::vector<GeneValues> Respostas = std::vector<GeneValues>(POPULATION_SIZE);
  std::array<CaseBits, POPULATION_SIZE> Outputs;
};

constexpr std::uint32_t UNTOUCHED = 0xA5A5A5A5u;

// Every row of the table and every output preset, so rows left alone and
// outputs not cleared both show.
std::unique_ptr<Evaluated> Evaluate(const Population& codes,
                                    const std::array<bool, POPULATION_SIZE>& valid,
                                    const FitnessCases& cases, InstructionSet kernels) {
  auto evaluated = std::make_unique<Evaluated>();
  for (GeneValues& row : evaluated->Respostas) {
    for (CaseBits& gene : row) gene.Block.fill(UNTOUCHED);
  }
  for (CaseBits& output : evaluated->Outputs) output.Block.fill(0xFFFFFFFFu);
  EvaluatePopulation(codes, valid, cases,
                     std::span<GeneValues, POPULATION_SIZE>(evaluated->Respostas),
                     evaluated->Outputs, KernelsFor(kernels).Evaluate);
  return evaluated;
}

std::array<bool, POPULATION_SIZE> ValidityOf(const Population& codes) {
  std::array<bool, POPULATION_SIZE> valid;
  for (int i = 0; i < POPULATION_SIZE; ++i) valid[i] = TerminalsPresent(codes[i]) == ALL_TERMINALS;
  return valid;
}

FitnessCases DrawCases(std::uint32_t seed) {
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  FitnessCases cases;
  DrawFitnessCases(random, cases);
  return cases;
}

class EvaluationTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

// A valid individual's output on each case is the nested IF of its genes'
// inputs; an invalid one's rows are not touched and its output is 0. The
// flags decide, not the chromosome: a valid chromosome flagged invalid is
// skipped too.
TEST_P(EvaluationTest, EqualsTheNestedIfCaseByCase) {
  for (std::uint32_t seed : {1u, 77u, 20261213u}) {
    Population codes = test::ModelPopulation(seed);
    codes[3] = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
    codes[249] = test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL);
    std::array<bool, POPULATION_SIZE> valid = ValidityOf(codes);
    valid[249] = false;
    const FitnessCases cases = DrawCases(seed + 1);
    const auto evaluated = Evaluate(codes, valid, cases, GetParam());
    int validCount = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      if (!valid[i]) {
        for (int c = 0; c < NUM_CASES; ++c) {
          ASSERT_EQ(Bit(evaluated->Outputs[i], c), 0) << "seed " << seed << ", invalid " << i;
        }
        for (const CaseBits& gene : evaluated->Respostas[i]) {
          for (std::uint32_t lane : gene.Block) {
            ASSERT_EQ(lane, UNTOUCHED) << "seed " << seed << ", row of invalid individual " << i;
          }
        }
        continue;
      }
      ++validCount;
      for (int c = 0; c < NUM_CASES; ++c) {
        ASSERT_EQ(Bit(evaluated->Outputs[i], c), ExpectedOutput(codes[i], cases, c))
            << "seed " << seed << ", individual " << i << ", case " << c;
      }
    }
    EXPECT_GT(validCount, 50) << "seed " << seed;
  }
}

// The multiplexer answers, on block k, data input k + 1, whatever the cases.
TEST_P(EvaluationTest, MultiplexerOutputsTheSelectedDataInput) {
  for (std::uint32_t seed : {1u, 2u, 31337u}) {
    const Population codes = test::PopulationOf(test::PERFECT_MULTIPLEXER);
    std::array<bool, POPULATION_SIZE> valid;
    valid.fill(true);
    const FitnessCases cases = DrawCases(seed);
    const auto evaluated = Evaluate(codes, valid, cases, GetParam());
    for (int i : {0, 100, 249}) {
      for (int c = 0; c < NUM_CASES; ++c) {
        ASSERT_EQ(Bit(evaluated->Outputs[i], c),
                  CaseValue(cases, c, NUM_ADDRESS_BITS + c / CASES_PER_BLOCK))
            << "seed " << seed << ", individual " << i << ", case " << c;
      }
    }
  }
}

// Every kernel gives the baseline kernel's outputs, bit for bit on the cases.
TEST_P(EvaluationTest, AgreesWithTheBaselineKernel) {
  const Population codes = test::ModelPopulation(555);
  const std::array<bool, POPULATION_SIZE> valid = ValidityOf(codes);
  const FitnessCases cases = DrawCases(556);
  const auto baseline = Evaluate(codes, valid, cases, InstructionSet::Baseline);
  const auto wide = Evaluate(codes, valid, cases, GetParam());
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int lane = 0; lane < NUM_BLOCKS; ++lane) {
      ASSERT_EQ(wide->Outputs[i].Block[lane] & BLOCK_CASE_MASK,
                baseline->Outputs[i].Block[lane] & BLOCK_CASE_MASK)
          << "individual " << i << ", block " << lane;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EvaluationTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

// ---------------------------------------------------------------- multiplexer

struct MultiplexerRow {
  std::string Name;
  std::string Symbols;
  bool Computes;
};

void PrintTo(const MultiplexerRow& row, std::ostream* os) {
  *os << row.Name;
}

class ComputesMultiplexerTest : public ::testing::TestWithParam<MultiplexerRow> {};

TEST_P(ComputesMultiplexerTest, OnAll2048Inputs) {
  EXPECT_EQ(ComputesMultiplexer(test::ChromosomeOf(GetParam().Symbols)), GetParam().Computes);
}

INSTANTIATE_TEST_SUITE_P(
    Chromosomes, ComputesMultiplexerTest,
    ::testing::Values(
        MultiplexerRow{"Multiplexer", std::string(test::PERFECT_MULTIPLEXER), true},
        // Genes 3..5 give IF(a, a, b), which is a wherever it is read: the
        // same function from other genes.
        MultiplexerRow{"MultiplexerOtherGenes", "aaaaabaaabbbc87c65bbbc43c21", true},
        MultiplexerRow{"ConstantA", std::string(NUM_GENES, 'a'), false},
        MultiplexerRow{"EveryTerminalNoPlan", std::string(test::HOLDS_EVERY_TERMINAL), false},
        // Data inputs 1 and 2 answer the wrong addresses.
        MultiplexerRow{"DataInputs1And2Swapped", "aaaaaaaaabbbc87c65bbbc43c12", false},
        // Wrong only where a is 1: addresses 6 and 7.
        MultiplexerRow{"DataInputs7And8Swapped", "aaaaaaaaabbbc78c65bbbc43c21", false},
        MultiplexerRow{"HalvesSwapped", "aaaaaaaaabbbc43c21bbbc87c65", false}),
    [](const ::testing::TestParamInfo<MultiplexerRow>& info) { return info.param.Name; });

// With data inputs 1 and 2 equal on every drawn case, a chromosome answering
// addresses 0 and 1 with the wrong one of them is perfect on the sample, and
// still not the multiplexer.
TEST(ComputesMultiplexerTest, PerfectOnOneSampleIsNotEnough) {
  const Chromosome swapped = test::ChromosomeOf("aaaaaaaaabbbc87c65bbbc43c12");
  FitnessCases cases = DrawCases(9);
  cases.Input[NUM_ADDRESS_BITS + 1] = cases.Input[NUM_ADDRESS_BITS];
  std::array<bool, POPULATION_SIZE> valid;
  valid.fill(true);
  const auto evaluated = Evaluate(test::PopulationOf(test::SymbolString(swapped)), valid, cases,
                                  InstructionSet::Baseline);
  EXPECT_EQ(FitnessOf(evaluated->Outputs[0], ExpectedOutputs(cases)), MAX_FITNESS);
  EXPECT_FALSE(ComputesMultiplexer(swapped));
}

}  // namespace
}  // namespace mux11
