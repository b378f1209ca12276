// One-point and gene recombination on pairs of distinct individuals.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// NUM_ONE_POINT_PARENTS / 2 pairs; per pair a point p in 1..NUM_GENES - 1, and
// the genes from p on are exchanged.
void RecombineOnePoint(Generator& random, Population& codes) noexcept;

// NUM_GENE_RECOMBINATION_PARENTS / 2 pairs; per pair a gene u in
// 0..NUM_GENES - 1, and that one gene is exchanged.
void RecombineGenes(Generator& random, Population& codes) noexcept;

}  // namespace mux11
