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
#include "breeding/working.h"
#include "core/settings.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

// POPULATION_SIZE entries each.
using Fitness = std::vector<double>;
using Wheel = std::vector<int>;

Fitness Zeros() {
  return Fitness(POPULATION_SIZE, 0.0);
}

FitnessStatistics StatisticsOf(const Fitness& fitness) {
  return ComputeFitnessStatistics(fitness, AVERAGING_FACTOR);
}

// Selection's records and scratch as an experiment of `size` sizes them.
struct Selecting {
  explicit Selecting(const Dimensions& size) { SizeBreeding(size, Records, Working); }
  Breeding Records;
  Scratch<DefaultShape> Working;
  Selection& Roulette() { return Records.Roulette; }
};

std::unique_ptr<Selecting> DefaultSelecting() {
  return std::make_unique<Selecting>(DefaultDimensions());
}

// ---------------------------------------------------------------- statistics

// A sum of 16173: times 0.004 it is 64.69200000000001; divided by 250 it
// would be 64.692.
TEST(FitnessStatisticsTest, AverageIsTheSumTimesTheFactor) {
  Fitness fitness = Zeros();
  for (int i = 0; i < 10; ++i) fitness[i] = 1600.0;
  fitness[10] = 173.0;
  const FitnessStatistics statistics = StatisticsOf(fitness);
  EXPECT_EQ(statistics.FitnessSum, 16173);
  EXPECT_EQ(statistics.Average, std::strtod("64.69200000000001", nullptr));
  EXPECT_NE(statistics.Average, 16173.0 / 250.0);
  double relativeSum = 0.0;
  for (double f : fitness) relativeSum += f / statistics.Average;
  EXPECT_EQ(statistics.RelativeSum, relativeSum);
}

// Added in index order: a different order rounds differently here.
TEST(FitnessStatisticsTest, RelativeSumAddsInIndexOrder) {
  Fitness fitness = Zeros();
  test::ModelDraws draws(31);
  for (double& f : fitness) f = draws.Range(0, 1600);
  const FitnessStatistics statistics = StatisticsOf(fitness);
  double sum = 0.0;
  for (double f : fitness) sum += f;
  EXPECT_EQ(statistics.FitnessSum, static_cast<int>(sum));
  EXPECT_EQ(statistics.Average, sum * 0.004);
  double relativeSum = 0.0;
  for (double f : fitness) relativeSum += f / statistics.Average;
  EXPECT_EQ(statistics.RelativeSum, relativeSum);
}

TEST(FitnessStatisticsTest, ZeroAverageHasNoRelativeSum) {
  const FitnessStatistics statistics = StatisticsOf(Zeros());
  EXPECT_EQ(statistics.FitnessSum, 0);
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
  Fitness fitness = Zeros();
  std::copy(head.begin(), head.end(), fitness.begin());
  return fitness;
}

// `head` followed by `rest`.
Wheel BoundsOf(std::vector<int> head, int rest) {
  Wheel wheel(POPULATION_SIZE, rest);
  std::copy(head.begin(), head.end(), wheel.begin());
  return wheel;
}

Fitness Uniform(double value) {
  return Fitness(POPULATION_SIZE, value);
}

// Zero for every individual but the last.
template <typename T>
std::vector<T> OnlyLast(T last) {
  std::vector<T> values(POPULATION_SIZE, T{});
  values.back() = last;
  return values;
}

Wheel TenSlotsEach() {
  Wheel wheel(POPULATION_SIZE);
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
  WheelRow justBelow{"ShareJustBelowWholeRoundsUpWhenAdded", Uniform(3.0), Wheel(POPULATION_SIZE)};
  std::fill(justBelow.Values.begin(), justBelow.Values.begin() + 225, 1.0);
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    justBelow.Bounds[r] = r < 225 ? 8 * (r + 1) : 1825 + 25 * (r - 225);
  }
  rows.push_back(justBelow);
  return rows;
}

// Every row different, so a copied row tells its parent: genes 0..2 spell the
// index in base 11.
Population<DefaultShape> DistinctRows() {
  Population<DefaultShape> codes = test::ModelPopulation(17);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    codes[i][0] = static_cast<std::uint8_t>(1 + i % 11);
    codes[i][1] = static_cast<std::uint8_t>(1 + (i / 11) % 11);
    codes[i][2] = static_cast<std::uint8_t>(1 + i / 121);
  }
  return codes;
}

class WheelTest : public ::testing::TestWithParam<WheelRow> {};

TEST_P(WheelTest, BoundsAddEachShareToThePreviousBound) {
  Wheel wheel(POPULATION_SIZE, -1);
  BuildRouletteWheel(GetParam().Values, StatisticsOf(GetParam().Values), WHEEL_SLOT_COUNT, wheel);
  EXPECT_EQ(wheel, GetParam().Bounds);
}

// Spins are drawn from 1 to the last bound, each owned by the smallest bound
// at or above it; new individual k is a copy of spin k's owner.
TEST_P(WheelTest, SpinsSelectTheOwnersOfTheirSlots) {
  for (InstructionSet set : test::RunnableInstructionSets()) {
    const Fitness& fitness = GetParam().Values;
    const Wheel& bounds = GetParam().Bounds;
    const FitnessStatistics statistics = StatisticsOf(fitness);
    Population<DefaultShape> codes = DistinctRows();
    const Population<DefaultShape> before = codes;
    const auto selecting = DefaultSelecting();
    Selection* selection = &selecting->Roulette();
    Generator random = SeededGenerator(606, DrawKernelFor(set));
    test::ModelDraws model(random);
    SelectByRoulette<DefaultShape>(fitness, statistics, WHEEL_SLOT_COUNT, random, *selection, codes,
                                   selecting->Working);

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
  Population<DefaultShape> codes = DistinctRows();
  const auto selecting = DefaultSelecting();
  Selection* selection = &selecting->Roulette();
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  SelectByRoulette<DefaultShape>(fitness, StatisticsOf(fitness), WHEEL_SLOT_COUNT, random,
                                 *selection, codes, selecting->Working);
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
  Fitness fitness = Zeros();
  test::ModelDraws values(31);
  for (double& f : fitness) f = values.Range(0, 1600);
  const FitnessStatistics statistics = StatisticsOf(fitness);
  Wheel wheel(POPULATION_SIZE);
  BuildRouletteWheel(fitness, statistics, WHEEL_SLOT_COUNT, wheel);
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
// Zero, small and large fitness mixed, drawn from `seed`.
Fitness SparseFitness(std::uint32_t seed, int population) {
  test::ModelDraws values(seed);
  Fitness fitness(static_cast<std::size_t>(population));
  for (double& f : fitness) {
    const int kind = values.Range(0, 9);
    f = kind < 5 ? 0.0 : kind < 8 ? values.Range(1, 20) : values.Range(1, 1600);
  }
  return fitness;
}

TEST(RouletteTest, SparseWheelsFindEveryOwner) {
  for (std::uint32_t seed = 1; seed <= 40; ++seed) {
    const Fitness fitness = SparseFitness(seed, POPULATION_SIZE);
    const FitnessStatistics statistics = StatisticsOf(fitness);
    Population<DefaultShape> codes = DistinctRows();
    const Population<DefaultShape> before = codes;
    const auto selecting = DefaultSelecting();
    Selection* selection = &selecting->Roulette();
    Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
    SelectByRoulette<DefaultShape>(fitness, statistics, WHEEL_SLOT_COUNT, random, *selection, codes,
                                   selecting->Working);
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

// Other populations and wheels: the wheel of `size` built from its own
// slots, the spins drawn from 1 to its last bound, every owner the smallest
// bound at or above its spin. A wheel larger than the slot table finds the
// owners by a search, and its spins above 32768 take two raw values each.
void ExpectSelectionFor(const Dimensions& size, std::uint32_t seed) {
  const std::string where = std::to_string(size.Population) + " individuals, " +
                            std::to_string(size.WheelSlots) + " slots, seed " +
                            std::to_string(seed);
  const Fitness fitness = SparseFitness(seed, size.Population);
  const FitnessStatistics statistics = ComputeFitnessStatistics(fitness, size.AveragingFactor);
  Population<DefaultShape> before = DistinctRows();
  before.resize(static_cast<std::size_t>(size.Population));
  Population<DefaultShape> codes = before;
  const auto selecting = std::make_unique<Selecting>(size);
  Selection& selection = selecting->Roulette();
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  SelectByRoulette<DefaultShape>(fitness, statistics, size.WheelSlots, random, selection, codes,
                                 selecting->Working);
  ASSERT_EQ(codes.size(), static_cast<std::size_t>(size.Population)) << where;
  const Wheel& wheel = selection.RouletteWheel;
  int bound = 0;
  for (int r = 0; r < size.Population; ++r) {
    const double share =
        (fitness[r] * size.WheelSlots) / (statistics.Average * statistics.RelativeSum);
    bound = static_cast<int>(share + static_cast<double>(bound));
    ASSERT_EQ(wheel[r], bound) << where << ", individual " << r;
  }
  EXPECT_LE(wheel.back(), size.WheelSlots) << where;
  for (int k = 0; k < size.Population; ++k) {
    const int spin = selection.Spins[k];
    ASSERT_GE(spin, 1) << where;
    ASSERT_LE(spin, wheel.back()) << where;
    const auto owner =
        static_cast<int>(std::lower_bound(wheel.begin(), wheel.end(), spin) - wheel.begin());
    ASSERT_EQ(selection.SelectedParents[k], owner) << where << ", spin " << spin;
    ASSERT_GT(fitness[owner], 0.0) << where << ", spin " << spin;
    ASSERT_EQ(codes[k], before[owner]) << where << ", new individual " << k;
  }
}

// A wheel beyond the slot table is searched: every spin on a bound, one
// past it and one before it, on a wheel of more than 2^20 slots whose first
// and middle individuals have none.
TEST(RouletteTest, SearchOfAWheelBeyondTheSlotTable) {
  constexpr int BIG = LARGEST_SLOT_TABLE + 1000;
  //                          owner: 0  1  2       3       4       5            6
  const std::vector<int> wheel = {0, 0, 700000, 700000, 700001, LARGEST_SLOT_TABLE, BIG};
  struct Row {
    int Spin;
    int Owner;
  };
  const Row rows[] = {
      {1, 2},
      {699999, 2},
      {700000, 2},
      {700001, 4},
      {700002, 5},
      {LARGEST_SLOT_TABLE - 1, 5},
      {LARGEST_SLOT_TABLE, 5},
      {LARGEST_SLOT_TABLE + 1, 6},
      {BIG, 6},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(OwnerOfSpin(wheel, row.Spin), row.Owner) << "spin " << row.Spin;
  }
  // Every population size up to 40, each individual with slots of its own,
  // each spun on its first and its last slot.
  for (int population = 1; population <= 40; ++population) {
    std::vector<int> bounds(static_cast<std::size_t>(population));
    for (int r = 0; r < population; ++r) bounds[r] = (r + 1) * (BIG / population);
    for (int r = 0; r < population; ++r) {
      const int first = r == 0 ? 1 : bounds[r - 1] + 1;
      EXPECT_EQ(OwnerOfSpin(bounds, first), r) << population << " individuals, first slot";
      EXPECT_EQ(OwnerOfSpin(bounds, bounds[r]), r) << population << " individuals, last slot";
    }
  }
}

TEST(RouletteTest, OtherPopulationsAndWheels) {
  Settings small;
  small.Population = 40;
  small.WheelSlots = 1000;
  Settings large;
  large.WheelSlots = 2 * LARGEST_SLOT_TABLE;
  for (std::uint32_t seed = 1; seed <= 10; ++seed) {
    ExpectSelectionFor(DimensionsOf(small), seed);
    ExpectSelectionFor(DimensionsOf(large), seed);
  }
  Scratch<DefaultShape> scratch;
  Breeding breeding;
  SizeBreeding(DimensionsOf(large), breeding, scratch);
  EXPECT_TRUE(scratch.SlotOwners.empty()) << "a wheel beyond the slot table has no table";
}

}  // namespace
}  // namespace mux11
