// The generation's fitness cases: the address bits fixed by the block, the
// data inputs drawn case by case.
#include "evaluation/fitness_cases.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

class FitnessCasesTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }

  // Drawn over a block full of ones, so any bit left unwritten shows.
  FitnessCases Draw(Generator& random) {
    FitnessCases cases;
    for (CaseBits& input : cases.Input) input.Block.fill(0xFFFFFFFFu);
    DrawFitnessCases(random, cases);
    return cases;
  }
};

// Block k holds address k in every one of its cases (a the most significant
// bit), whatever the generator's state.
TEST_P(FitnessCasesTest, AddressBitsFollowTheBlocks) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    Generator random = SeededGenerator(seed, DrawKernelFor(GetParam()));
    const FitnessCases cases = Draw(random);
    for (int c = 0; c < NUM_CASES; ++c) {
      const int block = c / CASES_PER_BLOCK;
      ASSERT_EQ(CaseValue(cases, c, 0), (block >> 2) & 1) << "a, case " << c;
      ASSERT_EQ(CaseValue(cases, c, 1), (block >> 1) & 1) << "b, case " << c;
      ASSERT_EQ(CaseValue(cases, c, 2), block & 1) << "c, case " << c;
    }
  }
}

// Case by case, data input 1 to 8 within a case: 1280 draws of 0..1 and no
// other draw.
TEST_P(FitnessCasesTest, DataInputsAre1280DrawsInCaseOrder) {
  for (std::uint32_t seed : {1u, 20261213u}) {
    Generator random = SeededGenerator(seed, DrawKernelFor(GetParam()));
    Range(random, 1, 26, 0);
    test::ModelDraws model(random);
    const FitnessCases cases = Draw(random);
    for (int c = 0; c < NUM_CASES; ++c) {
      for (int terminal = NUM_ADDRESS_BITS; terminal < NUM_TERMINALS; ++terminal) {
        ASSERT_EQ(CaseValue(cases, c, terminal), model.Range(0, 1))
            << "seed " << seed << ", case " << c << ", data input " << terminal - 2;
      }
    }
    EXPECT_EQ(random.State, model.State()) << "seed " << seed;
    EXPECT_EQ(random.Steps, model.Steps()) << "seed " << seed;
  }
}

// A lane holds 20 cases; the 12 bits above them are 0 in fitness cases.
TEST_P(FitnessCasesTest, BitsAboveTheCasesAreZero) {
  Generator random = SeededGenerator(5, DrawKernelFor(GetParam()));
  const FitnessCases cases = Draw(random);
  for (int terminal = 0; terminal < NUM_TERMINALS; ++terminal) {
    for (int block = 0; block < NUM_BLOCKS; ++block) {
      EXPECT_EQ(cases.Input[terminal].Block[block] & ~BLOCK_CASE_MASK, 0u)
          << "terminal " << terminal << ", block " << block;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FitnessCasesTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

}  // namespace
}  // namespace mux11
