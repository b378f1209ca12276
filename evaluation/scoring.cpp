// Scoring by masks and bit counts: a block's hits are the bits where the
// output equals the expected data input.
#include "evaluation/scoring.h"

#include <cstdint>
#include <cstring>

namespace mux11 {

CaseBits ExpectedOutputs(const FitnessCases& cases) noexcept {
  CaseBits expected;
  for (int k = 0; k < NUM_BLOCKS; ++k) {
    expected.Block[k] = cases.Input[NUM_ADDRESS_BITS + k].Block[k];
  }
  return expected;
}

// Four blocks at a time in 128-bit vectors, which every x86-64 processor
// has; the hits are counted by halving sums, as the baseline has no popcount
// instruction.
typedef std::uint32_t Blocks4 __attribute__((vector_size(16)));
constexpr int BLOCKS_PER_VECTOR = sizeof(Blocks4) / sizeof(std::uint32_t);

inline Blocks4 CountBits(Blocks4 bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
  return (bits * 0x01010101u) >> 24;
}

int FitnessOf(const CaseBits& outputs, const CaseBits& expected) noexcept {
  Blocks4 scores{};
  for (int k = 0; k < NUM_BLOCKS; k += BLOCKS_PER_VECTOR) {
    Blocks4 output;
    Blocks4 wanted;
    std::memcpy(&output, &outputs.Block[k], sizeof output);
    std::memcpy(&wanted, &expected.Block[k], sizeof wanted);
    const Blocks4 hits = ~(output ^ wanted) & BLOCK_CASE_MASK;
    const auto perfect = reinterpret_cast<Blocks4>(hits == BLOCK_CASE_MASK);
    scores +=
        (perfect & static_cast<std::uint32_t>(PERFECT_BLOCK_SCORE)) | (~perfect & CountBits(hits));
  }
  int fitness = 0;
  for (int lane = 0; lane < BLOCKS_PER_VECTOR; ++lane) fitness += static_cast<int>(scores[lane]);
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
