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
  // The number of code draws depends on the codes drawn, so they come from a
  // block drawn ahead.
  DrawsAhead codes;
  random.BeginDrawsAhead(codes, 1, NUM_TERMINALS);
  for (int position : positions) {
    int& gene = ex.PopulationCodes[(position - 1) / NUM_GENES][(position - 1) % NUM_GENES];
    int code = random.TakeDraw(codes);
    while (code == gene) code = random.TakeDraw(codes);
    gene = code;
  }
  random.EndDrawsAhead(codes);
}

}  // namespace mux11
