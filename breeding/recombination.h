// One-point and gene recombination on pairs of distinct individuals.
#pragma once

#include "core/generator.h"
#include "core/records.h"

namespace mux11 {

// 12 pairs; per pair a point p in 1..26, and the genes from p on are exchanged.
void RecombineOnePoint(Generator& random, Population& codes) noexcept;

// 87 pairs; per pair a gene u in 0..26, and that one gene is exchanged.
void RecombineGenes(Generator& random, Population& codes) noexcept;

}  // namespace mux11
