// Gene transposition: in 25 distinct individuals one gene moves to the head.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// Each sampled individual has gene L (1 to 26) moved to position 0, the
// genes before it shifting one place toward the end.
void TransposeGenes(Generator& random, Population& codes) noexcept;

}  // namespace mux11
