// The raw values in 8 lanes, built with AVX2.
#include "bench/raw_values_lanes.h"

namespace mux11::bench {

std::uint32_t RawValuesIn8Lanes(std::uint32_t state, std::uint64_t steps) noexcept {
  return RawValuesInLanes<8, 8>(state, steps);
}

}  // namespace mux11::bench
