// Recombination in place: the two members of a pair exchange genes.
#include "breeding/recombination.h"

#include <array>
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
template <int PARENTS>
struct Pairs {
  std::array<int, PARENTS> Members;    // pair q is entries 2q and 2q + 1
  std::array<int, PARENTS / 2> Genes;  // each pair's point or gene
};

// The sampling first, then one draw of [lo, hi] per pair.
template <int PARENTS>
Pairs<PARENTS> DrawPairs(Generator& random, int lo, int hi) noexcept {
  Pairs<PARENTS> pairs;
  SampleDistinct(random, pairs.Members);
  RangeMany(random, lo, hi, 0, pairs.Genes);
  return pairs;
}

}  // namespace

void RecombineOnePoint(Generator& random, Population& codes) noexcept {
  // The point lies in 1..26: each offspring keeps gene 0 and takes gene 26.
  const auto pairs = DrawPairs<NUM_ONE_POINT_PARENTS>(random, 1, NUM_GENES - 1);
  for (int q = 0; q < NUM_ONE_POINT_PARENTS / 2; ++q) {
    Chromosome& a = codes[pairs.Members[2 * q]];
    Chromosome& b = codes[pairs.Members[2 * q + 1]];
    for (int g = pairs.Genes[q]; g < NUM_GENES; ++g) std::swap(a[g], b[g]);
  }
}

void RecombineGenes(Generator& random, Population& codes) noexcept {
  const auto pairs = DrawPairs<NUM_GENE_RECOMBINATION_PARENTS>(random, 0, NUM_GENES - 1);
  for (int q = 0; q < NUM_GENE_RECOMBINATION_PARENTS / 2; ++q) {
    const int gene = pairs.Genes[q];
    std::swap(codes[pairs.Members[2 * q]][gene], codes[pairs.Members[2 * q + 1]][gene]);
  }
}

}  // namespace mux11
