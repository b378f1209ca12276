// The creation of a random population.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws every gene's code from 1 to 11, individual by individual and gene by
// gene: exactly 6750 draws.
void CreateInitialPopulation(Generator& random, Population& codes) noexcept;

}  // namespace mux11
