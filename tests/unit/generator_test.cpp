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

constexpr std::int64_t RAW_VALUES = 32768;           // 0..32767
constexpr std::int64_t TWO_RAW_VALUES = 1073741824;  // 2^30: r1 x 32768 + r2

/*
 * The draw rules step by step on the plain model: exact draws up to hi =
 * 32768 by the model's cascade; uniform draws of up to 32768 values by one
 * raw value r, accepted below 32768 - 32768 mod n, giving lo + r mod n;
 * anything else by two raw values v = r1 x 32768 + r2, accepted below
 * 2^30 - 2^30 mod n, giving lo + v mod n (n = hi - lo + 1).
 */
int ModelRange(ModelDraws& model, DrawMode mode, int lo, int hi) {
  const std::int64_t count = std::int64_t{hi} - lo + 1;
  if (mode == DrawMode::Exact && hi <= RAW_VALUES) return model.Range(lo, hi);
  if (mode == DrawMode::Uniform && count <= RAW_VALUES) {
    for (;;) {
      const std::int64_t r = model.Next();
      if (r < RAW_VALUES - RAW_VALUES % count) return static_cast<int>(lo + r % count);
    }
  }
  for (;;) {
    const std::int64_t first = model.Next();
    const std::int64_t second = model.Next();
    const std::int64_t v = first * RAW_VALUES + second;
    if (v < TWO_RAW_VALUES - TWO_RAW_VALUES % count) return static_cast<int>(lo + v % count);
  }
}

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
  EXPECT_EQ(random.Mode, DrawMode::Exact);
  EXPECT_EQ(Generator{}.State, 1u) << "the state before seeding";
  EXPECT_EQ(Generator{}.Mode, DrawMode::Exact);
  const Generator uniform =
      SeededGenerator(42u, DrawKernelFor(InstructionSet::Baseline), DrawMode::Uniform);
  EXPECT_EQ(uniform.State, 42u);
  EXPECT_EQ(uniform.Steps, 0u);
  EXPECT_EQ(uniform.Mode, DrawMode::Uniform);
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
  DrawMode Mode = DrawMode::Exact;
};

void PrintTo(const KnownDraws& draws, std::ostream* os) {
  *os << (draws.Mode == DrawMode::Uniform ? "uniform " : "") << "Range(" << draws.Lo << ", "
      << draws.Hi << ") x " << draws.Values.size();
}

// The first raw values after seeding with 1 are 41, 18467, 6334, 26500,
// 19169, 15724, 11478, 29358, 26962, 24464, 5705, 28145.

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
    // Above 32768 a candidate is two raw values: 41 x 32768 + 18467 =
    // 1361955, below 2^30 - 2^30 mod 32769 = 2^30 - 1, and 1 + 1361955 mod
    // 32769 = 18427; then 6334 x 32768 + 26500 = 207579012 gives 20167.
    KnownDraws{1, 32769, {18427, 20167, 29325, 17881, 30272}, 10},
    // 2^29 + 1 values accept candidates below 2^29 + 1 only: 19169 x 32768 +
    // 15724 is thrown away, two steps lost; so are two more pairs.
    KnownDraws{0, 536870912, {1361955, 207579012, 376140462, 186969585, 326402539}, 16},
    // 2^30 values accept every candidate as it is.
    KnownDraws{0, 1073741823, {1361955, 207579012, 628145516, 376140462}, 8},
    KnownDraws{100000, 100009, {100005, 100002, 100006, 100002, 100000}, 10},
    // Uniform: one raw value r below 32768 - 32768 mod n, lo + r mod n. For
    // 1..11 the limit is 32758: 41 gives 1 + 41 mod 11 = 9.
    KnownDraws{1, 11, {9, 10, 10, 2, 8, 6, 6, 11, 2, 1}, 10, DrawMode::Uniform},
    // For 20000 values the limit is 20000: 26500 is thrown away.
    KnownDraws{0, 19999, {41, 18467, 6334, 19169, 15724}, 6, DrawMode::Uniform},
    KnownDraws{0, 1, {1, 1, 0, 0, 1, 0, 0, 0, 0, 0}, 10, DrawMode::Uniform},
    KnownDraws{0, 9, {1, 7, 4, 0, 9}, 5, DrawMode::Uniform},
    KnownDraws{1, 6750, {42, 4968, 6335, 6251, 5670}, 5, DrawMode::Uniform},
    // One value is drawable even above every raw value, at one step a draw.
    KnownDraws{32768, 32768, {32768, 32768, 32768}, 3, DrawMode::Uniform},
    // 32769 values need two raw values in uniform mode too.
    KnownDraws{1, 32769, {18427, 20167, 29325, 17881, 30272}, 10, DrawMode::Uniform},
};

class KnownDrawsTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

TEST_P(KnownDrawsTest, RangeCallsAfterSeedingWithOne) {
  for (const KnownDraws& known : KNOWN_DRAWS) {
    Generator random = SeededGenerator(1, DrawKernelFor(GetParam()), known.Mode);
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
    Generator random = SeededGenerator(1, DrawKernelFor(GetParam()), known.Mode);
    std::vector<int> values(known.Values.size(), -1);
    RangeMany(random, known.Lo, known.Hi, 0, values);
    EXPECT_EQ(values, known.Values) << ::testing::PrintToString(known);
    EXPECT_EQ(random.Steps, known.RawSteps) << ::testing::PrintToString(known);
  }
}

// The known answers are those of the rules, worked on the plain model.
TEST_P(KnownDrawsTest, KnownAnswersFollowTheModel) {
  for (const KnownDraws& known : KNOWN_DRAWS) {
    ModelDraws model(1);
    std::vector<int> values;
    for (std::size_t k = 0; k < known.Values.size(); ++k) {
      values.push_back(ModelRange(model, known.Mode, known.Lo, known.Hi));
    }
    EXPECT_EQ(values, known.Values) << ::testing::PrintToString(known);
    EXPECT_EQ(model.Steps(), known.RawSteps) << ::testing::PrintToString(known);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, KnownDrawsTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

// --------------------------------------------------------- requests not drawn

struct Refused {
  int Lo;
  int Hi;
  const char* Why;
  bool UniformToo;  // refused by uniform draws as well
};

void PrintTo(const Refused& refused, std::ostream* os) {
  *os << refused.Why;
}

class RefusedRangeTest : public ::testing::TestWithParam<Refused> {};

// The fallback comes back untouched and the generator does not move.
TEST_P(RefusedRangeTest, ReturnsTheFallbackWithoutAStep) {
  for (InstructionSet set : test::RunnableInstructionSets()) {
    for (DrawMode mode : {DrawMode::Exact, DrawMode::Uniform}) {
      if (mode == DrawMode::Uniform && !GetParam().UniformToo) continue;
      const char* modeName = mode == DrawMode::Uniform ? "uniform" : "exact";
      Generator random = SeededGenerator(77, DrawKernelFor(set), mode);
      EXPECT_EQ(Range(random, GetParam().Lo, GetParam().Hi, 4321), 4321) << modeName;
      EXPECT_EQ(Range(random, GetParam().Lo, GetParam().Hi, -5), -5) << modeName;
      std::vector<int> many = {1, 2, 3};
      RangeMany(random, GetParam().Lo, GetParam().Hi, 99, many);
      EXPECT_EQ(many, (std::vector<int>{99, 99, 99})) << modeName;
      EXPECT_EQ(random.State, 77u) << modeName;
      EXPECT_EQ(random.Steps, 0u) << modeName;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefusedRangeTest,
                         ::testing::Values(
                             // More values than two raw values make: 2^31 and 2^30 + 1.
                             Refused{0, 2147483647, "HiLargest", true},
                             Refused{0, 1073741824, "OneValueMoreThanTwoRawValuesHold", true},
                             Refused{5, 4, "LoAboveHi", true}, Refused{0, -1, "HiNegative", true},
                             // Uniform draws reach it: see the known answers.
                             Refused{32768, 32768, "LoAboveEveryRawValue", false}),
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
  DrawMode Mode;
};

void PrintTo(const DrawClass& draws, std::ostream* os) {
  *os << NameOf(draws.Kernels) << (draws.Mode == DrawMode::Uniform ? " uniform" : "") << " ["
      << draws.Lo << ", " << draws.Hi << "]";
}

class DrawClassTest : public ::testing::TestWithParam<DrawClass> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam().Kernels); }
  int Lo() const { return GetParam().Lo; }
  int Hi() const { return GetParam().Hi; }
  Generator Seeded(std::uint32_t seed) const {
    return SeededGenerator(seed, DrawKernelFor(GetParam().Kernels), GetParam().Mode);
  }
  int Model(ModelDraws& model) const { return ModelRange(model, GetParam().Mode, Lo(), Hi()); }
};

// The counts straddle the kernels' groups of 8, blocks of 16, strides of 32
// and 64, and the draws-ahead capacity.
TEST_P(DrawClassTest, RangeManyEqualsOneStepPerCandidate) {
  for (int count : {1, 2, 7, 8, 9, 15, 16, 17, 23, 24, 25, 31, 32, 33, 64, 65, 250, 1280}) {
    for (std::uint32_t seed : {1u, 20261213u, 0xFFFFFFFFu}) {
      Generator random = Seeded(seed);
      Range(random, 0, 9, 0);  // starts from a state with steps already taken
      ModelDraws model(random);
      std::vector<int> many(count + 1, -7);
      RangeMany(random, Lo(), Hi(), 0, std::span<int>(many.data(), count));
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(many[k], Model(model)) << count << " draws from " << seed << ", draw " << k;
      }
      EXPECT_EQ(many[count], -7) << "written past the last of " << count << " results";
      EXPECT_EQ(random.State, model.State()) << count << " draws from " << seed;
      EXPECT_EQ(random.Steps, model.Steps()) << count << " draws from " << seed;
    }
  }
}

TEST_P(DrawClassTest, RangeEqualsOneStepPerCandidate) {
  Generator random = Seeded(31337);
  ModelDraws model(random);
  for (int k = 0; k < 300; ++k) {
    ASSERT_EQ(Range(random, Lo(), Hi(), 0), Model(model)) << "draw " << k;
  }
  EXPECT_EQ(random.State, model.State());
  EXPECT_EQ(random.Steps, model.Steps());
}

// The reduction the rules pick for hi: the last one to four decimal digits.
Reduction CutForHi(int hi) {
  if (hi <= 9) return Reduction::Mod10;
  if (hi <= 99) return Reduction::Mod100;
  if (hi <= 999) return Reduction::Mod1000;
  if (hi <= 9999) return Reduction::Mod10000;
  return Reduction::Whole;
}

// A kernel gives every value the one-by-one draws give, stops the generator
// right after the last one's step, and writes nothing past the last value.
class KernelDrawTest : public DrawClassTest {};

TEST_P(KernelDrawTest, KernelStopsRightAfterTheLastValue) {
  const DrawKernel kernel = DrawKernelFor(GetParam().Kernels);
  for (int count : {1, 7, 8, 9, 16, 17, 31, 32, 33, 64, 100}) {
    const std::uint32_t seed = 4242u + static_cast<std::uint32_t>(count);
    ModelDraws model(seed);
    std::vector<int> values(count + 1, -7);
    const auto lo = static_cast<std::uint32_t>(Lo());
    const DrawRequest request{
        seed, CutForHi(Hi()), lo, static_cast<std::uint32_t>(Hi()) - lo, values.data(), count};
    const DrawOutcome outcome = kernel(request);
    for (int k = 0; k < count; ++k) {
      ASSERT_EQ(values[k], model.Range(Lo(), Hi())) << count << " draws, draw " << k;
    }
    EXPECT_EQ(values[count], -7) << "a value written past the last of " << count;
    EXPECT_EQ(outcome.State, model.State()) << count << " draws";
    EXPECT_EQ(outcome.Steps, model.Steps()) << count << " draws";
  }
}

std::vector<DrawClass> DrawClasses() {
  // Every interval the experiment draws from, and the edges of each class;
  // then intervals of two raw values per candidate.
  const std::vector<std::pair<int, int>> exact = {
      {0, 1},         {0, 9},         {3, 7},         {0, 10},    {1, 11},        {0, 26},
      {1, 26},        {0, 99},        {0, 100},       {0, 249},   {0, 999},       {0, 1000},
      {1, 2499},      {1, 2500},      {1, 6750},      {0, 9999},  {9990, 9999},   {1, 10000},
      {0, 32768},     {10000, 32768}, {30000, 32768}, {1, 32769}, {32768, 32777}, {1, 2160000},
      {0, 536870912}, {0, 1073741823}};
  // One raw value up to 32768 values, whatever the bounds, then two.
  const std::vector<std::pair<int, int>> uniform = {
      {0, 1},     {1, 11},    {0, 249},       {1, 2500},  {1, 6750},    {0, 19999},
      {5, 32772}, {0, 32767}, {32768, 32768}, {0, 32768}, {1, 2160000}, {0, 536870912}};
  std::vector<DrawClass> classes;
  for (InstructionSet set : test::ALL_INSTRUCTION_SETS) {
    for (const auto& [lo, hi] : exact) classes.push_back({set, lo, hi, DrawMode::Exact});
    for (const auto& [lo, hi] : uniform) classes.push_back({set, lo, hi, DrawMode::Uniform});
  }
  return classes;
}

INSTANTIATE_TEST_SUITE_P(EveryClass, DrawClassTest, ::testing::ValuesIn(DrawClasses()));

// The kernels cut raw values to their last digits: exact draws up to 32768
// only. The other forms are drawn one candidate at a time, beside them.
std::vector<DrawClass> KernelClasses() {
  std::vector<DrawClass> classes = DrawClasses();
  std::erase_if(classes, [](const DrawClass& draws) {
    return draws.Mode != DrawMode::Exact || draws.Hi > LARGEST_DRAWABLE_HI;
  });
  return classes;
}

INSTANTIATE_TEST_SUITE_P(EveryCut, KernelDrawTest, ::testing::ValuesIn(KernelClasses()));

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
