// The run's record of each generation's best, and elitism, which brings the
// last generation's best back as individual 0.
#pragma once

#include "core/records.h"

namespace mux11 {

// Writes entry `generation`: the best fitness, the population's fitness sum
// and the best chromosome.
void RecordGeneration(int generation, int bestFitness, int fitnessSum, const Chromosome& best,
                      RunRecord& record) noexcept;

// For generation >= 1: individual 0 becomes the best chromosome recorded for
// generation - 1. Nothing happens for generation 0.
void ReinsertElite(const RunRecord& record, int generation, Population& codes) noexcept;

// True when any generation of the run recorded a perfect best.
[[nodiscard]] bool RunSucceeded(const RunRecord& record) noexcept;

// A run whose generation bests never scored MAX_FITNESS.
inline constexpr int NO_SUCCESS = -1;

// The first generation whose recorded best is perfect, or NO_SUCCESS.
[[nodiscard]] int FirstSuccessGeneration(const RunRecord& record) noexcept;

}  // namespace mux11
