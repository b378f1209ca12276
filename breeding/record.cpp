// The run's record and elitism.
#include "breeding/record.h"

namespace mux11 {

// Only an entry inside the record is written, and GenerationsBred becomes generation + 1, so calls
// made in generation order leave it counting the entries filled: generation 4 of a record sized 50
// sets it to 5.
template <class S>
void RecordGeneration(int generation, int bestFitness, int fitnessSum, const Chromosome<S>& best,
                      RunRecord<S>& record) noexcept {
  if (generation < 0 || generation >= static_cast<int>(record.BestFitness.size())) return;
  record.BestFitness[generation] = bestFitness;
  record.FitnessSum[generation] = fitnessSum;
  record.BestChromosome[generation] = best;
  record.GenerationsBred = generation + 1;
}

template <class S>
void ReinsertElite(const RunRecord<S>& record, int generation, Population<S>& codes) noexcept {
  // Entry generation - 1 is read, so generation may equal the record's size, and that entry must
  // already have been written by RecordGeneration.
  if (generation < 1 || generation > static_cast<int>(record.BestChromosome.size())) return;
  codes[0] = record.BestChromosome[generation - 1];
}

// Only the first generationsBred entries are scanned, so bestFitness must hold at least that many,
// and the result is a 0-based generation.
int FirstSuccessGeneration(std::span<const int> bestFitness, int generationsBred,
                           int maxFitness) noexcept {
  for (int g = 0; g < generationsBred; ++g) {
    if (bestFitness[g] == maxFitness) return g;
  }
  return NO_SUCCESS;
}

#define MUX11_INSTANTIATE(K, L)                                                              \
  template void RecordGeneration<Shape<K, L>>(int, int, int, const Chromosome<Shape<K, L>>&, \
                                              RunRecord<Shape<K, L>>&) noexcept;             \
  template void ReinsertElite<Shape<K, L>>(const RunRecord<Shape<K, L>>&, int,               \
                                           Population<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
