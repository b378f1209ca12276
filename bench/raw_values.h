// The raw values of many generator steps folded into one word, one step after
// another or many steps at once in vector lanes: the whole-execution
// benchmark's floor and the serial figure beside it.
#pragma once

#include <cstdint>

#include "core/generator.h"
#include "core/kernels.h"

namespace mux11::bench {

// After k steps the state is Multiplier * s + Increment, modulo 2^32.
struct StepJump {
  std::uint32_t Multiplier;
  std::uint32_t Increment;
};

// The jump of `steps` steps, by squaring.
constexpr StepJump JumpOf(std::uint64_t steps) {
  StepJump whole{1, 0};
  StepJump power{GENERATOR_MULTIPLIER, GENERATOR_INCREMENT};
  for (; steps != 0; steps >>= 1) {
    if ((steps & 1) != 0) {
      whole = {power.Multiplier * whole.Multiplier,
               power.Multiplier * whole.Increment + power.Increment};
    }
    power = {power.Multiplier * power.Multiplier,
             power.Multiplier * power.Increment + power.Increment};
  }
  return whole;
}

// The XOR of the raw values (bits 16 to 30 of the state after each step) of
// `steps` steps from `state`, taken one after the other.
[[nodiscard]] std::uint32_t SerialRawValues(std::uint32_t state, std::uint64_t steps) noexcept;

// The same XOR, computed in the lanes of `set`: 4 with SSE2, 8 with AVX2, 16
// with AVX-512. The processor must run `set`.
[[nodiscard]] std::uint32_t VectorRawValues(InstructionSet set, std::uint32_t state,
                                            std::uint64_t steps) noexcept;

// The number of 32-bit lanes VectorRawValues uses for `set`.
[[nodiscard]] int LanesOf(InstructionSet set) noexcept;

// One width each, compiled for its instruction set.
std::uint32_t RawValuesIn4Lanes(std::uint32_t state, std::uint64_t steps) noexcept;
std::uint32_t RawValuesIn8Lanes(std::uint32_t state, std::uint64_t steps) noexcept;
std::uint32_t RawValuesIn16Lanes(std::uint32_t state, std::uint64_t steps) noexcept;

}  // namespace mux11::bench
