#include "breeding/recombination.h"

#include <array>
#include <cstdint>

#include "breeding/sampling.h"
#include "driver/experiment.h"
#include "genome/random_number.h"

namespace mux11 {
namespace {

using CodeBuffer = std::uint16_t[POPULATION_SIZE][NUM_GENES];

void CopyCodesToBuffer(const Experiment& ex, CodeBuffer& buffer) {
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      buffer[i][j] = static_cast<std::uint16_t>(ex.PopulationCodes[i][j]);
    }
  }
}

void CopyBufferToCodes(const CodeBuffer& buffer, Experiment& ex) {
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) ex.PopulationCodes[i][j] = buffer[i][j];
  }
}

// Every pair's rows are rebuilt from the population as it stood at the start
// of the step; `exchanged(g, pair)` says which genes the members swap.
template <std::size_t PARENTS, typename Exchanged>
void RecombinePairs(Experiment& ex, const std::array<int, PARENTS>& sample,
                    const std::array<int, PARENTS / 2>& points, CodeBuffer& buffer,
                    Exchanged exchanged) {
  CopyCodesToBuffer(ex, buffer);
  for (std::size_t q = 0; q < PARENTS / 2; ++q) {
    const int a = sample[2 * q];
    const int b = sample[2 * q + 1];
    for (int g = 0; g < NUM_GENES; ++g) {
      if (!exchanged(g, points[q])) continue;
      buffer[a][g] = static_cast<std::uint16_t>(ex.PopulationCodes[b][g]);
      buffer[b][g] = static_cast<std::uint16_t>(ex.PopulationCodes[a][g]);
    }
  }
  CopyBufferToCodes(buffer, ex);
}

}  // namespace

void RecombineOnePoint(Experiment& ex) {
  std::array<int, NUM_ONE_POINT_PARENTS> sample{};
  SampleDistinct(sample);
  // Each point passes the previous pair's point as its fallback.
  std::array<int, NUM_ONE_POINT_PARENTS / 2> points{};
  RandomNumber random;
  random.RangeMany(1, NUM_GENES - 1, 0, points.data(), NUM_ONE_POINT_PARENTS / 2);
  RecombinePairs(ex, sample, points, ex.OnePointBuffer,
                 [](int gene, int point) { return gene >= point; });
}

void RecombineGenes(Experiment& ex) {
  std::array<int, NUM_GENE_RECOMBINATION_PARENTS> sample{};
  SampleDistinct(sample);
  std::array<int, NUM_GENE_RECOMBINATION_PARENTS / 2> genes{};
  RandomNumber random;
  random.RangeMany(0, NUM_GENES - 1, 0, genes.data(), NUM_GENE_RECOMBINATION_PARENTS / 2);
  RecombinePairs(ex, sample, genes, ex.GeneRecombinationBuffer,
                 [](int gene, int exchangedGene) { return gene == exchangedGene; });
}

}  // namespace mux11
