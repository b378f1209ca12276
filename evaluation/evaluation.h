// Evaluation of every valid individual on every fitness case: the gene
// values go into the pRespostas block, one row of case bits per gene, and the
// fixed linking tree of IF functions combines them in place, level by level.
#pragma once

#include <array>
#include <span>

#include "core/records.h"

namespace mux11 {

// One individual's rows of pRespostas.
using GeneValues = std::array<CaseBits, NUM_GENES>;
inline constexpr std::size_t RESPOSTAS_INDIVIDUALS = POPULATION_SIZE;

// Fills the rows of every valid individual and its output; an invalid
// individual's rows are not touched and its output is 0 on every case.
using EvaluationKernel = void (*)(const Population& codes,
                                  const std::array<bool, POPULATION_SIZE>& valid,
                                  const FitnessCases& cases,
                                  std::span<GeneValues, POPULATION_SIZE> respostas,
                                  std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept;

// The evaluation phase, by the execution's kernel.
inline void EvaluatePopulation(const Population& codes,
                               const std::array<bool, POPULATION_SIZE>& valid,
                               const FitnessCases& cases,
                               std::span<GeneValues, POPULATION_SIZE> respostas,
                               std::array<CaseBits, POPULATION_SIZE>& outputs,
                               EvaluationKernel evaluate) noexcept {
  evaluate(codes, valid, cases, respostas, outputs);
}

// The linking tree on one individual's gene values, in place: the output
// ends in genes[0].
void LinkGenes(GeneValues& genes) noexcept;

}  // namespace mux11
