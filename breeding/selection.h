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

// The individual a spin of 1 to the last bound belongs to: the first whose
// bound reaches it (the bounds never decrease). A binary search without
// branches, for a wheel larger than its slot table.
[[nodiscard]] int OwnerOfSpin(std::span<const int> wheel, int spin) noexcept;

// Replaces the population by as many parents drawn in proportion to
// fitness, in spin order. Needs a positive average.
template <class S>
void SelectByRoulette(std::span<const double> fitness, const FitnessStatistics& statistics,
                      int wheelSlots, Generator& random, Selection& selection, Population<S>& codes,
                      Scratch<S>& scratch) noexcept;

}  // namespace mux11
