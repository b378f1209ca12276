// The run's record and elitism.
#include "breeding/record.h"

#include "genome/alphabet.h"

namespace mux11 {

void RecordGeneration(int generation, int bestFitness, double averageFitness,
                      const Chromosome& best, RunRecord& record) noexcept {
  if (generation < 0 || generation >= NUM_GENERATIONS) return;
  record.GenerationBestFitness[generation] = static_cast<double>(bestFitness);
  record.GenerationAverageFitness[generation] = averageFitness;
  record.GenerationBestChromosome[generation] = SymbolsOf(best);
  record.GenerationsBred = generation + 1;
}

void ReinsertElite(const RunRecord& record, int generation, Population& codes) noexcept {
  if (generation < 1 || generation > NUM_GENERATIONS) return;
  MapSymbolsToCodes(record.GenerationBestChromosome[generation - 1], codes[0]);
}

int FirstSuccessGeneration(const RunRecord& record) noexcept {
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    if (record.GenerationBestFitness[g] == static_cast<double>(MAX_FITNESS)) return g;
  }
  return -1;
}

bool RunSucceeded(const RunRecord& record) noexcept {
  return FirstSuccessGeneration(record) >= 0;
}

}  // namespace mux11
