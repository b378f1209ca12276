// The generation's fitness statistics, in the order of additions the
// selection's shares depend on.
#pragma once

#include <span>

#include "breeding/working.h"

namespace mux11 {

// `averagingFactor` is 1.0 / the population: the sum is multiplied by it.
[[nodiscard]] FitnessStatistics ComputeFitnessStatistics(std::span<const double> fitness,
                                                         double averagingFactor) noexcept;

}  // namespace mux11
