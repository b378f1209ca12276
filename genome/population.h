// The creation of a random population.
#pragma once

#include <span>

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Draws every gene's code from 1 to TERMINALS, individual by individual and
// gene by gene: exactly one draw per gene of the population. `drawn` holds
// as many values as the population has genes.
template <class S>
void CreateInitialPopulation(Generator& random, std::span<int> drawn,
                             Population<S>& codes) noexcept;

}  // namespace mux11
