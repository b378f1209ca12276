// The vectorised form of SerialRawValues, one width per instruction set.
// Included only by the files compiled for those sets: its template lives in
// an unnamed namespace, so each file keeps the copy built with its own flags
// and the linker never swaps an AVX-512 copy in for the SSE2 one.
#pragma once

#include <cstdint>
#include <cstring>

#include "bench/raw_values.h"

namespace mux11::bench {
namespace {

// REGISTERS independent groups of LANES states, each advanced by a whole
// block of steps at once, so one group's multiply never waits on another's.
// Lane k of group g holds the state after g * LANES + k + 1 steps from the
// block's start; every lane's raw value is masked and folded into an
// accumulator, so none of them can be dropped.
template <int LANES, int REGISTERS>
std::uint32_t RawValuesInLanes(std::uint32_t state, std::uint64_t steps) noexcept {
  typedef std::uint32_t Lanes __attribute__((vector_size(LANES * sizeof(std::uint32_t))));
  static_assert(sizeof(Lanes) == LANES * sizeof(std::uint32_t));
  constexpr int BLOCK = LANES * REGISTERS;
  constexpr StepJump JUMP = JumpOf(BLOCK);
  std::uint32_t starts[BLOCK];
  std::uint32_t start = state;
  for (std::uint32_t& lane : starts) {
    start = start * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
    lane = start;
  }
  Lanes states[REGISTERS];
  Lanes folded[REGISTERS];
  std::memcpy(states, starts, sizeof(states));
  std::memset(folded, 0, sizeof(folded));
  const std::uint64_t blocks = steps / BLOCK;
  for (std::uint64_t b = 0; b < blocks; ++b) {
    for (int g = 0; g < REGISTERS; ++g) {
      folded[g] ^= (states[g] >> RAW_VALUE_SHIFT) & RAW_VALUE_MASK;
      states[g] = states[g] * JUMP.Multiplier + JUMP.Increment;
    }
  }
  std::uint32_t lanes[BLOCK] = {};
  std::memcpy(lanes, folded, sizeof(folded));
  std::uint32_t result = 0;
  for (const std::uint32_t lane : lanes) result ^= lane;
  // The last steps, fewer than a block, one after the other.
  const StepJump done = JumpOf(blocks * BLOCK);
  return result ^ SerialRawValues(done.Multiplier * state + done.Increment, steps - blocks * BLOCK);
}

}  // namespace
}  // namespace mux11::bench
