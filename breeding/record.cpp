// The run's record and elitism.
#include "breeding/record.h"

namespace mux11 {

void RecordGeneration(int generation, int bestFitness, int fitnessSum, const Chromosome& best,
                      RunRecord& record) noexcept {
  if (generation < 0 || generation >= NUM_GENERATIONS) return;
  record.BestFitness[generation] = bestFitness;
  record.FitnessSum[generation] = fitnessSum;
  record.BestChromosome[generation] = best;
  record.GenerationsBred = generation + 1;
}

void ReinsertElite(const RunRecord& record, int generation, Population& codes) noexcept {
  if (generation < 1 || generation > NUM_GENERATIONS) return;
  codes[0] = record.BestChromosome[generation - 1];
}

int FirstSuccessGeneration(const RunRecord& record) noexcept {
  for (int g = 0; g < record.GenerationsBred; ++g) {
    if (record.BestFitness[g] == MAX_FITNESS) return g;
  }
  return NO_SUCCESS;
}

bool RunSucceeded(const RunRecord& record) noexcept {
  return FirstSuccessGeneration(record) >= 0;
}

}  // namespace mux11
