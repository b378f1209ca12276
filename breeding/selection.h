// Fitness-proportionate selection on a wheel of 2500 slots.
#pragma once

#include <array>

#include "breeding/statistics.h"
#include "breeding/working.h"
#include "core/generator.h"

namespace mux11 {

// The wheel: each bound is the share plus the previous bound, truncated.
void BuildRouletteWheel(const std::array<double, POPULATION_SIZE>& fitness,
                        const FitnessStatistics& statistics,
                        std::array<int, POPULATION_SIZE>& wheel) noexcept;

// Replaces the population by 250 parents drawn in proportion to fitness, in
// spin order. Needs a positive average.
void SelectByRoulette(const std::array<double, POPULATION_SIZE>& fitness,
                      const FitnessStatistics& statistics, Generator& random, Selection& selection,
                      Population& codes, Scratch& scratch) noexcept;

}  // namespace mux11
