// Point mutation: 500 genes of the population get a different code.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// All 500 positions (1 to 6750, row by row) are drawn first; then each
// mutation draws codes until one differs from the gene's present code.
void MutatePoints(Generator& random, Population& codes) noexcept;

}  // namespace mux11
