// Point mutation in place on the codes.
#include "breeding/mutation.h"

#include <array>

namespace mux11 {

void MutatePoints(Generator& random, Population& codes) noexcept {
  // Position p numbers the genes of the whole population row by row from 1.
  std::array<int, NUM_MUTATIONS> positions;
  RangeMany(random, 1, POPULATION_GENES, 0, positions);
  // The number of code draws depends on the codes drawn, so they come from a
  // block drawn ahead. A mutation compares with the gene as earlier
  // mutations of this generation left it.
  DrawsAhead draws = StartDrawsAhead(random, 1, NUM_TERMINALS);
  for (const int position : positions) {
    std::uint8_t& gene = codes[(position - 1) / NUM_GENES][(position - 1) % NUM_GENES];
    int code = TakeDraw(draws);
    while (code == gene) code = TakeDraw(draws);
    gene = static_cast<std::uint8_t>(code);
  }
  FinishDrawsAhead(draws);
}

}  // namespace mux11
