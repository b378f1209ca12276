// One fitness case of the multiplexer: the address bits and data inputs.
#pragma once

#include <cstdint>

#include "genome/constants.h"

namespace mux11 {

// Field t holds the input whose terminal code is t + 1: a, b, c, then data
// inputs 1 to 8.
struct FitnessCase {
  std::uint16_t Values[NUM_TERMINALS];
};

inline constexpr int FIRST_DATA_FIELD = NUM_ADDRESS_BITS;

}  // namespace mux11
