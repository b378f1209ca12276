#include "evaluation/fitness_cases.h"

#include <cstdint>

#include "driver/experiment.h"
#include "genome/random_number.h"

namespace mux11 {
namespace {

// Row k holds the bits of k, a the most significant: block k tests address k.
constexpr std::uint16_t ADDRESS_PATTERNS[NUM_BLOCKS][NUM_ADDRESS_BITS] = {
    {0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {0, 1, 1}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1},
};

constexpr int DATA_DRAWS = NUM_CASES * NUM_DATA_INPUTS;

}  // namespace

bool DrawFitnessCases(Experiment& ex) {
  ex.pCasosFitness = static_cast<FitnessCase*>(
      ObtainBlock(ex, HeapBlock::CasosFitness, NUM_CASES * sizeof(FitnessCase)));
  if (ex.pCasosFitness == nullptr) return false;

  for (int k = 0; k < NUM_BLOCKS; ++k) {
    for (int r = k * CASES_PER_BLOCK; r < (k + 1) * CASES_PER_BLOCK; ++r) {
      for (int bit = 0; bit < NUM_ADDRESS_BITS; ++bit) {
        ex.pCasosFitness[r].Values[bit] = ADDRESS_PATTERNS[k][bit];
      }
    }
  }
  // Case by case, data input 1 to 8, each draw passing the previous one as
  // its fallback.
  int bits[DATA_DRAWS];
  RandomNumber random;
  random.RangeMany(0, 1, 0, bits, DATA_DRAWS);
  for (int r = 0; r < NUM_CASES; ++r) {
    for (int d = 0; d < NUM_DATA_INPUTS; ++d) {
      ex.pCasosFitness[r].Values[FIRST_DATA_FIELD + d] =
          static_cast<std::uint16_t>(bits[r * NUM_DATA_INPUTS + d]);
    }
  }
  return true;
}

}  // namespace mux11
