// Recombination in place: the two members of a pair exchange genes.
#include "breeding/recombination.h"

#include <span>
#include <utility>

#include "breeding/sampling.h"

namespace mux11 {
namespace {

/*
 * Both recombinations work in place. The members of the pairs are distinct
 * individuals, so each row is written by exactly one pair and read only by
 * that pair: exchanging genes row against row gives what building every row
 * from the population as it stood at the start of the step does.
 */
struct Pairs {
  std::span<int> Members;  // pair q is entries 2q and 2q + 1
  std::span<int> Genes;    // each pair's point or gene
};

// The sampling first, then one draw of [lo, hi] per pair.
Pairs DrawPairs(Generator& random, int parents, int lo, int hi, OperatorBuffers& buffers) noexcept {
  const Pairs pairs{std::span<int>(buffers.Sample.data(), static_cast<std::size_t>(parents)),
                    std::span<int>(buffers.Genes.data(), static_cast<std::size_t>(parents / 2))};
  SampleDistinct(random, buffers.Taken, buffers.Ahead, pairs.Members);
  RangeMany(random, lo, hi, 0, pairs.Genes);
  return pairs;
}

}  // namespace

template <class S>
void RecombineOnePoint(Generator& random, int parents, OperatorBuffers& buffers,
                       Population<S>& codes) noexcept {
  if (parents == 0) return;
  // The point lies in 1..GENES - 1: each offspring keeps gene 0 and takes
  // the last gene.
  const Pairs pairs = DrawPairs(random, parents, 1, S::GENES - 1, buffers);
  for (int q = 0; q < parents / 2; ++q) {
    Chromosome<S>& a = codes[pairs.Members[2 * q]];
    Chromosome<S>& b = codes[pairs.Members[2 * q + 1]];
    for (int g = pairs.Genes[q]; g < S::GENES; ++g) std::swap(a[g], b[g]);
  }
}

template <class S>
void RecombineGenes(Generator& random, int parents, OperatorBuffers& buffers,
                    Population<S>& codes) noexcept {
  if (parents == 0) return;
  const Pairs pairs = DrawPairs(random, parents, 0, S::GENES - 1, buffers);
  for (int q = 0; q < parents / 2; ++q) {
    const int gene = pairs.Genes[q];
    std::swap(codes[pairs.Members[2 * q]][gene], codes[pairs.Members[2 * q + 1]][gene]);
  }
}

#define MUX11_INSTANTIATE(K, L)                                                    \
  template void RecombineOnePoint<Shape<K, L>>(Generator&, int, OperatorBuffers&,  \
                                               Population<Shape<K, L>>&) noexcept; \
  template void RecombineGenes<Shape<K, L>>(Generator&, int, OperatorBuffers&,     \
                                            Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
