// The raw values in 4 lanes, built with SSE2, which every x86-64 processor has.
#include "bench/raw_values_lanes.h"

namespace mux11::bench {

std::uint32_t RawValuesIn4Lanes(std::uint32_t state, std::uint64_t steps) noexcept {
  return RawValuesInLanes<4, 8>(state, steps);
}

}  // namespace mux11::bench
