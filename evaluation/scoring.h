// The fitness measure: hits per address block, a block right on all its cases
// scoring 200 instead of 20, and the generation's best individual.
#pragma once

namespace mux11 {

struct Experiment;

inline constexpr int PERFECT_BLOCK_SCORE = 200;

// Writes Fitness for every individual, then BestIndex and BestFitness; ties
// go to the highest index.
void ScorePopulation(Experiment& ex);

}  // namespace mux11
