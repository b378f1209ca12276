// Sampling of distinct individuals, shared by transposition and the two
// recombinations.
#pragma once

#include <cstdint>
#include <span>

#include "core/generator.h"

namespace mux11 {

// Fills `sample` (at most as many entries as individuals) with distinct
// indices of individuals 0 to taken.size() - 1, in the order they were
// accepted; a draw equal to an accepted index is thrown away. Each draw
// passes the previous one as its fallback. `taken` is working storage, one
// entry per individual; `ahead` holds draws taken ahead of need, at most its
// size at a time (empty: none). An empty sample draws nothing.
void SampleDistinct(Generator& random, std::span<std::uint8_t> taken, std::span<int> ahead,
                    std::span<int> sample) noexcept;

}  // namespace mux11
