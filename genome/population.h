// The creation of a random population.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws every gene's code from 1 to NUM_TERMINALS, individual by individual
// and gene by gene: exactly POPULATION_GENES draws.
void CreateInitialPopulation(Generator& random, Population& codes) noexcept;

}  // namespace mux11
