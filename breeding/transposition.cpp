#include "breeding/transposition.h"

#include <array>
#include <cstring>

#include "breeding/sampling.h"
#include "driver/experiment.h"
#include "genome/random_number.h"

namespace mux11 {

void TransposeGenes(Experiment& ex) {
  std::array<int, NUM_TRANSPOSITIONS> sample{};
  SampleDistinct(sample);
  std::array<int, NUM_TRANSPOSITIONS> movedGenes{};
  RandomNumber random;
  random.RangeMany(1, NUM_GENES - 1, 0, movedGenes.data(), NUM_TRANSPOSITIONS);

  // Rows outside the sample pass through; sampled rows are rebuilt from the
  // population as it stood before the step.
  std::memcpy(ex.TranspositionBuffer, ex.PopulationCodes, sizeof ex.PopulationCodes);
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
    const int* source = ex.PopulationCodes[sample[k]];
    int* target = ex.TranspositionBuffer[sample[k]];
    const int moved = movedGenes[k];
    target[0] = source[moved];
    for (int j = 0; j < moved; ++j) target[j + 1] = source[j];
    for (int j = moved + 1; j < NUM_GENES; ++j) target[j] = source[j];
  }
  std::memcpy(ex.PopulationCodes, ex.TranspositionBuffer, sizeof ex.PopulationCodes);
}

}  // namespace mux11
