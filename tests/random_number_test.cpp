// The generator and its bounded draws. Every later phase depends on drawing
// exactly the same raw values in the same order, so the counts of raw steps
// are checked as closely as the values.
#include "genome/random_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "genome/draw_kernels.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;

// The state after seeding with `seed` and taking `steps` plain steps.
std::uint32_t StateAfterSteps(std::uint32_t seed, int steps) {
  RandomNumber::Seed(seed);
  RandomNumber random;
  for (int k = 0; k < steps; ++k) random.Next();
  return RandomNumber::State();
}

TEST(RandomNumberTest, FirstValuesAfterSeedingWithOne) {
  RandomNumber::Seed(1);
  RandomNumber random;
  const std::uint64_t before = RandomNumber::StepsTaken();
  std::vector<int> values;
  for (int k = 0; k < 5; ++k) values.push_back(random.Next());
  EXPECT_EQ(values, (std::vector<int>{41, 18467, 6334, 26500, 19169}));
  EXPECT_EQ(RandomNumber::StepsTaken() - before, 5u);
}

TEST(RandomNumberTest, SeedSetsTheStateItself) {
  RandomNumber::Seed(123456789u);
  EXPECT_EQ(RandomNumber::State(), 123456789u);
  RandomNumber random;
  random.Next();
  EXPECT_EQ(RandomNumber::State(), 123456789u * 214013u + 2531011u);
}

TEST(RandomNumberTest, ObjectsShareOneSequence) {
  RandomNumber::Seed(1);
  RandomNumber first;
  RandomNumber second;
  EXPECT_EQ(first.Next(), 41);
  EXPECT_EQ(second.Next(), 18467);
  RandomNumber copy = first;
  EXPECT_EQ(copy.Next(), 6334);
}

struct KnownDraws {
  int Lo;
  int Hi;
  std::vector<int> Values;
  int RawSteps;
};

void PrintTo(const KnownDraws& draws, std::ostream* os) {
  *os << "Range(" << draws.Lo << ", " << draws.Hi << ") x " << draws.Values.size();
}

class KnownDrawsTest : public ::testing::TestWithParam<KnownDraws> {};

TEST_P(KnownDrawsTest, ValuesAndRawStepsAfterSeedingWithOne) {
  const KnownDraws& known = GetParam();
  RandomNumber::Seed(1);
  RandomNumber random;
  const std::uint64_t before = RandomNumber::StepsTaken();
  std::vector<int> values;
  int previous = 0;
  for (std::size_t k = 0; k < known.Values.size(); ++k) {
    previous = random.Range(known.Lo, known.Hi, previous);
    values.push_back(previous);
  }
  EXPECT_EQ(values, known.Values);
  EXPECT_EQ(RandomNumber::StepsTaken() - before, static_cast<std::uint64_t>(known.RawSteps));
  const std::uint32_t after = RandomNumber::State();
  EXPECT_EQ(after, StateAfterSteps(1, known.RawSteps));
}

INSTANTIATE_TEST_SUITE_P(
    SeedOne, KnownDrawsTest,
    ::testing::Values(KnownDraws{1, 11, {5, 4, 2, 3, 11, 11, 6, 5, 6, 1}, 78},
                      // 18467 leaves 8467 and 19169 leaves 9169: both rejected.
                      KnownDraws{1, 6750, {41, 6334, 6500, 5724, 1478}, 7},
                      KnownDraws{0, 1, {1, 0, 1, 1, 1, 1, 1, 1, 1, 1}, 47},
                      // Every residue of 0..9 is accepted: one step per result.
                      KnownDraws{0, 9, {1, 7, 4, 0, 9}, 5},
                      // The raw value itself, without any reduction.
                      KnownDraws{0, 32768, {41, 18467, 6334, 26500, 19169}, 5}));

TEST(RandomNumberTest, HiOf32768KeepsTheRawValue) {
  RandomNumber::Seed(1);
  RandomNumber random;
  // 41 is below 10000: only a raw value as large as 18467 tells whether it
  // was reduced.
  EXPECT_EQ(random.Range(10000, 32768, 0), 18467);
  EXPECT_EQ(random.Range(10000, 32768, 0), 26500);
  EXPECT_EQ(RandomNumber::State(), StateAfterSteps(1, 4));
}

struct Refused {
  int Lo;
  int Hi;
};

void PrintTo(const Refused& refused, std::ostream* os) {
  *os << "Range(" << refused.Lo << ", " << refused.Hi << ")";
}

class RefusedRangeTest : public ::testing::TestWithParam<Refused> {};

// Above 32768 no draw is made, and intervals the reduction can never reach
// would otherwise reject for ever; both hand back the fallback untouched.
TEST_P(RefusedRangeTest, ReturnsFallbackWithoutAStep) {
  RandomNumber::Seed(77);
  RandomNumber random;
  const std::uint64_t before = RandomNumber::StepsTaken();
  EXPECT_EQ(random.Range(GetParam().Lo, GetParam().Hi, 4321), 4321);
  EXPECT_EQ(random.Range(GetParam().Lo, GetParam().Hi, -5), -5);
  EXPECT_EQ(RandomNumber::StepsTaken(), before);
  EXPECT_EQ(RandomNumber::State(), 77u);

  int results[3] = {1, 2, 3};
  random.RangeMany(GetParam().Lo, GetParam().Hi, 99, results, 3);
  EXPECT_EQ(results[0], 99);
  EXPECT_EQ(results[1], 99);
  EXPECT_EQ(results[2], 99);
  EXPECT_EQ(RandomNumber::State(), 77u);
}

INSTANTIATE_TEST_SUITE_P(Intervals, RefusedRangeTest,
                         ::testing::Values(Refused{1, 32769}, Refused{0, 40000},
                                           Refused{1, 2147483647}, Refused{5, 4}, Refused{11, 1},
                                           Refused{-3, -1}, Refused{0, -1}, Refused{32768, 32768},
                                           Refused{40000, 32768}));

// The library draws ahead in blocks; whatever the class, the count or the
// starting state, it must agree with one plain step per candidate.
struct DrawClass {
  int Lo;
  int Hi;
};

void PrintTo(const DrawClass& draws, std::ostream* os) {
  *os << "[" << draws.Lo << ", " << draws.Hi << "]";
}

class DrawClassTest : public ::testing::TestWithParam<DrawClass> {};

TEST_P(DrawClassTest, RangeFollowsTheCascadeAndRejection) {
  for (std::uint32_t seed : {1u, 2u, 20261213u, 0xFFFFFFFFu}) {
    RandomNumber::Seed(seed);
    ModelDraws model;
    RandomNumber random;
    const std::uint64_t before = RandomNumber::StepsTaken();
    for (int k = 0; k < 300; ++k) {
      const int expected = model.Range(GetParam().Lo, GetParam().Hi, 0);
      ASSERT_EQ(random.Range(GetParam().Lo, GetParam().Hi, 0), expected) << "draw " << k;
    }
    EXPECT_EQ(RandomNumber::State(), model.State());
    EXPECT_EQ(RandomNumber::StepsTaken() - before, model.Steps());
  }
}

TEST_P(DrawClassTest, RangeManyEqualsSuccessiveRangeCalls) {
  for (int count : {1, 2, 15, 16, 17, 31, 33, 250, 1280}) {
    RandomNumber::Seed(static_cast<std::uint32_t>(count) * 7919u);
    RandomNumber random;
    std::vector<int> one(count);
    int previous = 0;
    for (int& value : one) value = previous = random.Range(GetParam().Lo, GetParam().Hi, previous);
    const std::uint32_t stateAfterSingles = RandomNumber::State();

    RandomNumber::Seed(static_cast<std::uint32_t>(count) * 7919u);
    const std::uint64_t before = RandomNumber::StepsTaken();
    ModelDraws model;
    std::vector<int> many(count + 1, -7);
    random.RangeMany(GetParam().Lo, GetParam().Hi, 0, many.data(), count);
    for (int k = 0; k < count; ++k) model.Range(GetParam().Lo, GetParam().Hi, 0);

    EXPECT_EQ(std::vector<int>(many.begin(), many.end() - 1), one) << count << " draws";
    EXPECT_EQ(many.back(), -7) << "written past the last of " << count << " results";
    EXPECT_EQ(RandomNumber::State(), stateAfterSingles) << count << " draws";
    EXPECT_EQ(RandomNumber::StepsTaken() - before, model.Steps()) << count << " draws";
  }
}

INSTANTIATE_TEST_SUITE_P(
    EveryClass, DrawClassTest,
    // Besides every interval the experiment uses, the edges of each class.
    ::testing::Values(DrawClass{0, 1}, DrawClass{0, 9}, DrawClass{3, 7}, DrawClass{0, 10},
                      DrawClass{0, 99}, DrawClass{0, 100}, DrawClass{0, 999}, DrawClass{0, 1000},
                      DrawClass{0, 9999}, DrawClass{1, 11}, DrawClass{1, 26}, DrawClass{0, 26},
                      DrawClass{0, 249}, DrawClass{1, 2499}, DrawClass{1, 2500}, DrawClass{1, 6750},
                      DrawClass{9990, 9999}, DrawClass{1, 10000}, DrawClass{10000, 32768},
                      DrawClass{0, 32768}, DrawClass{30000, 32768}));

// Draws taken through a block drawn ahead are the same calls of Range, and
// ending the block leaves the generator after the last draw taken, however
// many were drawn ahead.
TEST_P(DrawClassTest, DrawsAheadLeaveTheGeneratorAfterTheLastDrawTaken) {
  for (int taken : {0, 1, 2, 63, 64, 65, 128, 129, 300}) {
    RandomNumber::Seed(static_cast<std::uint32_t>(taken) + 1000u);
    ModelDraws model;
    const std::uint64_t before = RandomNumber::StepsTaken();
    RandomNumber random;
    DrawsAhead ahead;
    random.BeginDrawsAhead(ahead, GetParam().Lo, GetParam().Hi);
    for (int k = 0; k < taken; ++k) {
      ASSERT_EQ(random.TakeDraw(ahead), model.Range(GetParam().Lo, GetParam().Hi, 0))
          << "draw " << k << " of " << taken;
    }
    random.EndDrawsAhead(ahead);
    EXPECT_EQ(RandomNumber::State(), model.State()) << taken << " draws taken";
    EXPECT_EQ(RandomNumber::StepsTaken() - before, model.Steps()) << taken << " draws taken";
    // The sequence goes on from there.
    EXPECT_EQ(random.Next(), model.Next()) << taken << " draws taken";
  }
}

TEST(RandomNumberTest, RangeManyOfNothingTakesNoStep) {
  RandomNumber::Seed(5);
  RandomNumber random;
  int untouched = 8;
  random.RangeMany(1, 11, 0, &untouched, 0);
  EXPECT_EQ(untouched, 8);
  EXPECT_EQ(RandomNumber::State(), 5u);
}

// A lower bound below 0 cannot be produced by a remainder; such a request
// still ends and stays inside its interval.
TEST(RandomNumberTest, NegativeLowerBoundStillEnds) {
  RandomNumber::Seed(1);
  RandomNumber random;
  for (int k = 0; k < 50; ++k) {
    const int value = random.Range(-10, 5, 0);
    EXPECT_GE(value, 0);
    EXPECT_LE(value, 5);
  }
}

// ------------------------------------------------------------- draw kernels

// Both kernels behind RangeMany, whichever the processor would pick: the same
// results, the same end state and step count, and for every result the state
// and step count right after it.
enum class DrawKernel { Portable, Avx512 };

void PrintTo(DrawKernel kernel, std::ostream* os) {
  *os << (kernel == DrawKernel::Portable ? "portable" : "AVX-512");
}

struct KernelCase {
  DrawKernel Kernel;
  Reduction Cut;
  int Lo;
  int Hi;
};

void PrintTo(const KernelCase& kernel, std::ostream* os) {
  PrintTo(kernel.Kernel, os);
  *os << " [" << kernel.Lo << ", " << kernel.Hi << "]";
}

class DrawKernelTest : public ::testing::TestWithParam<KernelCase> {
 protected:
  void SetUp() override {
    if (GetParam().Kernel == DrawKernel::Avx512 && !ProcessorRunsAvx512Draws()) {
      GTEST_SKIP() << "no AVX-512 draws on this processor";
    }
  }

  DrawOutcome Run(const DrawRequest& request) {
    return GetParam().Kernel == DrawKernel::Portable ? DrawPortable(request) : DrawAvx512(request);
  }
};

TEST_P(DrawKernelTest, EqualsOneStepPerCandidate) {
  const KernelCase& kernel = GetParam();
  for (int count : {1, 7, 16, 17, 64, 333}) {
    for (std::uint32_t seed : {1u, 0x9E3779B9u}) {
      ModelDraws model(seed);
      std::vector<int> results(count + 1, -7);
      std::vector<std::uint32_t> states(count);
      std::vector<std::uint64_t> steps(count);
      const DrawRequest request{seed,
                                kernel.Cut,
                                static_cast<std::uint32_t>(kernel.Lo),
                                static_cast<std::uint32_t>(kernel.Hi - kernel.Lo),
                                results.data(),
                                count,
                                states.data(),
                                steps.data()};
      const DrawOutcome outcome = Run(request);
      for (int k = 0; k < count; ++k) {
        ASSERT_EQ(results[k], model.Range(kernel.Lo, kernel.Hi, 0))
            << count << " draws from " << seed << ", draw " << k;
        ASSERT_EQ(states[k], model.State()) << count << " draws from " << seed << ", draw " << k;
        ASSERT_EQ(steps[k], model.Steps()) << count << " draws from " << seed << ", draw " << k;
      }
      EXPECT_EQ(results[count], -7) << "written past the last of " << count << " results";
      EXPECT_EQ(outcome.State, model.State());
      EXPECT_EQ(outcome.Steps, model.Steps());

      // Without the per-result records.
      ModelDraws again(seed);
      for (int k = 0; k < count; ++k) again.Range(kernel.Lo, kernel.Hi, 0);
      const DrawRequest plain{seed,
                              kernel.Cut,
                              static_cast<std::uint32_t>(kernel.Lo),
                              static_cast<std::uint32_t>(kernel.Hi - kernel.Lo),
                              results.data(),
                              count,
                              nullptr,
                              nullptr};
      const DrawOutcome plainOutcome = Run(plain);
      EXPECT_EQ(plainOutcome.State, again.State());
      EXPECT_EQ(plainOutcome.Steps, again.Steps());
    }
  }
}

std::vector<KernelCase> KernelCases() {
  std::vector<KernelCase> cases;
  for (DrawKernel kernel : {DrawKernel::Portable, DrawKernel::Avx512}) {
    cases.push_back({kernel, Reduction::Mod10, 0, 1});
    cases.push_back({kernel, Reduction::Mod10, 0, 9});
    cases.push_back({kernel, Reduction::Mod100, 1, 11});
    cases.push_back({kernel, Reduction::Mod100, 0, 99});
    cases.push_back({kernel, Reduction::Mod1000, 0, 249});
    cases.push_back({kernel, Reduction::Mod1000, 0, 999});
    cases.push_back({kernel, Reduction::Mod10000, 1, 6750});
    cases.push_back({kernel, Reduction::Mod10000, 0, 9999});
    cases.push_back({kernel, Reduction::Whole, 0, 32768});
    cases.push_back({kernel, Reduction::Whole, 20000, 32768});
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, DrawKernelTest, ::testing::ValuesIn(KernelCases()));

// The remainders are computed by multiplying; they must be exact for every
// raw value the generator can give.
TEST(DivisionByMultiplyTest, ExactForEveryRawValue) {
  for (const DivisionByMultiply& division :
       {DIVIDE_BY_10, DIVIDE_BY_100, DIVIDE_BY_1000, DIVIDE_BY_10000}) {
    for (std::uint32_t raw = 0; raw <= 32767; ++raw) {
      ASSERT_EQ((raw * division.Multiplier) >> division.Shift, raw / division.Divisor)
          << raw << " / " << division.Divisor;
    }
  }
}

}  // namespace
}  // namespace mux11
