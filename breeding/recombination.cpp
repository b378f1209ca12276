// Recombination in place: the two members of a pair exchange genes.
#include "breeding/recombination.h"

#include <array>
#include <utility>

#include "breeding/sampling.h"

namespace mux11 {

/*
 * Both recombinations work in place. The members of the pairs are distinct
 * individuals, so each row is written by exactly one pair and read only by
 * that pair: exchanging genes row against row gives what building every row
 * from the population as it stood at the start of the step does.
 */

void RecombineOnePoint(Generator& random, Population& codes) noexcept {
  std::array<int, NUM_ONE_POINT_PARENTS> sample;
  SampleDistinct(random, sample);
  // Each point passes the previous pair's point as its fallback.
  std::array<int, NUM_ONE_POINT_PARENTS / 2> points;
  RangeMany(random, 1, NUM_GENES - 1, 0, points);
  for (int q = 0; q < NUM_ONE_POINT_PARENTS / 2; ++q) {
    Chromosome& a = codes[sample[2 * q]];
    Chromosome& b = codes[sample[2 * q + 1]];
    for (int g = points[q]; g < NUM_GENES; ++g) std::swap(a[g], b[g]);
  }
}

void RecombineGenes(Generator& random, Population& codes) noexcept {
  std::array<int, NUM_GENE_RECOMBINATION_PARENTS> sample;
  SampleDistinct(random, sample);
  std::array<int, NUM_GENE_RECOMBINATION_PARENTS / 2> genes;
  RangeMany(random, 0, NUM_GENES - 1, 0, genes);
  for (int q = 0; q < NUM_GENE_RECOMBINATION_PARENTS / 2; ++q) {
    std::swap(codes[sample[2 * q]][genes[q]], codes[sample[2 * q + 1]][genes[q]]);
  }
}

}  // namespace mux11
