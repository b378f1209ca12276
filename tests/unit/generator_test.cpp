// The generator and its bounded draws. Every later phase depends on drawing
// exactly the same raw values in the same order, so step counts and states
// are checked as closely as the values, on every kernel this processor runs.
#include "core/generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include "core/draw_kernels.h"
#include "core/kernels.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using test::ModelDraws;

// The plain step, not the library's, so a wrong constant shows.
TEST(GeneratorTest, FirstValuesAfterSeedingWithOne) {
  Generator random = SeededGenerator(1, DrawKernelFor(InstructionSet::Baseline));
  std::vector<int> values;
  for (int k = 0; k < 5; ++k) values.push_back(Next(random));
  EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(random.Steps, 5u);
  EXPECT_EQ(random.State, test::StateAfterSteps(1, 5));
}

TEST(GeneratorTest, SeedingSetsTheStateAndNoSteps) {
  const Generator random = SeededGenerator(123456789u, DrawKernelFor(InstructionSet::Avx512));
  EXPECT_EQ(random.State, 123456789u);
  EXPECT_EQ(random.Steps, 0u);
  EXPECT_EQ(random.Draw, DrawKernelFor(InstructionSet::Avx512));
  EXPECT_EQ(Generator{}.State, 1u) << "the state before seeding";
}

// A copy is a snapshot: drawing from one leaves the other where it was, and
// the copy replays the same values.
TEST(GeneratorTest, CopyIsASnapshot) {
  Generator original = SeededGenerator(2024, DrawKernelFor(InstructionSet::Baseline));
  Range(original, 1, 11, 0);
  const Generator saved = original;
  std::vector<int> first;
  for (int k = 0; k < 20; ++k) first.push_back(Range(original, 1, 6750, 0));
  Generator replay = saved;
  std::vector<int> second;
  for (int k = 0; k < 20; ++k) second.push_back(Range(replay, 1, 6750, 0));
  EXPECT_EQ(first, second);
  EXPECT_EQ(replay.State, original.State);
  EXPECT_EQ(replay.Steps, original.Steps);
  EXPECT_NE(saved.Steps, original.Steps);
}

// ---------------------------------------------------------------- known answers

struct KnownDraws {
  int Lo;
  int Hi;
  std::vector<int> Values;
  std::uint64_t RawSteps;
};

void PrintTo(const KnownDraws& draws, std::ostream* os) {
  *os << "Range(" << draws.Lo << ", " << draws.Hi << ") x " << draws.Values.size();
}

const std::vector<KnownDraws> KNOWN_DRAWS = {
    KnownDraws{1, 11, {5, 4, 2, 3, 11, 11, 6, 5, 6, 1}, 78},
    // 18467 leaves 8467 and 19169 leaves 9169: both rejected.
    KnownDraws{1, 6750, {41, 6334, 6500, 5724, 1478}, 7},
    KnownDraws{0, 1, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 47},
    // Every residue of 0..9 is accepted: one step per result.
    KnownDraws{0, 9, {1, 7, 4, 0, 9}, 5},
    // hi = 32768 takes the raw value unreduced.
    KnownDraws{0, 32768, {41, 18467, 6334, 26500, 19169}, 5},
    // 41 and 6334 are rejected: only unreduced values reach 10000.
    KnownDraws{10000, 32768, {18467, 26500}, 4},
};

class KnownDrawsTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

TEST_P(KnownDrawsTest, RangeCallsAfterSeedingWithOne) {
  for (const KnownDraws& known : KNOWN_DRAWS) {
    Generator random = SeededGenerator(1, DrawKernelFor(GetParam()));
    std::vector<int> values;
    int previous = 0;
    for (std::size_t k = 0; k < known.Values.size(); ++k) {
      previous = Range(random, known.Lo, known.Hi, previous);
      values.push_back(previous);
    }
    EXPECT_EQ(values, known.Values) << ::testing::PrintToString(known);
    EXPECT_EQ(random.Steps, known.RawSteps) << ::testing::PrintToString(known);
    EXPECT_EQ(random.State, test::StateAfterSteps(1, known.RawSteps))
        << ::testing::PrintToString(known);
  }
}

TEST_P(KnownDrawsTest, RangeManyAfterSeedingWithOne) {
  for (const KnownDraws& known : KNOWN_DRAWS) {
    Generator random = SeededGenerator(1, DrawKernelFor(GetParam()));
    std::vector<int> values(known.Values.size(), -1);
    RangeMany(random, known.Lo, known.Hi, 0, values);
    EXPECT_EQ(values, known.Values) << ::testing::PrintToString(known);
    EXPECT_EQ(random.Steps, known.RawSteps) << ::testing::PrintToString(known);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KnownDrawsTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

// --------------------------------------------------------- requests not drawn

struct Refused {
  int Lo;
  int Hi;
  const char* Why;
};

void PrintTo(const Refused& refused, std::ostream* os) {
  *os << refused.Why;
}

class RefusedRangeTest : public ::testing::TestWithParam<Refused> {};

// The fallback comes back untouched and the generator does not move.
TEST_P(RefusedRangeTest, ReturnsTheFallbackWithoutAStep) {
  for (InstructionSet set : test::RunnableInstructionSets()) {
    Generator random = SeededGenerator(77, DrawKernelFor(set));
    EXPECT_EQ(Range(random, GetParam().Lo, GetParam().Hi, 4321), 4321);
    EXPECT_EQ(Range(random, GetParam().Lo, GetParam().Hi, -5), -5);
    std::vector<int> many = {1, 2, 3};
    RangeMany(random, GetParam().Lo, GetParam().Hi, 99, many);
    EXPECT_EQ(many, (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(random.State, 77u);
    EXPECT_EQ(random.Steps, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefusedRangeTest,
                         ::testing::Values(Refused{1, 32769, "HiJustAbove32768"},
                                           Refused{0, 2147483647, "HiLargest"},
                                           Refused{5, 4, "LoAboveHi"}, Refused{0, -1, "HiNegative"},
                                           Refused{32768, 32768, "LoAboveEveryRawValue"}),
                         [](const ::testing::TestParamInfo<Refused>& info) {
                           return std::string(info.param.Why);
                         });

TEST(RangeManyTest, NoResultsTakeNoStep) {
  Generator random = SeededGenerator(5, DrawKernelFor(InstructionSet::Baseline));
  RangeMany(random, 1, 11, 0, std::span<int>());
  EXPECT_EQ(random.State, 5u);
  EXPECT_EQ(random.Steps, 0u);
}

// -------------------------------------------- every cut class against the model

struct DrawClass {
  InstructionSet Kernels;
  int Lo;
  int Hi;
};

void PrintTo(const DrawClass& draws, std::ostream* os) {
  *os << NameOf(draws.Kernels) << " [" << draws.Lo << ", " << draws.Hi << "]";
}

class DrawClassTest : public ::testing::TestWithParam<DrawClass> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam().Kernels); }
  int Lo() const { return GetParam().Lo; }
  int Hi() const { return GetParam().Hi; }
};

// The counts straddle the kernels' groups of 8, blocks of 16, strides of 32
// and 64, and the draws-ahead capacity.
TEST_P(DrawClassTest, RangeManyEqualsOneStepPerCandidate) {
  for (int count : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 64, 65, 250, 1280}) {
    for (std::uint32_t seed : {1u, 20261213u, 0xFFFFFFFFu}) {
      Generator random = SeededGenerator(seed, DrawKernelFor(GetParam().Kernels));
      Range(random, 0, 9, 0);  // starts from a state with steps already taken
      ModelDraws model(random);
      std::vector<int> many(count + 1, -7);
      RangeMany(random, Lo(), Hi(), 0, std::span<int>(many.data(), count));
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(many[k], model.Range(Lo(), Hi()))
            << count << " draws from " << seed << ", draw " << k;
      }
      EXPECT_EQ(many[count], -7) << "written past the last of " << count << " results";
      EXPECT_EQ(random.State, model.State()) << count << " draws from " << seed;
      EXPECT_EQ(random.Steps, model.Steps()) << count << " draws from " << seed;
    }
  }
}

TEST_P(DrawClassTest, RangeEqualsOneStepPerCandidate) {
  Generator random = SeededGenerator(31337, DrawKernelFor(GetParam().Kernels));
  ModelDraws model(random);
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(Range(random, Lo(), Hi(), 0), model.Range(Lo(), Hi())) << "draw " << k;
  }
  EXPECT_EQ(random.State, model.State());
  EXPECT_EQ(random.Steps, model.Steps());
}

// However many values were drawn ahead, finishing leaves the generator right
// after the last value taken, and the sequence goes on from there.
TEST_P(DrawClassTest, DrawsAheadLeaveTheGeneratorAfterTheLastValueTaken) {
  for (int taken : {0, 1, 2, 63, 64, 65, 128, 129, 300}) {
    Generator random = SeededGenerator(1000u + static_cast<std::uint32_t>(taken),
                                       DrawKernelFor(GetParam().Kernels));
    Range(random, 1, 11, 0);
    ModelDraws model(random);
    DrawsAhead ahead = StartDrawsAhead(random, Lo(), Hi());
    for (int k = 0; k < taken; ++k) {
      ASSERT_EQ(TakeDraw(ahead), model.Range(Lo(), Hi())) << "draw " << k << " of " << taken;
    }
    FinishDrawsAhead(ahead);
    EXPECT_EQ(random.State, model.State()) << taken << " values taken";
    EXPECT_EQ(random.Steps, model.Steps()) << taken << " values taken";
    EXPECT_EQ(Next(random), model.Next()) << taken << " values taken";
  }
}

// The reduction the rules pick for hi: the last one to four decimal digits.
Reduction CutForHi(int hi) {
  if (hi <= 9) return Reduction::Mod10;
  if (hi <= 99) return Reduction::Mod100;
  if (hi <= 999) return Reduction::Mod1000;
  if (hi <= 9999) return Reduction::Mod10000;
  return Reduction::Whole;
}

// A kernel asked for each value's state and steps gives, for every value,
// the state right after its step and the steps taken up to it, and writes
// none of its three arrays past the last value.
TEST_P(DrawClassTest, KernelGivesEachValuesStateAndSteps) {
  const DrawKernel kernel = DrawKernelFor(GetParam().Kernels);
  for (int count : {1, 7, 8, 9, 16, 17, 31, 32, 33, 64, 100}) {
    const std::uint32_t seed = 4242u + static_cast<std::uint32_t>(count);
    ModelDraws model(seed);
    std::vector<int> values(count + 1, -7);
    std::vector<std::uint32_t> states(count + 1, 7u);
    std::vector<std::uint32_t> steps(count + 1, 7u);
    const auto lo = static_cast<std::uint32_t>(Lo());
    const DrawRequest request{
        seed,  CutForHi(Hi()), lo,          static_cast<std::uint32_t>(Hi()) - lo, values.data(),
        count, states.data(),  steps.data()};
    const DrawOutcome outcome = kernel(request);
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(values[k], model.Range(Lo(), Hi())) << count << " draws, draw " << k;
      ASSERT_EQ(states[k], model.State()) << count << " draws, draw " << k;
      ASSERT_EQ(steps[k], model.Steps()) << count << " draws, draw " << k;
    }
    EXPECT_EQ(values[count], -7) << "a value written past the last of " << count;
    EXPECT_EQ(states[count], 7u) << "a state written past the last of " << count;
    EXPECT_EQ(steps[count], 7u) << "a step count written past the last of " << count;
    EXPECT_EQ(outcome.State, model.State()) << count << " draws";
    EXPECT_EQ(outcome.Steps, model.Steps()) << count << " draws";
  }
}

std::vector<DrawClass> DrawClasses() {
  // Every interval the experiment draws from, and the edges of each class.
  const std::vector<std::pair<int, int>> intervals = {
      {0, 1},    {0, 9},    {3, 7},       {0, 10},    {1, 11},    {0, 26},        {1, 26},
      {0, 99},   {0, 100},  {0, 249},     {0, 999},   {0, 1000},  {1, 2499},      {1, 2500},
      {1, 6750}, {0, 9999}, {9990, 9999}, {1, 10000}, {0, 32768}, {10000, 32768}, {30000, 32768}};
  std::vector<DrawClass> classes;
  for (InstructionSet set : test::ALL_INSTRUCTION_SETS) {
    for (const auto& [lo, hi] : intervals) classes.push_back({set, lo, hi});
  }
  return classes;
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DrawClassTest, ::testing::ValuesIn(DrawClasses()));

// The kernels compute remainders by multiplying; the constants must be
// exact for every raw value the generator can give.
TEST(DivisionByMultiplyTest, ExactForEveryRawValue) {
  for (const DivisionByMultiply& division :
       {DIVIDE_BY_10, DIVIDE_BY_100, DIVIDE_BY_1000, DIVIDE_BY_10000}) {
    for (std::uint32_t raw = 0; raw <= RAW_VALUE_MASK; ++raw) {
      ASSERT_EQ((raw * division.Multiplier) >> division.Shift, raw / division.Divisor)
          << raw << " / " << division.Divisor;
    }
  }
}

// ---------------------------------------------------------------- kernel choice

// Each instruction set draws with its own kernel: a processor with AVX2 but
// no AVX-512 no longer falls back to the SSE2 one.
TEST(DrawKernelForTest, EachInstructionSetHasItsKernel) {
  EXPECT_EQ(DrawKernelFor(InstructionSet::Baseline), DrawPortable);
  EXPECT_EQ(DrawKernelFor(InstructionSet::Avx2), DrawAvx2);
  EXPECT_EQ(DrawKernelFor(InstructionSet::Avx512), DrawAvx512);
}

struct Setting {
  std::string_view Text;
  std::optional<InstructionSet> Kernels;  // nullopt: not a setting
};

TEST(KernelsForSettingTest, NamesTheKernelsOrRefuses) {
  const std::vector<Setting> settings = {
      {"", WidestInstructionSet()}, {"portable", InstructionSet::Baseline},
      {"Portable", std::nullopt},   {"fast", std::nullopt},
      {" portable", std::nullopt},
  };
  for (const Setting& setting : settings) {
    EXPECT_EQ(KernelsForSetting(setting.Text), setting.Kernels) << '"' << setting.Text << '"';
  }
}

TEST(KernelsForSettingTest, WidestIsRunnableAndNamed) {
  EXPECT_TRUE(ProcessorRuns(WidestInstructionSet()));
  EXPECT_TRUE(ProcessorRuns(InstructionSet::Baseline));
  EXPECT_EQ(NameOf(InstructionSet::Baseline), "portable");
  EXPECT_EQ(NameOf(InstructionSet::Avx2), "avx2");
  EXPECT_EQ(NameOf(InstructionSet::Avx512), "avx512");
}

}  // namespace
}  // namespace mux11
