// Sampling of distinct individuals, shared by transposition and the two
// recombinations.
#pragma once

#include <span>

#include "core/generator.h"

namespace mux11 {

// Fills `sample` (fewer entries than individuals) with distinct individual
// indices in the order they were accepted; a draw equal to an accepted index
// is thrown away. Each draw passes the previous one as its fallback.
void SampleDistinct(Generator& random, std::span<int> sample) noexcept;

}  // namespace mux11
