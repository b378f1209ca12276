// The raw values in 16 lanes, built with AVX-512F.
#include "bench/raw_values_lanes.h"

namespace mux11::bench {

std::uint32_t RawValuesIn16Lanes(std::uint32_t state, std::uint64_t steps) noexcept {
  return RawValuesInLanes<16, 8>(state, steps);
}

}  // namespace mux11::bench
