#include "evaluation/scoring.h"

#include <cstdint>

#include "driver/experiment.h"

namespace mux11 {

void ScorePopulation(Experiment& ex) {
  // Every case of block k is answered by data input k + 1.
  std::int16_t expected[NUM_CASES];
  for (int c = 0; c < NUM_CASES; ++c) {
    const int block = c / CASES_PER_BLOCK;
    expected[c] = static_cast<std::int16_t>(ex.pCasosFitness[c].Values[FIRST_DATA_FIELD + block]);
  }

  ex.BestFitness = 0;
  ex.BestIndex = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    int fitness = 0;
    if (ex.ValidityFlags[i] != 'E') {
      const std::int16_t* outputs = ex.ProgramOutputs[i];
      for (int block = 0; block < NUM_BLOCKS; ++block) {
        int hits = 0;
        for (int c = block * CASES_PER_BLOCK; c < (block + 1) * CASES_PER_BLOCK; ++c) {
          hits += outputs[c] == expected[c];
        }
        fitness += hits == CASES_PER_BLOCK ? PERFECT_BLOCK_SCORE : hits;
      }
    }
    ex.Fitness[i] = fitness;
    if (fitness >= ex.BestFitness) {
      ex.BestFitness = fitness;
      ex.BestIndex = i;
    }
  }
}

}  // namespace mux11
