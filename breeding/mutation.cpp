#include "breeding/mutation.h"

#include <array>

#include "driver/experiment.h"
#include "genome/random_number.h"

namespace mux11 {

void MutatePoints(Experiment& ex) {
  // Position p numbers the genes of the whole population row by row from 1.
  std::array<int, NUM_MUTATIONS> positions{};
  RandomNumber random;
  random.RangeMany(1, POPULATION_GENES, 0, positions.data(), NUM_MUTATIONS);
  for (int position : positions) {
    int& gene = ex.PopulationCodes[(position - 1) / NUM_GENES][(position - 1) % NUM_GENES];
    int code = random.Range(1, NUM_TERMINALS, 0);
    while (code == gene) code = random.Range(1, NUM_TERMINALS, 0);
    gene = code;
  }
}

}  // namespace mux11
