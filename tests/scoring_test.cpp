// The fitness measure: hits per address block, 200 for a block answered
// right in all 20 cases, and the best individual (the last of the highest).
#include "evaluation/scoring.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "driver/heap_blocks.h"
#include "evaluation/fitness_cases.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::TestExperiment;

// Seed 2024 fixes the drawn cases. After that, every individual is marked 'E' and every output is
// set to 0, and each test switches on only the individuals it needs.
class ScoringTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RandomNumber::Seed(2024);
    ASSERT_TRUE(DrawFitnessCases(*ex));
    // Nobody valid and nothing answered unless a test says otherwise.
    std::memset(ex->ValidityFlags, 'E', sizeof ex->ValidityFlags);
    std::memset(ex->ProgramOutputs, 0, sizeof ex->ProgramOutputs);
  }

  // A case's expected output is data field 3 + block. For case 45, which is in block 2, that is
  // Values[5].
  std::int16_t Expected(int c) const {
    return static_cast<std::int16_t>(ex.Ex->pCasosFitness[c].Values[3 + c / CASES_PER_BLOCK]);
  }

  // Individual i valid, right exactly on the cases `right` picks.
  void Answer(int i, const std::function<bool(int block, int caseInBlock)>& right) {
    ex->ValidityFlags[i] = 'T';
    for (int c = 0; c < NUM_CASES; ++c) {
      const bool hit = right(c / CASES_PER_BLOCK, c % CASES_PER_BLOCK);
      // For an expected value of 0 or 1, 1 - expected is always the other bit, so each miss is a
      // real mismatch.
      ex->ProgramOutputs[i][c] = static_cast<std::int16_t>(hit ? Expected(c) : 1 - Expected(c));
    }
  }

  TestExperiment ex;
};

// ScoreCase holds a label, the block and case pairs answered right, and the fitness that has to
// follow from them.
struct ScoreCase {
  std::string Name;
  std::function<bool(int, int)> Right;
  double Fitness;
};

void PrintTo(const ScoreCase& score, std::ostream* os) {
  *os << score.Name;
}

class ScoreTableTest : public ScoringTest, public ::testing::WithParamInterface<ScoreCase> {};

TEST_P(ScoreTableTest, ScoresHitsPerBlockWithBonusForPerfectBlocks) {
  Answer(10, GetParam().Right);
  // The generator state is taken before scoring, so the check can show that scoring uses no random
  // numbers.
  const std::uint32_t state = RandomNumber::State();
  ScorePopulation(*ex);
  EXPECT_EQ(ex->Fitness[10], GetParam().Fitness);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (i != 10) {
      ASSERT_EQ(ex->Fitness[i], 0.0) << "individual " << i;
    }
  }
  // Only a positive fitness makes individual 10 the best. When every fitness is 0, the tie rule
  // picks 249.
  if (GetParam().Fitness > 0) {
    EXPECT_EQ(ex->BestIndex, 10);
    EXPECT_EQ(ex->BestFitness, static_cast<int>(GetParam().Fitness));
  }
  EXPECT_EQ(RandomNumber::State(), state) << "scoring draws nothing";
}

// A single miss costs a whole bonus: seven perfect blocks plus 19 hits gives 1419, not 1599.
// Nineteen hits in each of 8 blocks gives only 152.
INSTANTIATE_TEST_SUITE_P(
    Answers, ScoreTableTest,
    ::testing::Values(
        ScoreCase{"AllRight", [](int, int) { return true; }, 1600},
        ScoreCase{"AllButOneCaseOfBlock7",
                  [](int block, int c) { return !(block == 7 && c == 19); }, 7 * 200 + 19},
        ScoreCase{"AllButOneCaseOfBlock0", [](int block, int c) { return !(block == 0 && c == 0); },
                  7 * 200 + 19},
        ScoreCase{"OnlyBlock3", [](int block, int) { return block == 3; }, 200},
        ScoreCase{"NineteenOfEveryBlock", [](int, int c) { return c != 5; }, 8 * 19},
        ScoreCase{"Block0AndFiveOfBlock1",
                  [](int block, int c) { return block == 0 || (block == 1 && c < 5); }, 205},
        ScoreCase{"Block0PerfectNineteenElsewhere",
                  [](int block, int c) { return block == 0 || c != 0; }, 200 + 7 * 19},
        ScoreCase{"NothingRight", [](int, int) { return false; }, 0}),
    [](const ::testing::TestParamInfo<ScoreCase>& info) { return info.param.Name; });

// Outputs agreeing with the expected values at random, for every
// individual: the block counts must be the plain ones, wherever a block
// starts and ends.
TEST_F(ScoringTest, MatchesAPlainCountOnRandomOutputs) {
  testing::ModelDraws draws(77);
  std::vector<double> expected(POPULATION_SIZE, 0.0);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // Mostly right, so that perfect blocks occur too.
    const int wrongOneIn = 2 + i % 40;
    // Individuals with i % 7 == 3 still get outputs, so their score of 0 can only come from the
    // 'E' flag.
    ex->ValidityFlags[i] = i % 7 == 3 ? 'E' : 'T';
    int fitness = 0;
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      int hits = 0;
      for (int c = block * CASES_PER_BLOCK; c < (block + 1) * CASES_PER_BLOCK; ++c) {
        // The draw comes first in the ||, so it is consumed even when the hit is forced, and the
        // draw sequence does not depend on i.
        const bool hit = draws.Range(0, 99, 0) % wrongOneIn != 0 || i % 40 == 39;
        ex->ProgramOutputs[i][c] = static_cast<std::int16_t>(hit ? Expected(c) : 1 - Expected(c));
        hits += hit;
      }
      fitness += hits == CASES_PER_BLOCK ? 200 : hits;
    }
    expected[i] = ex->ValidityFlags[i] == 'E' ? 0.0 : fitness;
  }
  ScorePopulation(*ex);
  EXPECT_EQ(std::vector<double>(ex->Fitness, ex->Fitness + POPULATION_SIZE), expected);
  int best = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // Using >= lets a later equal score replace the current best, which mirrors the rule that the
    // last of the highest wins.
    if (expected[i] >= expected[best]) best = i;
  }
  EXPECT_EQ(ex->BestIndex, best);
  EXPECT_EQ(ex->BestFitness, static_cast<int>(expected[best]));
}

// An individual found invalid scores 0, even on cases whose selected data
// input is 0 everywhere, where its all-zero outputs would match.
TEST_F(ScoringTest, InvalidIndividualScoresZeroWhereZerosWouldMatch) {
  // With every data field at 0, every expected output is 0, so individual 1's zeroed outputs match
  // all 160 cases.
  for (auto& fitnessCase : std::span(ex->pCasosFitness, NUM_CASES)) {
    for (int field = 3; field < NUM_TERMINALS; ++field) fitnessCase.Values[field] = 0;
  }
  ex->ValidityFlags[0] = 'E';
  ex->ValidityFlags[1] = 'T';
  ScorePopulation(*ex);
  EXPECT_EQ(ex->Fitness[0], 0.0);
  EXPECT_EQ(ex->Fitness[1], 1600.0);
  EXPECT_EQ(ex->BestIndex, 1);
}

TEST_F(ScoringTest, TiesGoToTheHighestIndex) {
  // Individuals 17 and 203 each have four perfect blocks (800). Individual 100 has 600 and
  // individual 240 has 0, so only 17 and 203 tie for best.
  Answer(17, [](int block, int) { return block < 4; });
  Answer(203, [](int block, int) { return block >= 4; });
  Answer(100, [](int block, int) { return block < 3; });
  Answer(240, [](int, int) { return false; });
  ScorePopulation(*ex);
  EXPECT_EQ(ex->Fitness[17], 800.0);
  EXPECT_EQ(ex->Fitness[203], 800.0);
  EXPECT_EQ(ex->BestIndex, 203);
  EXPECT_EQ(ex->BestFitness, 800);
}

TEST_F(ScoringTest, AllZeroEndsWithTheLastIndividual) {
  // Individual 4 is valid but wrong on every case, so the whole population scores 0 and the tie
  // goes to index 249.
  Answer(4, [](int, int) { return false; });
  ScorePopulation(*ex);
  for (int i = 0; i < POPULATION_SIZE; ++i) ASSERT_EQ(ex->Fitness[i], 0.0);
  EXPECT_EQ(ex->BestIndex, 249);
  EXPECT_EQ(ex->BestFitness, 0);
}

// Everything is recomputed: nothing of an earlier scoring stays behind.
TEST_F(ScoringTest, EveryFitnessIsRewritten) {
  // These stale values would survive if scoring skipped individuals or kept an earlier best.
  for (double& fitness : ex->Fitness) fitness = 77.0;
  ex->BestFitness = 1600;
  ex->BestIndex = 3;
  Answer(0, [](int block, int) { return block == 0; });
  ScorePopulation(*ex);
  EXPECT_EQ(ex->Fitness[0], 200.0);
  EXPECT_EQ(ex->Fitness[1], 0.0);
  EXPECT_EQ(ex->BestIndex, 0);
  EXPECT_EQ(ex->BestFitness, 200);
}

}  // namespace
}  // namespace mux11
