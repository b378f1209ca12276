// One-point and gene recombination on pairs of distinct individuals.
#pragma once

#include "breeding/working.h"
#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// `parents` / 2 pairs; per pair a point p in 1..GENES - 1, and the genes
// from p on are exchanged. No parents, no draw.
template <class S>
void RecombineOnePoint(Generator& random, int parents, OperatorBuffers& buffers,
                       Population<S>& codes) noexcept;

// `parents` / 2 pairs; per pair a gene u in 0..GENES - 1, and that one gene
// is exchanged. No parents, no draw.
template <class S>
void RecombineGenes(Generator& random, int parents, OperatorBuffers& buffers,
                    Population<S>& codes) noexcept;

}  // namespace mux11
