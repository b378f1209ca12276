// Fitness statistics, the run's record, elitism and roulette selection on
// the 2500-slot wheel.
#include "breeding/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::TestExperiment;

// Every row different: genes 0..2 spell the individual's index in base 11.
void FillDistinctRows(Experiment& ex) {
  // Genes 0 to 2 give i = d0 + 11·d1 + 121·d2, which is unique because 250 < 1331. For example,
  // 125 gives the digits 4, 0, 1. Codes are the digit plus 1, so they run from 1 to 11.
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      int digit = (i + j) % NUM_TERMINALS;
      if (j == 0) digit = i % NUM_TERMINALS;
      if (j == 1) digit = (i / NUM_TERMINALS) % NUM_TERMINALS;
      if (j == 2) digit = i / (NUM_TERMINALS * NUM_TERMINALS);
      ex.PopulationCodes[i][j] = 1 + digit;
    }
  }
}

// Row copies an individual's codes so they can be compared after the population is overwritten.
std::vector<int> Row(const Experiment& ex, int i) {
  return std::vector<int>(ex.PopulationCodes[i], ex.PopulationCodes[i] + NUM_GENES);
}

// ---------------------------------------------------------------- statistics

TEST(FitnessStatisticsTest, AverageIsTheSumTimesTheFactor) {
  TestExperiment ex;
  // A sum of 16173: times 0.004 it is 64.69200000000001, divided by 250 it
  // would be 64.692.
  for (int i = 0; i < 10; ++i) ex->Fitness[i] = 1600.0;
  ex->Fitness[10] = 173.0;
  ComputeFitnessStatistics(*ex);
  // strtod yields the exact double closest to the printed value, so the test compares bit for bit.
  EXPECT_EQ(ex->AverageFitness, std::strtod("64.69200000000001", nullptr));
  EXPECT_NE(ex->AverageFitness, 16173.0 / 250.0);
  double relativeSum = 0.0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // Each relative value is the individual's fitness divided by the average as computed, not as
    // exact arithmetic would give it.
    EXPECT_EQ(ex->RelativeFitness[i], ex->Fitness[i] / ex->AverageFitness) << "individual " << i;
    relativeSum += ex->RelativeFitness[i];
  }
  EXPECT_EQ(ex->RelativeFitnessSum, relativeSum);
}

TEST(FitnessStatisticsTest, ZeroAverageStopsBeforeTheRelativeValues) {
  TestExperiment ex;
  // The sentinel values -1 and -2 would show any write. With every fitness at 0, no division by
  // the zero average takes place.
  for (double& relative : ex->RelativeFitness) relative = -1.0;
  ex->RelativeFitnessSum = -2.0;
  ComputeFitnessStatistics(*ex);
  EXPECT_EQ(ex->AverageFitness, 0.0);
  EXPECT_EQ(ex->RelativeFitness[0], -1.0);
  EXPECT_EQ(ex->RelativeFitness[249], -1.0);
  EXPECT_EQ(ex->RelativeFitnessSum, -2.0);
}

// ------------------------------------------------------------ record, elitism

TEST(GenerationRecordTest, WritesOnlyItsOwnEntry) {
  TestExperiment ex;
  testing::FillPopulation(*ex, "abc12345678abc12345678abc12");
  testing::SetChromosome(*ex, 42, testing::PERFECT_CHROMOSOME);
  ex->BestIndex = 42;
  ex->BestFitness = 1600;
  // The record for generation 7 takes the best individual's fitness and its chromosome. Entries 6
  // and 8 stay zeroed.
  RecordGeneration(*ex, 7);
  EXPECT_EQ(ex->GenerationBestFitness[7], 1600.0);
  EXPECT_EQ(std::string(ex->GenerationBestChromosome[7], NUM_GENES), testing::PERFECT_CHROMOSOME);
  EXPECT_EQ(ex->GenerationBestFitness[6], 0.0);
  EXPECT_EQ(ex->GenerationBestFitness[8], 0.0);
  EXPECT_EQ(ex->GenerationBestChromosome[8][0], 0);
}

TEST(ElitismTest, PreviousBestReplacesIndividualZeroAsSymbolsAndCodes) {
  TestExperiment ex;
  testing::FillPopulation(*ex, "abc12345678abc12345678abc12");
  std::memcpy(ex->GenerationBestChromosome[2], testing::PERFECT_CHROMOSOME, NUM_GENES);
  // Generation 3 reinserts the record of generation 2. Row 0 receives both the symbols and their
  // codes, and row 1 is left untouched.
  ReinsertElite(*ex, 3);
  EXPECT_EQ(testing::SymbolsOf(*ex, 0), testing::PERFECT_CHROMOSOME);
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->PopulationCodes[0][j], testing::CodeOf(testing::PERFECT_CHROMOSOME[j]));
  }
  EXPECT_EQ(testing::SymbolsOf(*ex, 1), "abc12345678abc12345678abc12");
}

TEST(ElitismTest, GenerationZeroHasNoElite) {
  TestExperiment ex;
  testing::FillPopulation(*ex, "abc12345678abc12345678abc12");
  std::memset(ex->GenerationBestChromosome, 'a', sizeof ex->GenerationBestChromosome);
  // An all-'a' record is present, yet generation 0 keeps row 0. Its gene 1 is still 'b', whose
  // code is 2.
  ReinsertElite(*ex, 0);
  EXPECT_EQ(testing::SymbolsOf(*ex, 0), "abc12345678abc12345678abc12");
  EXPECT_EQ(ex->PopulationCodes[0][1], 2);
}

// --------------------------------------------------------------------- wheel

struct WheelCase {
  std::string Name;
  // Fitness lists only the leading values, which Fitnesses pads with zeros.
  std::vector<double> Fitness;  // the rest of the 250 are 0
  std::vector<int> Wheel;       // all 250 bounds
};

void PrintTo(const WheelCase& wheel, std::ostream* os) {
  *os << wheel.Name;
}

std::vector<double> Fitnesses(std::vector<double> head) {
  head.resize(POPULATION_SIZE, 0.0);
  return head;
}

std::vector<int> Bounds(std::vector<int> head, int rest) {
  head.resize(POPULATION_SIZE, rest);
  return head;
}

// When all fitnesses are equal, each individual gets 10 of the 2500 slots, so the bounds run 10,
// 20, …, 2500.
std::vector<int> EvenWheel() {
  std::vector<int> wheel;
  for (int r = 1; r <= POPULATION_SIZE; ++r) wheel.push_back(10 * r);
  return wheel;
}

class WheelTest : public ::testing::TestWithParam<WheelCase> {
 protected:
  // The fitness values, the rows and the statistics all have to be in place before
  // SelectByRoulette, which reads all three.
  void SetUp() override {
    std::copy(GetParam().Fitness.begin(), GetParam().Fitness.end(), ex->Fitness);
    FillDistinctRows(*ex);
    ComputeFitnessStatistics(*ex);
  }
  TestExperiment ex;
};

TEST_P(WheelTest, BoundsAndSpinsAndParents) {
  std::vector<std::vector<int>> before;
  // The rows are copied first because selection overwrites the population.
  for (int i = 0; i < POPULATION_SIZE; ++i) before.push_back(Row(*ex, i));
  RandomNumber::Seed(606);
  // The model replays the generator's draws on its own, so the test can predict each spin. The
  // final state comparison checks that exactly 250 draws were made.
  ModelDraws model;
  SelectByRoulette(*ex);

  EXPECT_EQ(std::vector<int>(ex->RouletteWheel, ex->RouletteWheel + POPULATION_SIZE),
            GetParam().Wheel);
  const int lastSlot = GetParam().Wheel.back();
  int previous = 0;
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    previous = model.Range(1, lastSlot, previous);
    ASSERT_EQ(ex->Spins[k], previous) << "spin " << k;
    // lower_bound returns the first bound that is at least the spin. A spin equal to a bound
    // therefore goes to the individual ending there, and individuals with no slots are skipped. In
    // TinyShareOwnsNoSlot, a spin of 1250 goes to individual 3.
    const auto owner =
        std::lower_bound(GetParam().Wheel.begin(), GetParam().Wheel.end(), ex->Spins[k]) -
        GetParam().Wheel.begin();
    ASSERT_EQ(ex->SelectedParents[k], owner) << "spin " << k << " = " << ex->Spins[k];
    // A parent with zero fitness owns no slots, so it can never be selected.
    ASSERT_GT(GetParam().Fitness.at(ex->SelectedParents[k]), 0.0) << "spin " << k;
    // New individual k must be an exact copy of its parent's row from before selection.
    ASSERT_EQ(Row(*ex, k), before[ex->SelectedParents[k]]) << "new individual " << k;
  }
  EXPECT_EQ(RandomNumber::State(), model.State());
}

INSTANTIATE_TEST_SUITE_P(
    Populations, WheelTest,
    ::testing::Values(
        WheelCase{"AllOne", std::vector<double>(POPULATION_SIZE, 1.0), EvenWheel()},
        WheelCase{"AllTwenty", std::vector<double>(POPULATION_SIZE, 20.0), EvenWheel()},
        WheelCase{"AllPerfect", std::vector<double>(POPULATION_SIZE, 1600.0), EvenWheel()},
        WheelCase{"OnlyFirst", Fitnesses({1.0}), Bounds({}, 2500)},
        WheelCase{"OnlyLast",
                  [] {
                    // Only the last individual has fitness, so the earlier bounds stay 0 and it
                    // owns all 2500 slots.
                    std::vector<double> fitness(POPULATION_SIZE, 0.0);
                    fitness.back() = 1.0;
                    return fitness;
                  }(),
                  [] {
                    std::vector<int> wheel(POPULATION_SIZE, 0);
                    wheel.back() = 2500;
                    return wheel;
                  }()},
        // 833.33 slots each: only whole slots are kept, and the losses add up.
        WheelCase{"FirstThreeOne", Fitnesses({1.0, 1.0, 1.0}), Bounds({833, 1666, 2499}, 2499)},
        // A share of 24.99999999999996 slots: added to the previous bound of
        // 1800 before truncating, it rounds to 1825; truncated first it would
        // give 1824.
        WheelCase{"ShareJustBelowWholeRoundsUpWhenAdded",
                  [] {
                    // The 225 individuals with fitness 1 each earn about 8.33 slots. Truncating at
                    // every step leaves 8, so the bound reaches 1800 at individual 224.
                    std::vector<double> fitness(225, 1.0);
                    fitness.resize(POPULATION_SIZE, 3.0);
                    return fitness;
                  }(),
                  [] {
                    // The roughly 75 slots lost to truncation put the last bound at 1825 + 25·24 =
                    // 2425.
                    std::vector<int> wheel;
                    for (int r = 0; r < 225; ++r) wheel.push_back(8 * (r + 1));
                    for (int r = 225; r < POPULATION_SIZE; ++r)
                      wheel.push_back(1825 + 25 * (r - 225));
                    return wheel;
                  }()},
        // 1250 and 1250 minus a share below one slot.
        WheelCase{"TinyShareOwnsNoSlot", Fitnesses({0.0, 1000.0, 0.0, 1000.0, 0.5}),
                  Bounds({0, 1249, 1249, 2498, 2498}, 2498)}),
    [](const ::testing::TestParamInfo<WheelCase>& info) { return info.param.Name; });

// The seed whose spins on a wheel of `lastSlot` slots include every one of
// `wanted`; searched so the test does not depend on a hand-picked number.
std::uint32_t SeedWhoseSpinsInclude(int lastSlot, const std::vector<int>& wanted) {
  // Seeds from 1 upward are tried. A return of 0 means none matched, and the caller asserts
  // against that.
  for (std::uint32_t seed = 1; seed < 2000000; ++seed) {
    ModelDraws model(seed);
    std::vector<bool> seen(wanted.size(), false);
    int previous = 0;
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      // This makes the same 250 draws that SelectByRoulette would make for its spins.
      previous = model.Range(1, lastSlot, previous);
      for (std::size_t w = 0; w < wanted.size(); ++w) seen[w] = seen[w] || previous == wanted[w];
    }
    if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return seed;
  }
  return 0;
}

// A spin equal to a bound belongs to the individual that ends there; one
// more belongs to the next individual that owns slots.
TEST(RouletteTest, SpinOnABoundSelectsTheIndividualEndingThere) {
  TestExperiment ex;
  FillDistinctRows(*ex);
  // Three equal shares of 833.33 give the bounds 833, 1666 and 2499.
  ex->Fitness[0] = ex->Fitness[1] = ex->Fitness[2] = 1.0;
  ComputeFitnessStatistics(*ex);
  // The wanted spins sit on both sides of each of the first two bounds.
  const std::uint32_t seed = SeedWhoseSpinsInclude(2499, {833, 834, 1666, 1667});
  ASSERT_NE(seed, 0u);
  RandomNumber::Seed(seed);
  SelectByRoulette(*ex);
  int checked = 0;
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    const int expected = ex->Spins[k] <= 833 ? 0 : ex->Spins[k] <= 1666 ? 1 : 2;
    EXPECT_EQ(ex->SelectedParents[k], expected) << "spin " << ex->Spins[k];
    if (ex->Spins[k] == 833) {
      EXPECT_EQ(ex->SelectedParents[k], 0);
    }
    if (ex->Spins[k] == 834) {
      EXPECT_EQ(ex->SelectedParents[k], 1);
    }
    if (ex->Spins[k] == 1666) {
      EXPECT_EQ(ex->SelectedParents[k], 1);
    }
    if (ex->Spins[k] == 1667) {
      EXPECT_EQ(ex->SelectedParents[k], 2);
    }
    checked +=
        ex->Spins[k] == 833 || ex->Spins[k] == 834 || ex->Spins[k] == 1666 || ex->Spins[k] == 1667;
  }
  // The chosen seed guarantees that each of the four spins occurs at least once.
  EXPECT_GE(checked, 4);
}

// The wheel is built from Fitness, AverageFitness and RelativeFitnessSum as
// given: (fitness x 2500) / (average x sum), each bound truncated after
// adding the previous one.
TEST(RouletteTest, SharesUseTheStatisticsAsComputed) {
  TestExperiment ex;
  FillDistinctRows(*ex);
  ModelDraws values(31);
  // Random fitnesses between 0 and 1600 make the shares fractional, so the order in which addition
  // and truncation happen shows in the bounds.
  for (double& fitness : ex->Fitness) fitness = values.Range(0, 1600, 0);
  ComputeFitnessStatistics(*ex);
  RandomNumber::Seed(5);
  SelectByRoulette(*ex);
  int bound = 0;
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    const double share = (ex->Fitness[r] * 2500.0) / (ex->AverageFitness * ex->RelativeFitnessSum);
    // The first individual has no previous bound. Every later share is added to the previous bound
    // as a double and only then truncated.
    bound = static_cast<int>(r == 0 ? share : share + static_cast<double>(bound));
    ASSERT_EQ(ex->RouletteWheel[r], bound) << "individual " << r;
  }
  // Truncation can only lose slots, and less than one per individual, so the 250 individuals lose
  // fewer than 250 slots in all, which keeps the last bound between 2250 and 2500.
  EXPECT_LE(ex->RouletteWheel[249], 2500);
  EXPECT_GE(ex->RouletteWheel[249], 2250);
}

}  // namespace
}  // namespace mux11
