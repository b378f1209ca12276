// Gene transposition in place: a sampled row is rebuilt from itself alone.
#include "breeding/transposition.h"

#include "breeding/sampling.h"

namespace mux11 {

template <class S>
void TransposeGenes(Generator& random, int count, OperatorBuffers& buffers,
                    Population<S>& codes) noexcept {
  if (count == 0) return;
  const std::span<int> sample(buffers.Sample.data(), static_cast<std::size_t>(count));
  const std::span<int> movedGenes(buffers.Genes.data(), static_cast<std::size_t>(count));
  SampleDistinct(random, buffers.Taken, buffers.Ahead, sample);
  RangeMany(random, 1, S::GENES - 1, 0, movedGenes);
  /*
   * The sampled individuals are distinct and each new row is built from its
   * own old row only, so rebuilding the rows in place, one after another,
   * gives what building all of them from the population before the step does.
   */
  for (int k = 0; k < count; ++k) {
    Chromosome<S>& row = codes[sample[k]];
    const int moved = movedGenes[k];
    const std::uint8_t head = row[moved];
    for (int j = moved; j > 0; --j) row[j] = row[j - 1];
    row[0] = head;
  }
}

#define MUX11_INSTANTIATE(K, L)                                                \
  template void TransposeGenes<Shape<K, L>>(Generator&, int, OperatorBuffers&, \
                                            Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
