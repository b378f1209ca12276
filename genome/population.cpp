// A new random population: one draw per gene.
#include "genome/population.h"

#include <span>

namespace mux11 {

void CreateInitialPopulation(Generator& random, Population& codes) noexcept {
  std::array<int, POPULATION_GENES> drawn;
  RangeMany(random, 1, NUM_TERMINALS, 0, drawn);
  for (int k = 0; k < POPULATION_GENES; ++k) {
    codes[k / NUM_GENES][k % NUM_GENES] = static_cast<std::uint8_t>(drawn[k]);
  }
}

}  // namespace mux11
