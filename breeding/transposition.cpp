// Gene transposition in place: a sampled row is rebuilt from itself alone.
#include "breeding/transposition.h"

#include <array>

#include "breeding/sampling.h"

namespace mux11 {

void TransposeGenes(Generator& random, Population& codes) noexcept {
  std::array<int, NUM_TRANSPOSITIONS> sample;
  SampleDistinct(random, sample);
  std::array<int, NUM_TRANSPOSITIONS> movedGenes;
  RangeMany(random, 1, NUM_GENES - 1, 0, movedGenes);
  /*
   * The sampled individuals are distinct and each new row is built from its
   * own old row only, so rebuilding the rows in place, one after another,
   * gives what building all of them from the population before the step does.
   */
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
    Chromosome& row = codes[sample[k]];
    const int moved = movedGenes[k];
    const std::uint8_t head = row[moved];
    for (int j = moved; j > 0; --j) row[j] = row[j - 1];
    row[0] = head;
  }
}

}  // namespace mux11
