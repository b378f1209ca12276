// Run records made up by rule instead of bred, so that studies of any shape
// (successes early and late, runs that died out, awkward averages) cost no
// execution.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "core/records.h"
#include "driver/observer.h"
#include "study/totals/study.h"
#include "support/default_experiment.h"

namespace mux11::test {

// One run as its end tells it; RunFacts views into it.
struct FabricatedRun {
  std::vector<int> BestFitness;  // one entry per bred generation
  std::vector<int> FitnessSum;
  Chromosome<DefaultShape> Best{};
  int FirstSuccess = NO_SUCCESS;
};
using ExecutionRecords = std::array<FabricatedRun, NUM_RUNS>;

// The facts of run `run`, as the experiment tells them.
[[nodiscard]] RunFacts FactsOf(const FabricatedRun& fabricated, int run);

// The records of a made-up execution with seed `seed`: some runs die out
// early, some find a perfect individual (a true multiplexer or one that is
// perfect only on samples), and the averages are sums times 0.004 that are
// not exact in binary.
[[nodiscard]] std::unique_ptr<ExecutionRecords> FabricatedRecords(std::uint32_t seed);

// The made-up execution of `seed` as the study receives it.
[[nodiscard]] ExecutionResult FabricatedResult(std::uint32_t seed);

// The totals of made-up executions with seeds first to last, added up the
// way the program adds them.
[[nodiscard]] StudyTotals FabricatedTotals(std::uint32_t first, std::uint32_t last);

// Writes the finished study of made-up executions with seeds first to last
// into `folder`, a new or empty folder, as the program writes one, figure
// included. Fails the calling test when it cannot.
void WriteFabricatedStudy(const std::filesystem::path& folder, std::uint32_t first,
                          std::uint32_t last);

}  // namespace mux11::test
