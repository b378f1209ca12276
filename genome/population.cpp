// A new random population: one draw per gene.
#include "genome/population.h"

namespace mux11 {

// Explicitly instantiated below, so the definition needs no place in the header.
template <class S>
void CreateInitialPopulation(Generator& random, std::span<int> drawn,
                             Population<S>& codes) noexcept {
  RangeMany(random, 1, S::TERMINALS, 0, drawn);
  for (std::size_t k = 0; k < drawn.size(); ++k) {
    // Draw k belongs to individual k / GENES and gene k % GENES, so with 27 genes, k = 55 goes to
    // individual 2, gene 1.
    codes[k / S::GENES][k % S::GENES] = static_cast<std::uint8_t>(drawn[k]);
  }
}

#define MUX11_INSTANTIATE(K, L)                                                  \
  template void CreateInitialPopulation<Shape<K, L>>(Generator&, std::span<int>, \
                                                     Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
