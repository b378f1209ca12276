// Gene transposition: in distinct individuals one gene moves to the head.
#pragma once

#include "breeding/working.h"
#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// `count` sampled individuals each have gene L (1 to GENES - 1) moved to
// position 0, the genes before it shifting one place toward the end. A
// count of 0 draws nothing.
template <class S>
void TransposeGenes(Generator& random, int count, OperatorBuffers& buffers,
                    Population<S>& codes) noexcept;

}  // namespace mux11
