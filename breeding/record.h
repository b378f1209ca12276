// The run's record of each generation's best, and elitism, which brings the
// last generation's best back as individual 0.
#pragma once

#include <span>

#include "core/records.h"

namespace mux11 {

// Writes entry `generation`: the best fitness, the population's fitness sum
// and the best chromosome.
template <class S>
void RecordGeneration(int generation, int bestFitness, int fitnessSum, const Chromosome<S>& best,
                      RunRecord<S>& record) noexcept;

// For generation >= 1: individual 0 becomes the best chromosome recorded for
// generation - 1. Nothing happens for generation 0.
template <class S>
void ReinsertElite(const RunRecord<S>& record, int generation, Population<S>& codes) noexcept;

// A run whose generation bests never scored the maximum.
inline constexpr int NO_SUCCESS = -1;

// The first of the bred generations whose best scored `maxFitness`, or
// NO_SUCCESS.
[[nodiscard]] int FirstSuccessGeneration(std::span<const int> bestFitness, int generationsBred,
                                         int maxFitness) noexcept;

}  // namespace mux11
