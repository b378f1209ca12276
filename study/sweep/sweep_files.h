// The texts of a sweep's own files: sweep.csv and summary.txt, from what
// each point's finished study holds.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "study/sweep/sweep_paired.h"
#include "study/sweep/sweep_state.h"
#include "study/totals/statistics.h"
#include "study/totals/study.h"

namespace mux11 {

// One point as the sweep's files show it.
struct PointResult {
  std::vector<std::string> Values;  // one per axis
  std::string Folder;
  std::int64_t Executions = 0;
  std::int64_t Runs = 0;
  std::int64_t SuccessfulRuns = 0;
  std::int64_t TrueMultiplexers = 0;  // among the first perfect individuals
  std::optional<Effort> ComputationalEffort;
  PairedDifferences FromFirst;  // per seed: this point's success rate minus the first point's
};

// The point's figures from its study's totals; FromFirst is left empty.
[[nodiscard]] PointResult ResultOf(const SweepPoint& point, const StudyTotals& totals,
                                   const Dimensions& size);

// A point's swept values as a person reads them: "population 40, draws exact".
[[nodiscard]] std::string PointWords(const SweepPlan& plan, std::span<const std::string> values);

// A header line, then one row per point: folder, the swept values,
// executions, runs, success_rate, wilson_low, wilson_high, effort,
// effort_generation, true_multiplexer_share, and the paired difference from
// the first point with its interval; a field that does not exist is empty.
[[nodiscard]] std::string SweepCsvText(const SweepPlan& plan,
                                       const std::vector<PointResult>& points);

// The sweep for a reader: what was swept on which seeds, the best point by
// success rate and by E, and each point's paired difference from the first.
[[nodiscard]] std::string SweepSummaryText(const SweepPlan& plan,
                                           const std::vector<PointResult>& points);

}  // namespace mux11
