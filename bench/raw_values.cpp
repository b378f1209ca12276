// The serial raw values and the choice of a vector width.
#include "bench/raw_values.h"

namespace mux11::bench {

std::uint32_t SerialRawValues(std::uint32_t state, std::uint64_t steps) noexcept {
  std::uint32_t folded = 0;
  for (std::uint64_t k = 0; k < steps; ++k) {
    state = state * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
    // Keeps the compiler from folding several steps into one jump.
    asm volatile("" : "+r"(state));
    folded ^= (state >> RAW_VALUE_SHIFT) & RAW_VALUE_MASK;
  }
  return folded;
}

std::uint32_t VectorRawValues(InstructionSet set, std::uint32_t state,
                              std::uint64_t steps) noexcept {
  switch (set) {
    case InstructionSet::Avx512:
      return RawValuesIn16Lanes(state, steps);
    case InstructionSet::Avx2:
      return RawValuesIn8Lanes(state, steps);
    case InstructionSet::Baseline:
      break;
  }
  return RawValuesIn4Lanes(state, steps);
}

int LanesOf(InstructionSet set) noexcept {
  switch (set) {
    case InstructionSet::Avx512:
      return 16;
    case InstructionSet::Avx2:
      return 8;
    case InstructionSet::Baseline:
      break;
  }
  return 4;
}

}  // namespace mux11::bench
