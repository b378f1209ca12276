// Evaluation of every valid individual on every fitness case: each gene's
// row of case bits is its terminal's, and the fixed linking tree of IF
// functions combines them level by level, 3^levels rows down to one.
#pragma once

#include <cstdint>
#include <span>

#include "core/records.h"

namespace mux11 {

// Fills the output of every valid individual; an invalid individual's
// output is 0 on every case.
template <class S>
using EvaluationKernel = void (*)(const Population<S>& codes, std::span<const std::uint8_t> valid,
                                  const FitnessCases<S>& cases,
                                  std::span<CaseBits<S>> outputs) noexcept;

// The evaluation phase, by the execution's kernel.
template <class S>
inline void EvaluatePopulation(const Population<S>& codes, std::span<const std::uint8_t> valid,
                               const FitnessCases<S>& cases, std::span<CaseBits<S>> outputs,
                               EvaluationKernel<S> evaluate) noexcept {
  evaluate(codes, valid, cases, outputs);
}

}  // namespace mux11
