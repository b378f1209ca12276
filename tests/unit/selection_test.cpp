// Fitness statistics and roulette selection on the 2500-slot wheel.
#include "breeding/selection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "breeding/statistics.h"
#include "support/chromosomes.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using Fitness = std::array<double, POPULATION_SIZE>;
using Wheel = std::array<int, POPULATION_SIZE>;

// ---------------------------------------------------------------- statistics

// A sum of 16173: times 0.004 it is 64.69200000000001; divided by 250 it
// would be 64.692.
TEST(FitnessStatisticsTest, AverageIsTheSumTimesTheFactor) {
  Fitness fitness{};
  for (int i = 0; i < 10; ++i) fitness[i] = 1600.0;
  fitness[10] = 173.0;
  const FitnessStatistics statistics = ComputeFitnessStatistics(fitness);
  EXPECT_EQ(statistics.Average, std::strtod("64.69200000000001", nullptr));
  EXPECT_NE(statistics.Average, 16173.0 / 250.0);
  double relativeSum = 0.0;
  for (double f : fitness) relativeSum += f / statistics.Average;
  EXPECT_EQ(statistics.RelativeSum, relativeSum);
}

// Added in index order: a different order rounds differently here.
TEST(FitnessStatisticsTest, RelativeSumAddsInIndexOrder) {
  Fitness fitness;
  test::ModelDraws draws(31);
  for (double& f : fitness) f = draws.Range(0, 1600);
  const FitnessStatistics statistics = ComputeFitnessStatistics(fitness);
  double sum = 0.0;
  for (double f : fitness) sum += f;
  EXPECT_EQ(statistics.Average, sum * 0.004);
  double relativeSum = 0.0;
  for (double f : fitness) relativeSum += f / statistics.Average;
  EXPECT_EQ(statistics.RelativeSum, relativeSum);
}

TEST(FitnessStatisticsTest, ZeroAverageHasNoRelativeSum) {
  const FitnessStatistics statistics = ComputeFitnessStatistics(Fitness{});
  EXPECT_EQ(statistics.Average, 0.0);
  EXPECT_EQ(statistics.RelativeSum, 0.0);
}

// --------------------------------------------------------------------- wheel

struct WheelRow {
  std::string Name;
  Fitness Values;
  Wheel Bounds;
};

void PrintTo(const WheelRow& row, std::ostream* os) {
  *os << row.Name;
}

// `head` followed by zeros.
Fitness FitnessOf(std::vector<double> head) {
  Fitness fitness{};
  std::copy(head.begin(), head.end(), fitness.begin());
  return fitness;
}

// `head` followed by `rest`.
Wheel BoundsOf(std::vector<int> head, int rest) {
  Wheel wheel;
  wheel.fill(rest);
  std::copy(head.begin(), head.end(), wheel.begin());
  return wheel;
}

Fitness Uniform(double value) {
  Fitness fitness;
  fitness.fill(value);
  return fitness;
}

// Zero for every individual but the last.
template <typename T>
std::array<T, POPULATION_SIZE> OnlyLast(T last) {
  std::array<T, POPULATION_SIZE> values{};
  values.back() = last;
  return values;
}

Wheel TenSlotsEach() {
  Wheel wheel;
  for (int r = 0; r < POPULATION_SIZE; ++r) wheel[r] = 10 * (r + 1);
  return wheel;
}

std::vector<WheelRow> WheelRows() {
  std::vector<WheelRow> rows = {
      {"AllOne", Uniform(1.0), TenSlotsEach()},
      {"AllTwenty", Uniform(20.0), TenSlotsEach()},
      {"AllPerfect", Uniform(1600.0), TenSlotsEach()},
      {"OnlyFirst", FitnessOf({1.0}), BoundsOf({}, 2500)},
      {"OnlyLast", OnlyLast(1.0), OnlyLast(2500)},
      // 833.33 slots each: only whole slots count, and the losses add up.
      {"FirstThreeOne", FitnessOf({1.0, 1.0, 1.0}), BoundsOf({833, 1666, 2499}, 2499)},
      // 1250 and 1250 slots, and a share below one slot owns none.
      {"TinyShareOwnsNoSlot", FitnessOf({0.0, 1000.0, 0.0, 1000.0, 0.5}),
       BoundsOf({0, 1249, 1249, 2498, 2498}, 2498)},
  };
  // Shares of 24.99999999999996 slots: added to the previous bound of 1800
  // before truncating they give 1825; truncated first they would give 1824.
  WheelRow justBelow{"ShareJustBelowWholeRoundsUpWhenAdded", Uniform(3.0), {}};
  std::fill(justBelow.Values.begin(), justBelow.Values.begin() + 225, 1.0);
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    justBelow.Bounds[r] = r < 225 ? 8 * (r + 1) : 1825 + 25 * (r - 225);
  }
  rows.push_back(justBelow);
  return rows;
}

// Every row different, so a copied row tells its parent: genes 0..2 spell the
// index in base 11.
Population DistinctRows() {
  Population codes = test::ModelPopulation(17);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    codes[i][0] = static_cast<std::uint8_t>(1 + i % 11);
    codes[i][1] = static_cast<std::uint8_t>(1 + (i / 11) % 11);
    codes[i][2] = static_cast<std::uint8_t>(1 + i / 121);
  }
  return codes;
}

class WheelTest : public ::testing::TestWithParam<WheelRow> {};

TEST_P(WheelTest, BoundsAddEachShareToThePreviousBound) {
  Wheel wheel;
  wheel.fill(-1);
  BuildRouletteWheel(GetParam().Values, ComputeFitnessStatistics(GetParam().Values), wheel);
  EXPECT_EQ(wheel, GetParam().Bounds);
}

// Spins are drawn from 1 to the last bound, each owned by the smallest bound
// at or above it; new individual k is a copy of spin k's owner.
TEST_P(WheelTest, SpinsSelectTheOwnersOfTheirSlots) {
  for (InstructionSet set : test::RunnableInstructionSets()) {
    const Fitness& fitness = GetParam().Values;
    const Wheel& bounds = GetParam().Bounds;
    const FitnessStatistics statistics = ComputeFitnessStatistics(fitness);
    Population codes = DistinctRows();
    const Population before = codes;
    auto selection = std::make_unique<Selection>();
    auto scratch = std::make_unique<Scratch>();
    Generator random = SeededGenerator(606, DrawKernelFor(set));
    test::ModelDraws model(random);
    SelectByRoulette(fitness, statistics, random, *selection, codes, *scratch);

    EXPECT_EQ(selection->RouletteWheel, bounds) << NameOf(set);
    int previous = 0;
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      previous = model.Range(1, bounds.back(), previous);
      ASSERT_EQ(selection->Spins[k], previous) << NameOf(set) << ", spin " << k;
      const auto owner = static_cast<int>(std::lower_bound(bounds.begin(), bounds.end(), previous) -
                                          bounds.begin());
      ASSERT_EQ(selection->SelectedParents[k], owner) << NameOf(set) << ", spin " << previous;
      ASSERT_GT(fitness[owner], 0.0) << NameOf(set) << ", spin " << previous;
      ASSERT_EQ(codes[k], before[owner]) << NameOf(set) << ", new individual " << k;
    }
    EXPECT_EQ(random.State, model.State()) << NameOf(set);
    EXPECT_EQ(random.Steps, model.Steps()) << NameOf(set);
  }
}

INSTANTIATE_TEST_SUITE_P(Populations, WheelTest, ::testing::ValuesIn(WheelRows()),
                         [](const ::testing::TestParamInfo<WheelRow>& info) {
                           return info.param.Name;
                         });

// The first seed whose 250 spins on a wheel of `lastSlot` slots include all
// of `wanted`, so the test needs no hand-picked number.
std::uint32_t SeedWhoseSpinsInclude(int lastSlot, const std::vector<int>& wanted) {
  for (std::uint32_t seed = 1; seed < 2000000; ++seed) {
    test::ModelDraws model(seed);
    std::vector<bool> seen(wanted.size(), false);
    int previous = 0;
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      previous = model.Range(1, lastSlot, previous);
      for (std::size_t w = 0; w < wanted.size(); ++w) seen[w] = seen[w] || previous == wanted[w];
    }
    if (std::all_of(seen.begin(), seen.end(), [](bool s) { return s; })) return seed;
  }
  return 0;
}

// A spin equal to a bound belongs to the individual that ends there; one
// more belongs to the next.
TEST(RouletteTest, SpinOnABoundSelectsTheIndividualEndingThere) {
  const Fitness fitness = FitnessOf({1.0, 1.0, 1.0});
  const std::uint32_t seed = SeedWhoseSpinsInclude(2499, {833, 834, 1666, 1667});
  ASSERT_NE(seed, 0u);
  Population codes = DistinctRows();
  auto selection = std::make_unique<Selection>();
  auto scratch = std::make_unique<Scratch>();
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  SelectByRoulette(fitness, ComputeFitnessStatistics(fitness), random, *selection, codes, *scratch);
  const std::vector<std::pair<int, int>> spinOwner = {{833, 0}, {834, 1}, {1666, 1}, {1667, 2}};
  for (const auto& [spin, owner] : spinOwner) {
    const auto k = std::find(selection->Spins.begin(), selection->Spins.end(), spin) -
                   selection->Spins.begin();
    ASSERT_LT(k, POPULATION_SIZE) << "spin " << spin << " not drawn";
    EXPECT_EQ(selection->SelectedParents[k], owner) << "spin " << spin;
  }
}

// The shares use the statistics exactly as computed: (fitness x 2500) /
// (average x relative sum), each bound truncated after adding the previous.
TEST(RouletteTest, BoundsOfRandomFitness) {
  Fitness fitness;
  test::ModelDraws values(31);
  for (double& f : fitness) f = values.Range(0, 1600);
  const FitnessStatistics statistics = ComputeFitnessStatistics(fitness);
  Wheel wheel;
  BuildRouletteWheel(fitness, statistics, wheel);
  int bound = 0;
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    const double share = (fitness[r] * 2500.0) / (statistics.Average * statistics.RelativeSum);
    bound = static_cast<int>(share + static_cast<double>(bound));
    ASSERT_EQ(wheel[r], bound) << "individual " << r;
  }
  EXPECT_LE(wheel[249], 2500);
  EXPECT_GE(wheel[249], 2250);
}

// Individuals without slots between individuals with few: every spin still
// goes to the smallest bound at or above it.
TEST(RouletteTest, SparseWheelsFindEveryOwner) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    test::ModelDraws values(seed);
    Fitness fitness;
    for (double& f : fitness) {
      const int kind = values.Range(0, 9);
      f = kind < 5 ? 0.0 : kind < 8 ? values.Range(1, 20) : values.Range(1, 1600);
    }
    const FitnessStatistics statistics = ComputeFitnessStatistics(fitness);
    Population codes = DistinctRows();
    const Population before = codes;
    auto selection = std::make_unique<Selection>();
    auto scratch = std::make_unique<Scratch>();
    Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
    SelectByRoulette(fitness, statistics, random, *selection, codes, *scratch);
    const Wheel& wheel = selection->RouletteWheel;
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      const int spin = selection->Spins[k];
      const auto owner =
          static_cast<int>(std::lower_bound(wheel.begin(), wheel.end(), spin) - wheel.begin());
      ASSERT_EQ(selection->SelectedParents[k], owner) << "seed " << seed << ", spin " << spin;
      ASSERT_EQ(codes[k], before[owner]) << "seed " << seed << ", new individual " << k;
    }
  }
}

}  // namespace
}  // namespace mux11
