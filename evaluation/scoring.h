// The fitness measure: hits per address block, a block right on all of its
// cases scoring 10 times their number; and the generation's best individual.
#pragma once

#include <cstdint>
#include <span>

#include "core/records.h"

namespace mux11 {

// On every case of block m the multiplexer answers data input m + 1.
template <class S>
[[nodiscard]] CaseBits<S> ExpectedOutputs(const FitnessCases<S>& cases) noexcept;

// How a block's hits count: the lanes' case bits, and what a perfect block
// scores instead of its hits.
struct BlockScoring {
  std::uint32_t CaseMask;
  std::uint32_t PerfectScore;
};
[[nodiscard]] constexpr BlockScoring ScoringFor(const Dimensions& size) noexcept {
  return BlockScoring{BlockCaseMask(size.CasesPerBlock),
                      static_cast<std::uint32_t>(size.PerfectBlockScore)};
}

// The fitness of one individual's outputs.
template <class S>
[[nodiscard]] int FitnessOf(const CaseBits<S>& outputs, const CaseBits<S>& expected,
                            BlockScoring scoring) noexcept;

struct BestIndividual {
  int Index;    // the highest index among the highest fitness
  int Fitness;  // 0 to MaxFitness
};

// Scores every individual into `fitness` (an invalid one scores 0) and
// returns the best.
template <class S>
[[nodiscard]] BestIndividual ScorePopulation(std::span<const CaseBits<S>> outputs,
                                             std::span<const std::uint8_t> valid,
                                             const FitnessCases<S>& cases, BlockScoring scoring,
                                             std::span<double> fitness) noexcept;

}  // namespace mux11
