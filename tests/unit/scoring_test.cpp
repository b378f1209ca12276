// The fitness measure (hits per address block, 200 for a block right on all
// 20 cases) and the generation's best individual (the last of the highest).
#include "evaluation/scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/settings.h"
#include "evaluation/fitness_cases.h"
#include "support/default_experiment.h"
#include "support/drawn_cases.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using test::DrawCases;

// The selected data input of every case, looked up case by case.
template <class S>
CaseBits<S> ExpectedByCase(const FitnessCases<S>& cases, int casesPerBlock) {
  const CasesView view = ViewOf(cases, casesPerBlock);
  CaseBits<S> expected{};
  for (int c = 0; c < S::BLOCKS * casesPerBlock; ++c) {
    const auto bit =
        static_cast<std::uint32_t>(CaseValue(view, c, S::ADDRESS_BITS + c / casesPerBlock));
    expected.Block[c / casesPerBlock] |= bit << (c % casesPerBlock);
  }
  return expected;
}

CaseBits<DefaultShape> ExpectedByCase(const FitnessCases<DefaultShape>& cases) {
  return ExpectedByCase(cases, CASES_PER_BLOCK);
}

// The default experiment's scoring: 20 cases a lane, 200 for a perfect block.
const BlockScoring DEFAULT_SCORING = ScoringFor(DefaultDimensions());

TEST(ScoringForTest, DefaultMaskAndPerfectScore) {
  EXPECT_EQ(DEFAULT_SCORING.CaseMask, 0xFFFFFu);
  EXPECT_EQ(DEFAULT_SCORING.PerfectScore, 200u);
  EXPECT_EQ(BlockCaseMask(CASES_PER_BLOCK), 0xFFFFFu);
  EXPECT_EQ(BlockCaseMask(1), 0x1u);
  EXPECT_EQ(BlockCaseMask(31), 0x7FFFFFFFu);
  EXPECT_EQ(BlockCaseMask(32), 0xFFFFFFFFu);
  Settings settings;
  settings.CasesPerAddress = 7;
  const BlockScoring seven = ScoringFor(DimensionsOf(settings));
  EXPECT_EQ(seven.CaseMask, 0x7Fu);
  EXPECT_EQ(seven.PerfectScore, 70u);
}

TEST(ExpectedOutputsTest, SelectedDataInputOfEveryCase) {
  for (std::uint32_t seed : {1u, 2024u}) {
    const FitnessCases<DefaultShape> cases = DrawCases(seed);
    const CaseBits<DefaultShape> expected = ExpectedOutputs<DefaultShape>(cases);
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      EXPECT_EQ(expected.Block[block] & BlockCaseMask(CASES_PER_BLOCK),
                ExpectedByCase(cases).Block[block])
          << "seed " << seed << ", block " << block;
    }
  }
}

// Other problems: data input m + 1 on block m, for 2 to 16 blocks.
template <class S>
void ExpectSelectedDataInputs(int casesPerBlock) {
  const FitnessCases<S> cases = DrawCases<S>(31, casesPerBlock);
  const CaseBits<S> expected = ExpectedOutputs<S>(cases);
  const CaseBits<S> byCase = ExpectedByCase(cases, casesPerBlock);
  for (int block = 0; block < S::BLOCKS; ++block) {
    EXPECT_EQ(expected.Block[block] & BlockCaseMask(casesPerBlock), byCase.Block[block])
        << S::ADDRESS_BITS << " address bits, block " << block;
  }
}

TEST(ExpectedOutputsTest, OtherProblems) {
  ExpectSelectedDataInputs<Shape<1, 1>>(20);
  ExpectSelectedDataInputs<Shape<2, 2>>(9);
  ExpectSelectedDataInputs<Shape<4, 4>>(32);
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

constexpr std::uint32_t ALL = BlockCaseMask(CASES_PER_BLOCK);

class FitnessOfTest : public ::testing::TestWithParam<ScoreRow> {};

// The bits above a lane's 20 cases carry no meaning in outputs: setting them
// changes nothing.
TEST_P(FitnessOfTest, HitsPerBlockWithTheBonusForPerfectBlocks) {
  const FitnessCases<DefaultShape> cases = DrawCases(2024);
  const CaseBits<DefaultShape> expected = ExpectedOutputs<DefaultShape>(cases);
  CaseBits<DefaultShape> outputs;
  for (int block = 0; block < NUM_BLOCKS; ++block) {
    outputs.Block[block] = (ExpectedByCase(cases).Block[block] ^ GetParam().Wrong[block]);
  }
  EXPECT_EQ(FitnessOf<DefaultShape>(outputs, expected, DEFAULT_SCORING), GetParam().Fitness);
  for (std::uint32_t& lane : outputs.Block) lane |= ~ALL;
  EXPECT_EQ(FitnessOf<DefaultShape>(outputs, expected, DEFAULT_SCORING), GetParam().Fitness)
      << "with the upper bits set";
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

// Other problems and case counts: the mask and the perfect score come from
// the scoring handed in. Lanes right everywhere, then block `wrongBlock`
// wrong on `wrongCases` of its cases.
template <class S>
int FitnessWithWrongCases(int casesPerBlock, int wrongBlock, int wrongCases) {
  Settings settings;
  settings.AddressBits = S::ADDRESS_BITS;
  settings.Levels = S::LEVELS;
  settings.CasesPerAddress = casesPerBlock;
  const BlockScoring scoring = ScoringFor(DimensionsOf(settings));
  const FitnessCases<S> cases = DrawCases<S>(5, casesPerBlock);
  const CaseBits<S> expected = ExpectedOutputs<S>(cases);
  CaseBits<S> outputs = ExpectedByCase(cases, casesPerBlock);
  outputs.Block[wrongBlock] ^= BlockCaseMask(wrongCases);
  // The bits above the cases carry no meaning.
  for (std::uint32_t& lane : outputs.Block) lane ^= ~BlockCaseMask(casesPerBlock);
  return FitnessOf<S>(outputs, expected, scoring);
}

TEST(FitnessOfOtherProblemsTest, HitsPerBlockWithTheirOwnBonus) {
  // 2 blocks of 7 cases: 70 for the perfect one, 5 hits in the other.
  EXPECT_EQ((FitnessWithWrongCases<Shape<1, 1>>(7, 1, 2)), 70 + 5);
  EXPECT_EQ((FitnessWithWrongCases<Shape<1, 1>>(7, 0, 0)), 2 * 70);
  // 4 blocks of 20 cases.
  EXPECT_EQ((FitnessWithWrongCases<Shape<2, 2>>(20, 2, 20)), 3 * 200);
  // 16 blocks of 32 cases: 320 for a perfect block.
  EXPECT_EQ((FitnessWithWrongCases<Shape<4, 4>>(32, 15, 1)), 15 * 320 + 31);
  EXPECT_EQ((FitnessWithWrongCases<Shape<4, 4>>(32, 0, 32)), 15 * 320);
  // 8 blocks of 32 cases.
  EXPECT_EQ((FitnessWithWrongCases<DefaultShape>(32, 4, 3)), 7 * 320 + 29);
}

// ------------------------------------------------------------ the population

class ScorePopulationTest : public ::testing::Test {
 protected:
  // Nobody valid and every output the opposite of the expected one, unless a
  // test says otherwise.
  void SetUp() override {
    cases = DrawCases(7);
    expected = ExpectedByCase(cases);
    for (int i = 0; i < POPULATION_SIZE; ++i) Answer(i, ALL);
  }

  // Individual i right everywhere but on the cases `wrong` marks in every lane.
  void Answer(int i, std::uint32_t wrong) {
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      outputs[i].Block[block] = expected.Block[block] ^ wrong;
    }
  }

  BestIndividual Score() {
    return ScorePopulation<DefaultShape>(outputs, valid, cases, DEFAULT_SCORING, fitness);
  }

  FitnessCases<DefaultShape> cases;
  CaseBits<DefaultShape> expected;
  std::vector<CaseBits<DefaultShape>> outputs =
      std::vector<CaseBits<DefaultShape>>(POPULATION_SIZE);
  std::vector<std::uint8_t> valid = std::vector<std::uint8_t>(POPULATION_SIZE, 0);
  std::vector<double> fitness = std::vector<double>(POPULATION_SIZE, -1.0);
};

// An invalid individual scores 0 whatever its outputs say.
TEST_F(ScorePopulationTest, InvalidIndividualScoresZero) {
  Answer(0, 0);
  Answer(1, 0);
  valid[1] = 1;
  const BestIndividual best = Score();
  EXPECT_EQ(fitness[0], 0.0);
  EXPECT_EQ(fitness[1], 1600.0);
  EXPECT_EQ(best.Index, 1);
  EXPECT_EQ(best.Fitness, 1600);
}

TEST_F(ScorePopulationTest, TiesGoToTheHighestIndex) {
  for (int i : {17, 203, 100}) valid[i] = 1;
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
  std::fill(valid.begin(), valid.end(), 1);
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
    valid[i] = i % 7 != 3 ? 1 : 0;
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
    wanted[i] = valid[i] != 0 ? total : 0.0;
  }
  const BestIndividual best = Score();
  EXPECT_EQ(fitness, wanted);
  int last = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (wanted[i] >= wanted[last]) last = i;
  }
  EXPECT_EQ(best.Index, last);
  EXPECT_EQ(best.Fitness, static_cast<int>(wanted[last]));
}

}  // namespace
}  // namespace mux11
