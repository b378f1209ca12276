// Evaluation of every valid individual on every fitness case: each gene's
// row of case bits is its terminal's, and the fixed linking tree of IF
// functions combines them level by level, 3^levels rows down to one. The
// output is scored while it is still in registers.
#pragma once

#include <cstdint>
#include <span>

#include "core/records.h"
#include "evaluation/scoring.h"

namespace mux11 {

// Fills the output and the fitness of every individual, as ScorePopulation
// scores them (an invalid individual's output is 0 on every case and its
// fitness 0), and returns the best.
template <class S>
using EvaluationKernel = BestIndividual (*)(const Population<S>& codes,
                                            std::span<const std::uint8_t> valid,
                                            const FitnessCases<S>& cases, BlockScoring scoring,
                                            std::span<CaseBits<S>> outputs,
                                            std::span<double> fitness) noexcept;

// The evaluation phase, with its scoring, by the execution's kernel.
template <class S>
[[nodiscard]] inline BestIndividual EvaluatePopulation(
    const Population<S>& codes, std::span<const std::uint8_t> valid, const FitnessCases<S>& cases,
    BlockScoring scoring, std::span<CaseBits<S>> outputs, std::span<double> fitness,
    EvaluationKernel<S> evaluate) noexcept {
  return evaluate(codes, valid, cases, scoring, outputs, fitness);
}

}  // namespace mux11
