// The fitness measure: hits per address block, a block right on all of its
// 20 cases scoring 200; and the generation's best individual.
#pragma once

#include <array>

#include "core/records.h"

namespace mux11 {

// On every case of block k the multiplexer answers data input k + 1.
[[nodiscard]] CaseBits ExpectedOutputs(const FitnessCases& cases) noexcept;

// The fitness of one individual's outputs.
[[nodiscard]] int FitnessOf(const CaseBits& outputs, const CaseBits& expected) noexcept;

struct BestIndividual {
  int Index;    // the highest index among the highest fitness
  int Fitness;  // 0 to 1600
};

// Writes every individual's fitness (0 for an invalid one) and returns the best.
[[nodiscard]] BestIndividual ScorePopulation(const std::array<CaseBits, POPULATION_SIZE>& outputs,
                                             const std::array<bool, POPULATION_SIZE>& valid,
                                             const FitnessCases& cases,
                                             std::array<double, POPULATION_SIZE>& fitness) noexcept;

}  // namespace mux11
