// The fitness measure (hits per address block, 200 for a block right on all
// 20 cases) and the generation's best individual (the last of the highest).
#include "evaluation/scoring.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "evaluation/fitness_cases.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

FitnessCases DrawCases(std::uint32_t seed) {
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  FitnessCases cases;
  DrawFitnessCases(random, cases);
  return cases;
}

// The selected data input of every case, looked up case by case.
CaseBits ExpectedByCase(const FitnessCases& cases) {
  CaseBits expected{};
  for (int c = 0; c < NUM_CASES; ++c) {
    const auto bit =
        static_cast<std::uint32_t>(CaseValue(cases, c, NUM_ADDRESS_BITS + c / CASES_PER_BLOCK));
    expected.Block[c / CASES_PER_BLOCK] |= bit << (c % CASES_PER_BLOCK);
  }
  return expected;
}

TEST(ExpectedOutputsTest, SelectedDataInputOfEveryCase) {
  for (std::uint32_t seed : {1u, 2024u}) {
    const FitnessCases cases = DrawCases(seed);
    const CaseBits expected = ExpectedOutputs(cases);
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      EXPECT_EQ(expected.Block[block] & BLOCK_CASE_MASK, ExpectedByCase(cases).Block[block])
          << "seed " << seed << ", block " << block;
    }
  }
}

// ------------------------------------------------------------ one individual

// Outputs right everywhere except on the cases `Wrong` marks, lane by lane.
struct ScoreRow {
  std::string Name;
  std::array<std::uint32_t, NUM_BLOCKS> Wrong;
  int Fitness;
};

void PrintTo(const ScoreRow& row, std::ostream* os) {
  *os << row.Name;
}

constexpr std::uint32_t ALL = BLOCK_CASE_MASK;

class FitnessOfTest : public ::testing::TestWithParam<ScoreRow> {};

// The bits above a lane's 20 cases carry no meaning in outputs: setting them
// changes nothing.
TEST_P(FitnessOfTest, HitsPerBlockWithTheBonusForPerfectBlocks) {
  const FitnessCases cases = DrawCases(2024);
  const CaseBits expected = ExpectedOutputs(cases);
  CaseBits outputs;
  for (int block = 0; block < NUM_BLOCKS; ++block) {
    outputs.Block[block] = (ExpectedByCase(cases).Block[block] ^ GetParam().Wrong[block]);
  }
  EXPECT_EQ(FitnessOf(outputs, expected), GetParam().Fitness);
  for (std::uint32_t& lane : outputs.Block) lane |= ~BLOCK_CASE_MASK;
  EXPECT_EQ(FitnessOf(outputs, expected), GetParam().Fitness) << "with the upper bits set";
}

INSTANTIATE_TEST_SUITE_P(
    Answers, FitnessOfTest,
    ::testing::Values(
        ScoreRow{"AllRight", {}, 1600},
        ScoreRow{"OneCaseOfBlock7Wrong", {0, 0, 0, 0, 0, 0, 0, 1u << 19}, 7 * 200 + 19},
        ScoreRow{"OneCaseOfBlock0Wrong", {1u, 0, 0, 0, 0, 0, 0, 0}, 7 * 200 + 19},
        ScoreRow{"OnlyBlock3Right", {ALL, ALL, ALL, 0, ALL, ALL, ALL, ALL}, 200},
        ScoreRow{"NineteenOfEveryBlock",
                 {1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 5, 1u << 5},
                 8 * 19},
        ScoreRow{"Block0AndFiveOfBlock1", {0, ALL & ~0x1Fu, ALL, ALL, ALL, ALL, ALL, ALL}, 205},
        ScoreRow{"NothingRight", {ALL, ALL, ALL, ALL, ALL, ALL, ALL, ALL}, 0}),
    [](const ::testing::TestParamInfo<ScoreRow>& info) { return info.param.Name; });

// ------------------------------------------------------------ the population

class ScorePopulationTest : public ::testing::Test {
 protected:
  // Nobody valid and every output the opposite of the expected one, unless a
  // test says otherwise.
  void SetUp() override {
    cases = DrawCases(7);
    expected = ExpectedByCase(cases);
    valid.fill(false);
    for (int i = 0; i < POPULATION_SIZE; ++i) Answer(i, ALL);
    fitness.fill(-1.0);
  }

  // Individual i right everywhere but on the cases `wrong` marks in every lane.
  void Answer(int i, std::uint32_t wrong) {
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      outputs[i].Block[block] = expected.Block[block] ^ wrong;
    }
  }

  BestIndividual Score() { return ScorePopulation(outputs, valid, cases, fitness); }

  FitnessCases cases;
  CaseBits expected;
  std::array<CaseBits, POPULATION_SIZE> outputs;
  std::array<bool, POPULATION_SIZE> valid;
  std::array<double, POPULATION_SIZE> fitness;
};

// An invalid individual scores 0 whatever its outputs say.
TEST_F(ScorePopulationTest, InvalidIndividualScoresZero) {
  Answer(0, 0);
  Answer(1, 0);
  valid[1] = true;
  const BestIndividual best = Score();
  EXPECT_EQ(fitness[0], 0.0);
  EXPECT_EQ(fitness[1], 1600.0);
  EXPECT_EQ(best.Index, 1);
  EXPECT_EQ(best.Fitness, 1600);
}

TEST_F(ScorePopulationTest, TiesGoToTheHighestIndex) {
  for (int i : {17, 203, 100}) valid[i] = true;
  Answer(17, 0);
  Answer(203, 0);
  for (int block = 0; block < 4; ++block) outputs[17].Block[block] ^= ALL;
  for (int block = 4; block < NUM_BLOCKS; ++block) outputs[203].Block[block] ^= ALL;
  Answer(100, 1u);  // 19 hits in every block: 152
  const BestIndividual best = Score();
  EXPECT_EQ(fitness[17], 800.0);
  EXPECT_EQ(fitness[203], 800.0);
  EXPECT_EQ(fitness[100], 152.0);
  EXPECT_EQ(best.Index, 203);
  EXPECT_EQ(best.Fitness, 800);
}

TEST_F(ScorePopulationTest, AllZeroEndsWithTheLastIndividual) {
  valid.fill(true);
  const BestIndividual best = Score();
  for (int i = 0; i < POPULATION_SIZE; ++i) ASSERT_EQ(fitness[i], 0.0) << "individual " << i;
  EXPECT_EQ(best.Index, 249);
  EXPECT_EQ(best.Fitness, 0);
}

// Mostly-right random outputs for every individual, scored here case by case.
TEST_F(ScorePopulationTest, EqualsACaseByCaseCount) {
  test::ModelDraws draws(77);
  std::vector<double> wanted(POPULATION_SIZE);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    valid[i] = i % 7 != 3;
    const int wrongOneIn = 2 + i % 40;
    int total = 0;
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      int hits = 0;
      outputs[i].Block[block] = 0;
      for (int b = 0; b < CASES_PER_BLOCK; ++b) {
        const bool hit = i % 40 == 39 || draws.Range(0, 99) % wrongOneIn != 0;
        const std::uint32_t right = (expected.Block[block] >> b) & 1u;
        outputs[i].Block[block] |= (hit ? right : 1u - right) << b;
        hits += hit;
      }
      total += hits == CASES_PER_BLOCK ? PERFECT_BLOCK_SCORE : hits;
    }
    wanted[i] = valid[i] ? total : 0.0;
  }
  const BestIndividual best = Score();
  EXPECT_EQ(std::vector<double>(fitness.begin(), fitness.end()), wanted);
  int last = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (wanted[i] >= wanted[last]) last = i;
  }
  EXPECT_EQ(best.Index, last);
  EXPECT_EQ(best.Fitness, static_cast<int>(wanted[last]));
}

}  // namespace
}  // namespace mux11
