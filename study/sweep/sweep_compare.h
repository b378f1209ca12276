// Two finished studies compared seed by seed, as --compare asks: two points
// of a sweep, or any two studies, paired on the seeds they share.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "study/sweep/sweep_paired.h"
#include "study/totals/seed_range.h"

namespace mux11 {

struct StudyComparison {
  std::string First;  // the folders as given
  std::string Second;
  std::vector<SeedRange> Common;  // the seeds both studies ran
  double FirstMeanRate = 0;       // the mean of the executions' success rates on them
  double SecondMeanRate = 0;
  PairedDifferences Differences;  // per common seed: the second's rate minus the first's
};

// The seeds in both lists.
[[nodiscard]] std::vector<SeedRange> CommonSeeds(const std::vector<SeedRange>& first,
                                                 const std::vector<SeedRange>& second);

// Reads both finished studies back, checked as a merge checks them, their
// rows streaming side by side in seed order. Empty, with `error` set, when
// either is no finished study or they share no seed.
[[nodiscard]] std::optional<StudyComparison> CompareStudies(const std::string& first,
                                                            const std::string& second,
                                                            std::string& error);

// The comparison for a reader: the common seeds, the two mean rates, the
// mean paired difference with its 95 % t interval, and the paired t test's
// two-sided p-value.
[[nodiscard]] std::string ComparisonText(const StudyComparison& comparison);

}  // namespace mux11
