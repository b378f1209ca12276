// Fitness-proportionate selection on a wheel of WheelSlots slots.
#pragma once

#include <span>

#include "breeding/statistics.h"
#include "breeding/working.h"
#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// The wheel: each bound is the share plus the previous bound, truncated.
void BuildRouletteWheel(std::span<const double> fitness, const FitnessStatistics& statistics,
                        int wheelSlots, std::span<int> wheel) noexcept;

// Replaces the population by as many parents drawn in proportion to
// fitness, in spin order. Needs a positive average.
template <class S>
void SelectByRoulette(std::span<const double> fitness, const FitnessStatistics& statistics,
                      int wheelSlots, Generator& random, Selection& selection, Population<S>& codes,
                      Scratch<S>& scratch) noexcept;

}  // namespace mux11
