// Evaluation through the linking tree, on every kernel, against the tree
// written out as one nested IF expression and worked case by case, and
// against the tree's level rule for problems of other sizes; and the check
// of a chromosome on every multiplexer input.
#include "evaluation/evaluation.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "evaluation/fitness_cases.h"
#include "evaluation/kernel_table.h"
#include "evaluation/multiplexer.h"
#include "evaluation/scoring.h"
#include "evaluation/validity.h"
#include "genome/alphabet.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/drawn_cases.h"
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

// The linking tree of any height from its rule: each level turns n values
// into n / 3, V[t] = V[3t + 1] where V[3t] is 1 and V[3t + 2] elsewhere.
int LevelByLevel(std::vector<int> values) {
  for (std::size_t n = values.size(); n > 1; n /= 3) {
    for (std::size_t t = 0; t < n / 3; ++t) {
      values[t] = If(values[3 * t], values[3 * t + 1], values[3 * t + 2]);
    }
  }
  return values[0];
}

template <class S>
int Bit(const CaseBits<S>& values, int casesPerBlock, int fitnessCase) {
  return static_cast<int>(
      (values.Block[fitnessCase / casesPerBlock] >> (fitnessCase % casesPerBlock)) & 1u);
}

// The chromosome's output on one case, gene by gene from the case's inputs.
int ExpectedOutput(const Chromosome<DefaultShape>& codes, const FitnessCases<DefaultShape>& cases,
                   int casesPerBlock, int fitnessCase) {
  const CasesView view = ViewOf(cases, casesPerBlock);
  std::array<int, NUM_GENES> genes;
  for (int j = 0; j < NUM_GENES; ++j) genes[j] = CaseValue(view, fitnessCase, codes[j] - 1);
  return NestedIf(genes);
}

// ------------------------------------------------------------------ evaluation

constexpr std::uint32_t PRESET = 0xFFFFFFFFu;

// A scoring whose perfect blocks stand out from any count of hits.
constexpr BlockScoring WHOLE_LANES{0xFFFFFFFFu, 1000u};

// Every output preset, so outputs not cleared show. The kernel scores the
// outputs as it makes them, and must score them as the scoring phase does.
template <class S>
std::vector<CaseBits<S>> Evaluate(const Population<S>& codes,
                                  const std::vector<std::uint8_t>& valid,
                                  const FitnessCases<S>& cases, InstructionSet kernels) {
  CaseBits<S> preset;
  preset.Block.fill(PRESET);
  std::vector<CaseBits<S>> outputs(codes.size(), preset);
  std::vector<double> fitness(codes.size(), -1.0);
  const BestIndividual best = EvaluatePopulation<S>(codes, valid, cases, WHOLE_LANES, outputs,
                                                    fitness, KernelsFor<S>(kernels).Evaluate);
  std::vector<double> scored(codes.size(), -1.0);
  const BestIndividual scoredBest = ScorePopulation<S>(outputs, valid, cases, WHOLE_LANES, scored);
  EXPECT_EQ(fitness, scored) << "kernels " << static_cast<int>(kernels);
  EXPECT_EQ(best.Index, scoredBest.Index) << "kernels " << static_cast<int>(kernels);
  EXPECT_EQ(best.Fitness, scoredBest.Fitness) << "kernels " << static_cast<int>(kernels);
  return outputs;
}

std::vector<std::uint8_t> ValidityOf(const Population<DefaultShape>& codes) {
  std::vector<std::uint8_t> valid(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    valid[i] = TerminalsPresent<DefaultShape>(codes[i]) == ALL_TERMINALS<DefaultShape> ? 1 : 0;
  }
  return valid;
}

using test::DrawCases;

// Every bit of every lane drawn by the model generator: 32 cases per block.
FitnessCases<DefaultShape> FullLanes(test::ModelDraws& draws) {
  FitnessCases<DefaultShape> cases;
  for (CaseBits<DefaultShape>& input : cases.Input) {
    for (std::uint32_t& lane : input.Block) {
      lane = (static_cast<std::uint32_t>(draws.Next()) << 17) ^
             (static_cast<std::uint32_t>(draws.Next()) << 2) ^
             static_cast<std::uint32_t>(draws.Next());
    }
  }
  return cases;
}

class EvaluationTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

// A valid individual's output on each case is the nested IF of its genes'
// inputs; an invalid one's output is 0. The flags decide, not the
// chromosome: a valid chromosome flagged invalid is skipped too.
TEST_P(EvaluationTest, EqualsTheNestedIfCaseByCase) {
  for (std::uint32_t seed : {1u, 77u, 20261213u}) {
    Population<DefaultShape> codes = test::ModelPopulation(seed);
    codes[3] = test::ChromosomeOf(test::PERFECT_MULTIPLEXER);
    codes[249] = test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL);
    std::vector<std::uint8_t> valid = ValidityOf(codes);
    valid[249] = 0;
    const FitnessCases<DefaultShape> cases = DrawCases(seed + 1);
    const std::vector<CaseBits<DefaultShape>> outputs = Evaluate(codes, valid, cases, GetParam());
    int validCount = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      if (valid[i] == 0) {
        for (int c = 0; c < NUM_CASES; ++c) {
          ASSERT_EQ(Bit(outputs[i], CASES_PER_BLOCK, c), 0) << "seed " << seed << ", invalid " << i;
        }
        continue;
      }
      ++validCount;
      for (int c = 0; c < NUM_CASES; ++c) {
        ASSERT_EQ(Bit(outputs[i], CASES_PER_BLOCK, c),
                  ExpectedOutput(codes[i], cases, CASES_PER_BLOCK, c))
            << "seed " << seed << ", individual " << i << ", case " << c;
      }
    }
    EXPECT_GT(validCount, 50) << "seed " << seed;
  }
}

// With 32 cases per block each of the 32 bits of every lane is a case of
// its own, and every gene may hold any terminal.
TEST_P(EvaluationTest, EqualsTheNestedIfOnEveryBitOfEveryLane) {
  test::ModelDraws draws(12345);
  constexpr int FULL_LANE = 32;
  for (int trial = 0; trial < 4; ++trial) {
    const Population<DefaultShape> codes = test::ModelPopulation(500u + trial);
    const std::vector<std::uint8_t> valid(codes.size(), 1);
    const FitnessCases<DefaultShape> cases = FullLanes(draws);
    const std::vector<CaseBits<DefaultShape>> outputs = Evaluate(codes, valid, cases, GetParam());
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      for (int c = 0; c < NUM_BLOCKS * FULL_LANE; ++c) {
        ASSERT_EQ(Bit(outputs[i], FULL_LANE, c), ExpectedOutput(codes[i], cases, FULL_LANE, c))
            << "trial " << trial << ", individual " << i << ", case " << c;
      }
    }
  }
}

// IF(x, y, z) is y when x is 1: with every triple holding a, 1, 2 the output
// is the first triple's value, data input 1 where a is 1 and data input 2
// where a is 0. Bits 0 to 7 of lane 0 hold the 8 combinations of a, 1, 2.
TEST_P(EvaluationTest, FirstArgumentChoosesBetweenTheOtherTwo) {
  FitnessCases<DefaultShape> cases{};
  cases.Input[0].Block[0] = 0b11110000;                     // a
  cases.Input[NUM_ADDRESS_BITS].Block[0] = 0b11001100;      // data input 1
  cases.Input[NUM_ADDRESS_BITS + 1].Block[0] = 0b10101010;  // data input 2
  const Population<DefaultShape> codes = test::PopulationOf("a12a12a12a12a12a12a12a12a12");
  const std::vector<std::uint8_t> valid(codes.size(), 1);
  const std::vector<CaseBits<DefaultShape>> outputs = Evaluate(codes, valid, cases, GetParam());
  // a = 1 (bits 4..7): data input 1's bits; a = 0 (bits 0..3): data input 2's.
  EXPECT_EQ(outputs[0].Block[0] & 0xFFu, 0b11001010u);
  EXPECT_EQ(outputs[249].Block[0] & 0xFFu, 0b11001010u);
}

// The multiplexer answers, on block k, data input k + 1, whatever the cases.
TEST_P(EvaluationTest, MultiplexerOutputsTheSelectedDataInput) {
  for (std::uint32_t seed : {1u, 2u, 31337u}) {
    const Population<DefaultShape> codes = test::PopulationOf(test::PERFECT_MULTIPLEXER);
    const std::vector<std::uint8_t> valid(codes.size(), 1);
    const FitnessCases<DefaultShape> cases = DrawCases(seed);
    const CasesView view = ViewOf(cases, CASES_PER_BLOCK);
    const std::vector<CaseBits<DefaultShape>> outputs = Evaluate(codes, valid, cases, GetParam());
    for (int i : {0, 100, 249}) {
      for (int c = 0; c < NUM_CASES; ++c) {
        ASSERT_EQ(Bit(outputs[i], CASES_PER_BLOCK, c),
                  CaseValue(view, c, NUM_ADDRESS_BITS + c / CASES_PER_BLOCK))
            << "seed " << seed << ", individual " << i << ", case " << c;
      }
    }
  }
}

// Every kernel gives the baseline kernel's outputs, bit for bit on the cases.
TEST_P(EvaluationTest, AgreesWithTheBaselineKernel) {
  const Population<DefaultShape> codes = test::ModelPopulation(555);
  const std::vector<std::uint8_t> valid = ValidityOf(codes);
  const FitnessCases<DefaultShape> cases = DrawCases(556);
  const auto baseline = Evaluate(codes, valid, cases, InstructionSet::Baseline);
  const auto wide = Evaluate(codes, valid, cases, GetParam());
  const std::uint32_t mask = BlockCaseMask(CASES_PER_BLOCK);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int lane = 0; lane < NUM_BLOCKS; ++lane) {
      ASSERT_EQ(wide[i].Block[lane] & mask, baseline[i].Block[lane] & mask)
          << "individual " << i << ", block " << lane;
    }
  }
}

// Problems of other sizes: random chromosomes of any terminals on drawn
// cases, case by case against the tree's level rule; every third one
// flagged invalid.
template <class S>
void ExpectLevelByLevel(InstructionSet kernels, int population, int casesPerBlock) {
  const std::string where =
      std::to_string(S::ADDRESS_BITS) + " address bits, " + std::to_string(S::LEVELS) + " levels";
  test::ModelDraws draws(S::ADDRESS_BITS * 10 + S::LEVELS);
  Population<S> codes(static_cast<std::size_t>(population));
  std::vector<std::uint8_t> valid(codes.size());
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (std::uint8_t& code : codes[i])
      code = static_cast<std::uint8_t>(draws.Range(1, S::TERMINALS));
    valid[i] = i % 3 == 2 ? 0 : 1;
  }
  const FitnessCases<S> cases = DrawCases<S>(99, casesPerBlock);
  const CasesView view = ViewOf(cases, casesPerBlock);
  const std::vector<CaseBits<S>> outputs = Evaluate(codes, valid, cases, kernels);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    for (int c = 0; c < S::BLOCKS * casesPerBlock; ++c) {
      std::vector<int> genes(S::GENES);
      for (int j = 0; j < S::GENES; ++j) genes[j] = CaseValue(view, c, codes[i][j] - 1);
      ASSERT_EQ(Bit(outputs[i], casesPerBlock, c), valid[i] != 0 ? LevelByLevel(genes) : 0)
          << where << ", individual " << i << ", case " << c;
    }
  }
}

TEST_P(EvaluationTest, OtherProblemsFollowTheLevelRule) {
  ExpectLevelByLevel<Shape<1, 1>>(GetParam(), 30, 20);
  ExpectLevelByLevel<Shape<1, 5>>(GetParam(), 30, 7);
  ExpectLevelByLevel<Shape<2, 2>>(GetParam(), 40, 20);
  ExpectLevelByLevel<Shape<2, 4>>(GetParam(), 40, 32);
  ExpectLevelByLevel<Shape<3, 5>>(GetParam(), 25, 20);
  ExpectLevelByLevel<Shape<4, 4>>(GetParam(), 25, 10);
}

// The 27 genes' nested IF is the level rule for 3 levels.
TEST(LinkingTreeModelTest, NestedIfIsTheLevelRule) {
  test::ModelDraws draws(4321);
  for (int trial = 0; trial < 2000; ++trial) {
    std::array<int, NUM_GENES> genes;
    for (int& gene : genes) gene = draws.Range(0, 1);
    ASSERT_EQ(NestedIf(genes), LevelByLevel(std::vector<int>(genes.begin(), genes.end())))
        << "trial " << trial;
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, EvaluationTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

// ---------------------------------------------------------------- multiplexer

// The codes of symbols as TerminalList writes them: one character each, or
// apart, separated by blanks. Throws for a symbol that is no terminal.
std::vector<std::uint8_t> CodesOf(std::string_view symbols, int addressBits) {
  std::vector<std::uint8_t> codes;
  std::size_t k = 0;
  while (k < symbols.size()) {
    std::size_t length = 1;
    if (SymbolsApart(addressBits)) {
      const std::size_t blank = symbols.find(' ', k);
      length = (blank == std::string_view::npos ? symbols.size() : blank) - k;
    }
    const std::uint8_t code = CodeOfSymbol(symbols.substr(k, length), addressBits);
    if (code == NO_CODE) throw std::invalid_argument("not a terminal: " + std::string(symbols));
    codes.push_back(code);
    k += length + (SymbolsApart(addressBits) ? 1 : 0);
  }
  return codes;
}

std::string Repeated(std::string_view symbols, int times) {
  std::string text;
  for (int k = 0; k < times; ++k) text += symbols;
  return text;
}

struct MultiplexerRow {
  std::string Name;
  int AddressBits;
  std::string Symbols;
  bool Computes;
};

void PrintTo(const MultiplexerRow& row, std::ostream* os) {
  *os << row.Name;
}

class ComputesMultiplexerTest : public ::testing::TestWithParam<MultiplexerRow> {};

TEST_P(ComputesMultiplexerTest, OnEveryInput) {
  const std::vector<std::uint8_t> codes = CodesOf(GetParam().Symbols, GetParam().AddressBits);
  EXPECT_EQ(ComputesMultiplexer(codes, GetParam().AddressBits), GetParam().Computes);
}

// The 20-input multiplexer on 81 genes: a (27 genes) chooses between the
// halves; in each, b, c and d decode as a decodes in the 11-input one.
std::string TwentyInputMultiplexer(std::string_view firstPair) {
  return Repeated("a ", 27) + Repeated("b ", 9) + "c c c d " + std::string(firstPair) +
         " d 14 13 c c c d 12 11 d 10 9 " + Repeated("b ", 9) +
         "c c c d 8 7 d 6 5 c c c d 4 3 d 2 1";
}

INSTANTIATE_TEST_SUITE_P(
    Chromosomes, ComputesMultiplexerTest,
    ::testing::Values(
        MultiplexerRow{"Multiplexer", 3, std::string(test::PERFECT_MULTIPLEXER), true},
        // Genes 3..5 give IF(a, a, b), which is a wherever it is read: the
        // same function from other genes.
        MultiplexerRow{"MultiplexerOtherGenes", 3, "aaaaabaaabbbc87c65bbbc43c21", true},
        MultiplexerRow{"ConstantA", 3, std::string(NUM_GENES, 'a'), false},
        MultiplexerRow{"EveryTerminalNoPlan", 3, std::string(test::HOLDS_EVERY_TERMINAL), false},
        // Data inputs 1 and 2 answer the wrong addresses.
        MultiplexerRow{"DataInputs1And2Swapped", 3, "aaaaaaaaabbbc87c65bbbc43c12", false},
        // Wrong only where a is 1: addresses 6 and 7.
        MultiplexerRow{"DataInputs7And8Swapped", 3, "aaaaaaaaabbbc78c65bbbc43c21", false},
        MultiplexerRow{"HalvesSwapped", 3, "aaaaaaaaabbbc43c21bbbc87c65", false},
        // The 11-input multiplexer on 81 genes: each subtree of 27 spread
        // over three levels.
        MultiplexerRow{
            "MultiplexerOn4Levels", 3,
            std::string(27, 'a') + "bbbbbbbbbccc888777ccc666555" + "bbbbbbbbbccc444333ccc222111",
            true},
        MultiplexerRow{
            "SwappedOn4Levels", 3,
            std::string(27, 'a') + "bbbbbbbbbccc888777ccc666555" + "bbbbbbbbbccc444333ccc111222",
            false},
        // The 3-input multiplexer: a = 1 selects data input 2.
        MultiplexerRow{"ThreeInputs", 1, "a21", true},
        MultiplexerRow{"ThreeInputsSwapped", 1, "a12", false},
        MultiplexerRow{"ThreeInputsOn2Levels", 1, "aaaa21a21", true},
        // The 6-input multiplexer on 2 and 3 levels.
        MultiplexerRow{"SixInputs", 2, "aaab43b21", true},
        MultiplexerRow{"SixInputsSwapped", 2, "aaab34b21", false},
        MultiplexerRow{"SixInputsOn3Levels", 2, "aaaaaaaaabbb444333bbb222111", true},
        MultiplexerRow{"SixInputsAddressBitsSwapped", 2, "bbba43a21", false},
        // The 20-input multiplexer, on all 2^20 inputs.
        MultiplexerRow{"TwentyInputs", 4, TwentyInputMultiplexer("16 15"), true},
        MultiplexerRow{"TwentyInputsSwapped", 4, TwentyInputMultiplexer("15 16"), false}),
    [](const ::testing::TestParamInfo<MultiplexerRow>& info) { return info.param.Name; });

TEST(ComputesMultiplexerTest, TwentyInputChromosomeHas81Genes) {
  EXPECT_EQ(CodesOf(TwentyInputMultiplexer("16 15"), 4).size(), 81u);
  EXPECT_EQ(CodesOf(TwentyInputMultiplexer("16 15"), 4)[40], 20) << "data input 16";
}

// With data inputs 1 and 2 equal on every drawn case, a chromosome answering
// addresses 0 and 1 with the wrong one of them is perfect on the sample, and
// still not the multiplexer.
TEST(ComputesMultiplexerTest, PerfectOnOneSampleIsNotEnough) {
  const Chromosome<DefaultShape> swapped = test::ChromosomeOf("aaaaaaaaabbbc87c65bbbc43c12");
  FitnessCases<DefaultShape> cases = DrawCases(9);
  cases.Input[NUM_ADDRESS_BITS + 1] = cases.Input[NUM_ADDRESS_BITS];
  const Population<DefaultShape> codes = test::PopulationOf(test::SymbolString(swapped));
  const std::vector<std::uint8_t> valid(codes.size(), 1);
  const auto outputs = Evaluate(codes, valid, cases, InstructionSet::Baseline);
  EXPECT_EQ(FitnessOf<DefaultShape>(outputs[0], ExpectedOutputs<DefaultShape>(cases),
                                    ScoringFor(DefaultDimensions())),
            MAX_FITNESS);
  EXPECT_FALSE(ComputesMultiplexer(swapped, NUM_ADDRESS_BITS));
}

}  // namespace
}  // namespace mux11
