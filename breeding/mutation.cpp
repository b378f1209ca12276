// Point mutation in place on the codes.
#include "breeding/mutation.h"

namespace mux11 {

template <class S>
void MutatePoints(Generator& random, std::span<int> positions, Population<S>& codes) noexcept {
  if (positions.empty()) return;
  // Position p numbers the genes of the whole population row by row from 1.
  const int populationGenes = static_cast<int>(codes.size()) * S::GENES;
  RangeMany(random, 1, populationGenes, 0, positions);
  // The number of code draws depends on the codes drawn, so they come from a
  // block drawn ahead. A mutation compares with the gene as earlier
  // mutations of this generation left it.
  DrawsAhead draws = StartDrawsAhead(random, 1, S::TERMINALS);
  for (const int position : positions) {
    std::uint8_t& gene = codes[(position - 1) / S::GENES][(position - 1) % S::GENES];
    int code = TakeDraw(draws);
    while (code == gene) code = TakeDraw(draws);
    gene = static_cast<std::uint8_t>(code);
  }
  FinishDrawsAhead(draws);
}

#define MUX11_INSTANTIATE(K, L)                                       \
  template void MutatePoints<Shape<K, L>>(Generator&, std::span<int>, \
                                          Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
