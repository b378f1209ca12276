// A row of outputs scored against the expected row, a vector of address
// blocks at a time. Included by the scoring phase and by the kernels, each
// compiled for its own instruction set.
#pragma once

#include <cstdint>

namespace mux11 {

// Bits set in each lane, by halving sums: the baseline has no popcount.
template <typename Blocks>
inline Blocks CountBitsPerLane(Blocks bits) {
  bits = bits - ((bits >> 1) & 0x55555555u);
  bits = (bits & 0x33333333u) + ((bits >> 2) & 0x33333333u);
  bits = (bits + (bits >> 4)) & 0x0F0F0F0Fu;
  return (bits * 0x01010101u) >> 24;
}

// Each lane's score: its hits, or the perfect score where it hits every case.
template <typename Blocks>
inline Blocks BlockScores(Blocks output, Blocks wanted, std::uint32_t caseMask,
                          std::uint32_t perfectScore) {
  const Blocks hits = ~(output ^ wanted) & caseMask;
  const auto perfect = reinterpret_cast<Blocks>(hits == caseMask);
  return (perfect & perfectScore) | (~perfect & CountBitsPerLane(hits));
}

}  // namespace mux11
