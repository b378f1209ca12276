// Point mutation: as many genes of the population as there are positions
// get a different code.
#pragma once

#include <span>

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// All positions (1 to Population x GENES, row by row) are drawn first, into
// `positions`; then each mutation draws codes until one differs from the
// gene's present code. No position, no draw.
template <class S>
void MutatePoints(Generator& random, std::span<int> positions, Population<S>& codes) noexcept;

}  // namespace mux11
