// Fitness cases drawn as a generation draws them, from a seed of their own.
#pragma once

#include <cstdint>
#include <vector>

#include "core/generator.h"
#include "core/records.h"
#include "evaluation/fitness_cases.h"
#include "support/default_experiment.h"

namespace mux11::test {

template <class S>
FitnessCases<S> DrawCases(std::uint32_t seed, int casesPerBlock) {
  Generator random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  FitnessCases<S> cases;
  std::vector<int> drawn(static_cast<std::size_t>(S::BLOCKS * casesPerBlock * S::DATA_INPUTS));
  DrawFitnessCases<S>(random, casesPerBlock, drawn, cases);
  return cases;
}

// The 11-input problem's cases at their default number per block.
inline FitnessCases<DefaultShape> DrawCases(std::uint32_t seed) {
  return DrawCases<DefaultShape>(seed, CASES_PER_BLOCK);
}

}  // namespace mux11::test
