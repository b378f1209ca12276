// The generation's fitness statistics, in the order of additions the
// selection's shares depend on.
#pragma once

#include <array>

#include "breeding/working.h"

namespace mux11 {

[[nodiscard]] FitnessStatistics ComputeFitnessStatistics(
    const std::array<double, POPULATION_SIZE>& fitness) noexcept;

}  // namespace mux11
