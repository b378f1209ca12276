// Fitness cases as bit columns: the address lanes are fixed by the block,
// the data inputs are drawn case by case.
#include "evaluation/fitness_cases.h"

#include <array>

namespace mux11 {

void DrawFitnessCases(Generator& random, FitnessCases& cases) noexcept {
  // Block k tests address k: a, b, c are the bits of k, a the most significant.
  for (int bit = 0; bit < NUM_ADDRESS_BITS; ++bit) {
    const int weight = NUM_ADDRESS_BITS - 1 - bit;
    for (int k = 0; k < NUM_BLOCKS; ++k) {
      cases.Input[bit].Block[k] = ((k >> weight) & 1) != 0 ? BLOCK_CASE_MASK : 0u;
    }
  }
  std::array<int, NUM_CASES * NUM_DATA_INPUTS> bits;
  RangeMany(random, 0, 1, 0, bits);
  for (int d = 0; d < NUM_DATA_INPUTS; ++d) {
    cases.Input[NUM_ADDRESS_BITS + d] = CaseBits{};
  }
  for (int c = 0; c < NUM_CASES; ++c) {
    const int block = c / CASES_PER_BLOCK;
    const int shift = c % CASES_PER_BLOCK;
    for (int d = 0; d < NUM_DATA_INPUTS; ++d) {
      cases.Input[NUM_ADDRESS_BITS + d].Block[block] |=
          static_cast<std::uint32_t>(bits[c * NUM_DATA_INPUTS + d]) << shift;
    }
  }
}

}  // namespace mux11
