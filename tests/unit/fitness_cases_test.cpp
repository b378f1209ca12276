// The generation's fitness cases: the address bits fixed by the block, the
// data inputs drawn case by case.
#include "evaluation/fitness_cases.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/default_experiment.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

// Drawn over lanes full of ones, so any bit left unwritten shows.
template <class S>
FitnessCases<S> Draw(Generator& random, int casesPerBlock) {
  FitnessCases<S> cases;
  for (CaseBits<S>& input : cases.Input) input.Block.fill(0xFFFFFFFFu);
  std::vector<int> drawn(static_cast<std::size_t>(S::BLOCKS * casesPerBlock * S::DATA_INPUTS));
  DrawFitnessCases<S>(random, casesPerBlock, drawn, cases);
  return cases;
}

// Block m holds address m in every one of its cases, the first address bit
// the most significant.
template <class S>
void ExpectAddressBits(const FitnessCases<S>& cases, int casesPerBlock, const std::string& where) {
  const CasesView view = ViewOf(cases, casesPerBlock);
  for (int c = 0; c < S::BLOCKS * casesPerBlock; ++c) {
    const int block = c / casesPerBlock;
    for (int bit = 0; bit < S::ADDRESS_BITS; ++bit) {
      ASSERT_EQ(CaseValue(view, c, bit), (block >> (S::ADDRESS_BITS - 1 - bit)) & 1)
          << where << ", address bit " << bit << ", case " << c;
    }
  }
}

// Case by case, data input 1 to DATA_INPUTS within a case, one draw of 0..1
// each and no other draw.
template <class S>
void ExpectModelDraws(InstructionSet set, std::uint32_t seed, int casesPerBlock) {
  const std::string where =
      "seed " + std::to_string(seed) + ", " + std::to_string(casesPerBlock) + " cases per block";
  Generator random = SeededGenerator(seed, DrawKernelFor(set));
  Range(random, 1, 26, 0);
  test::ModelDraws model(random);
  const FitnessCases<S> cases = Draw<S>(random, casesPerBlock);
  const CasesView view = ViewOf(cases, casesPerBlock);
  for (int c = 0; c < S::BLOCKS * casesPerBlock; ++c) {
    for (int terminal = S::ADDRESS_BITS; terminal < S::TERMINALS; ++terminal) {
      ASSERT_EQ(CaseValue(view, c, terminal), model.Range(0, 1))
          << where << ", case " << c << ", data input " << terminal - S::ADDRESS_BITS + 1;
    }
  }
  EXPECT_EQ(random.State, model.State()) << where;
  EXPECT_EQ(random.Steps, model.Steps()) << where;
  ExpectAddressBits(cases, casesPerBlock, where);
}

// The bits of a lane above its cases are 0 in fitness cases.
template <class S>
void ExpectNothingAboveTheCases(const FitnessCases<S>& cases, int casesPerBlock) {
  for (int terminal = 0; terminal < S::TERMINALS; ++terminal) {
    for (int block = 0; block < S::BLOCKS; ++block) {
      EXPECT_EQ(cases.Input[terminal].Block[block] & ~BlockCaseMask(casesPerBlock), 0u)
          << casesPerBlock << " cases per block, terminal " << terminal << ", block " << block;
    }
  }
}

class FitnessCasesTest : public ::testing::TestWithParam<InstructionSet> {
 protected:
  void SetUp() override { MUX11_SKIP_UNLESS_RUNNABLE(GetParam()); }
};

// Block k holds address k in every one of its cases (a the most significant
// bit), whatever the generator's state.
TEST_P(FitnessCasesTest, AddressBitsFollowTheBlocks) {
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    Generator random = SeededGenerator(seed, DrawKernelFor(GetParam()));
    const FitnessCases<DefaultShape> cases = Draw<DefaultShape>(random, CASES_PER_BLOCK);
    const CasesView view = ViewOf(cases, CASES_PER_BLOCK);
    for (int c = 0; c < NUM_CASES; ++c) {
      const int block = c / CASES_PER_BLOCK;
      ASSERT_EQ(CaseValue(view, c, 0), (block >> 2) & 1) << "a, case " << c;
      ASSERT_EQ(CaseValue(view, c, 1), (block >> 1) & 1) << "b, case " << c;
      ASSERT_EQ(CaseValue(view, c, 2), block & 1) << "c, case " << c;
    }
  }
}

// Case by case, data input 1 to 8 within a case: 1280 draws of 0..1 and no
// other draw.
TEST_P(FitnessCasesTest, DataInputsAre1280DrawsInCaseOrder) {
  for (std::uint32_t seed : {1u, 20261213u}) {
    ExpectModelDraws<DefaultShape>(GetParam(), seed, CASES_PER_BLOCK);
  }
}

// A lane holds 20 cases; the 12 bits above them are 0 in fitness cases.
TEST_P(FitnessCasesTest, BitsAboveTheCasesAreZero) {
  Generator random = SeededGenerator(5, DrawKernelFor(GetParam()));
  ExpectNothingAboveTheCases(Draw<DefaultShape>(random, CASES_PER_BLOCK), CASES_PER_BLOCK);
}

// Other numbers of cases per block, up to a whole lane of 32.
TEST_P(FitnessCasesTest, OtherCaseCountsFillTheirLanes) {
  for (int casesPerBlock : {1, 7, 16, 31, 32}) {
    ExpectModelDraws<DefaultShape>(GetParam(), 77u, casesPerBlock);
    Generator random = SeededGenerator(6, DrawKernelFor(GetParam()));
    ExpectNothingAboveTheCases(Draw<DefaultShape>(random, casesPerBlock), casesPerBlock);
  }
}

// Problems of other sizes draw the same way, one draw per data input of
// every case: 2, 4 and 16 data inputs.
TEST_P(FitnessCasesTest, OtherProblemsDrawInCaseOrder) {
  for (int casesPerBlock : {5, 20, 32}) {
    ExpectModelDraws<Shape<1, 2>>(GetParam(), 9u, casesPerBlock);
    ExpectModelDraws<Shape<2, 2>>(GetParam(), 9u, casesPerBlock);
    ExpectModelDraws<Shape<4, 4>>(GetParam(), 9u, casesPerBlock);
    Generator random = SeededGenerator(10, DrawKernelFor(GetParam()));
    ExpectNothingAboveTheCases(Draw<Shape<2, 2>>(random, casesPerBlock), casesPerBlock);
    ExpectNothingAboveTheCases(Draw<Shape<4, 4>>(random, casesPerBlock), casesPerBlock);
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, FitnessCasesTest, ::testing::ValuesIn(test::ALL_INSTRUCTION_SETS),
                         test::InstructionSetName);

}  // namespace
}  // namespace mux11
