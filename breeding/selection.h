// The run's record of each generation's best, elitism, the fitness
// statistics and fitness-proportionate selection on a 2500-slot wheel.
#pragma once

namespace mux11 {

struct Experiment;

inline constexpr double WHEEL_SLOTS = 2500.0;
inline constexpr int WHEEL_SLOT_COUNT = 2500;
// 1 / POPULATION_SIZE, kept as the double the averages are multiplied by.
inline constexpr double AVERAGING_FACTOR = 0.004;

// For g >= 1: individual 0 becomes the best chromosome of generation g - 1.
void ReinsertElite(Experiment& ex, int generation);

// AverageFitness, and while it is positive RelativeFitness and its sum.
void ComputeFitnessStatistics(Experiment& ex);

// Entry g of the run's record: BestFitness and the symbols of BestIndex.
void RecordGeneration(Experiment& ex, int generation);

// Replaces the population by 250 parents drawn in proportion to fitness, in
// spin order. Codes only; the symbols are rebuilt after breeding.
void SelectByRoulette(Experiment& ex);

}  // namespace mux11
