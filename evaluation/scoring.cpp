// Scoring by masks and popcounts: a block's hits are the bits where the
// output equals the expected data input.
#include "evaluation/scoring.h"

#include <bit>

namespace mux11 {

CaseBits ExpectedOutputs(const FitnessCases& cases) noexcept {
  CaseBits expected;
  for (int k = 0; k < NUM_BLOCKS; ++k) {
    expected.Block[k] = cases.Input[NUM_ADDRESS_BITS + k].Block[k];
  }
  return expected;
}

int FitnessOf(const CaseBits& outputs, const CaseBits& expected) noexcept {
  int fitness = 0;
  for (int k = 0; k < NUM_BLOCKS; ++k) {
    const std::uint32_t hits = ~(outputs.Block[k] ^ expected.Block[k]) & BLOCK_CASE_MASK;
    fitness += hits == BLOCK_CASE_MASK ? PERFECT_BLOCK_SCORE : std::popcount(hits);
  }
  return fitness;
}

BestIndividual ScorePopulation(const std::array<CaseBits, POPULATION_SIZE>& outputs,
                               const std::array<bool, POPULATION_SIZE>& valid,
                               const FitnessCases& cases,
                               std::array<double, POPULATION_SIZE>& fitness) noexcept {
  const CaseBits expected = ExpectedOutputs(cases);
  BestIndividual best{0, 0};
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // An invalid individual's outputs would match every 0 it is compared
    // with; it scores 0 all the same.
    const int score = valid[i] ? FitnessOf(outputs[i], expected) : 0;
    fitness[i] = score;
    // Ties go to the later individual.
    if (score >= best.Fitness) best = {i, score};
  }
  return best;
}

}  // namespace mux11
