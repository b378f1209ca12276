// Two studies paired on their common seeds: the difference, its interval and p.
#include "study/sweep/sweep_compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "study/folder/rows_csv.h"
#include "study/folder/study_folder.h"

namespace mux11 {
namespace {

// Walks a study's seeds, ascending, one at a time.
struct SeedCursor {
  // The cursor borrows the vector of ranges, which must outlive it. Range indexes the current
  // range and Seed is the current seed within it.
  const std::vector<SeedRange>* Ranges;
  std::size_t Range = 0;
  std::int64_t Seed = 0;
};

// With no ranges, Range is already past the end, so AtEnd holds at once and Seed is never used.
SeedCursor StartCursor(const std::vector<SeedRange>& ranges) {
  return {&ranges, 0, ranges.empty() ? 0 : std::int64_t{ranges.front().First}};
}

bool AtEnd(const SeedCursor& cursor) {
  return cursor.Range >= cursor.Ranges->size();
}

// Steps within a range until its Last, then jumps to the next range's First. After the final range
// only Range grows, which makes AtEnd true. Ranges {1-2, 5} yield 1, 2, 5 and then the end.
void Advance(SeedCursor& cursor) {
  if (cursor.Seed < (*cursor.Ranges)[cursor.Range].Last) {
    ++cursor.Seed;
  } else if (++cursor.Range < cursor.Ranges->size()) {
    cursor.Seed = (*cursor.Ranges)[cursor.Range].First;
  }
}

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

}  // namespace

std::vector<SeedRange> CommonSeeds(const std::vector<SeedRange>& first,
                                   const std::vector<SeedRange>& second) {
  // Each list ascends with gaps between its ranges, so the overlaps ascend
  // with gaps too.
  std::vector<SeedRange> common;
  std::size_t a = 0;
  std::size_t b = 0;
  // A two-pointer merge that always steps past whichever range ends first, because that range can
  // overlap nothing further on in the other list. On a tie, b moves. First {1-5, 8-9} against
  // second {3-8} gives 3-5, then 8-8, and the merge stops.
  while (a < first.size() && b < second.size()) {
    const std::uint32_t from = std::max(first[a].First, second[b].First);
    const std::uint32_t to = std::min(first[a].Last, second[b].Last);
    if (from <= to) common.push_back({from, to});
    if (first[a].Last < second[b].Last) {
      ++a;
    } else {
      ++b;
    }
  }
  return common;
}

std::optional<StudyComparison> CompareStudies(const std::string& first, const std::string& second,
                                              std::string& error) {
  StudyComparison comparison{first, second, {}, 0, 0, {}};
  std::vector<StudyState> states;
  for (const std::string& folder : {first, second}) {
    ReadProblem problem = ReadProblem::NoStudy;
    std::string why;
    // Only `why` reaches the caller's error; `problem` is not consulted here.
    auto state = ReadFinishedStudy(folder, problem, why);
    if (!state) {
      error = folder + " holds no finished study to compare: " + why;
      return std::nullopt;
    }
    states.push_back(std::move(*state));
  }
  comparison.Common = CommonSeeds(states[0].Done.Seeds, states[1].Done.Seeds);
  if (comparison.Common.empty()) {
    error = first + " and " + second + " have no seed in common: they ran " +
            SeedListText(states[0].Done.Seeds) + " and " + SeedListText(states[1].Done.Seeds);
    return std::nullopt;
  }
  CommittedRows rows[2];
  for (int k = 0; k < 2; ++k) {
    if (!OpenCommittedRows(k == 0 ? first : second,
                           {states[k].ExecutionsBytes, states[k].RunsBytes}, states[k].Size, true,
                           rows[k], error)) {
      return std::nullopt;
    }
  }
  /*
   * Both files list their seeds ascending: the one behind reads on until
   * the two stand on one seed, which pairs them. Nothing is kept but sums.
   */
  SeedCursor cursors[2] = {StartCursor(states[0].Done.Seeds), StartCursor(states[1].Done.Seeds)};
  ExecutionOutcome outcome[2];
  double rateSums[2] = {0, 0};
  while (!AtEnd(cursors[0]) && !AtEnd(cursors[1])) {
    const bool pair = cursors[0].Seed == cursors[1].Seed;
    for (int k = 0; k < 2; ++k) {
      // When the seeds differ, only the cursor that is behind reads its row. The rows stream in
      // seed order, so every seed's row must be consumed to move forward, paired or not.
      if (!pair && cursors[k].Seed > cursors[1 - k].Seed) continue;
      if (!ReadExecutionRows(rows[k], static_cast<std::uint32_t>(cursors[k].Seed), outcome[k],
                             error)) {
        return std::nullopt;
      }
    }
    if (pair) {
      // Each rate divides by that study's own runs per execution, so two studies with different
      // run counts still compare as rates.
      const double a = outcome[0].SuccessCount / static_cast<double>(states[0].Size.Runs);
      const double b = outcome[1].SuccessCount / static_cast<double>(states[1].Size.Runs);
      rateSums[0] += a;
      rateSums[1] += b;
      AddSuccessDifference(comparison.Differences, outcome[0].SuccessCount, states[0].Size.Runs,
                           outcome[1].SuccessCount, states[1].Size.Runs);
      Advance(cursors[0]);
      Advance(cursors[1]);
    } else {
      // Moves the smaller seed on, toward the other's.
      Advance(cursors[0].Seed < cursors[1].Seed ? cursors[0] : cursors[1]);
    }
  }
  // The mean rates cover only the paired seeds, not every seed of either study.
  const auto n = static_cast<double>(comparison.Differences.Count);
  comparison.FirstMeanRate = rateSums[0] / n;
  comparison.SecondMeanRate = rateSums[1] / n;
  return comparison;
}

std::string ComparisonText(const StudyComparison& comparison) {
  const PairedDifferences& d = comparison.Differences;
  std::string text =
      comparison.Second + " against " + comparison.First + " on their " + std::to_string(d.Count) +
      (d.Count == 1 ? " common seed (" : " common seeds (") + SeedListText(comparison.Common) +
      ")\n"
      "  mean success rate of an execution: " +
      Fixed(comparison.SecondMeanRate, 4) + " and " + Fixed(comparison.FirstMeanRate, 4) +
      "\n"
      "  paired difference, seed by seed (" +
      comparison.Second + "'s success rate minus " + comparison.First +
      "'s):\n"
      "  mean " +
      Fixed(d.Mean, 4);
  const auto interval = IntervalOf(d);
  if (!interval) return text + ", no interval and no test from one seed\n";
  text += ", 95 % interval " + Fixed(interval->Low, 4) + " to " + Fixed(interval->High, 4) +
          " (n = " + std::to_string(d.Count) + ", sd = " + Fixed(interval->StandardDeviation, 4) +
          ", t(0.975, n - 1) = " + Fixed(interval->Quantile, 4) + ")\n";
  const double p = *PValueOf(d);
  const std::string degrees = std::to_string(d.Count - 1);
  // With no spread the t statistic would divide by zero, so the t line is replaced by this one.
  if (interval->StandardDeviation == 0) {
    return text + "  paired t test: every seed differs by the same amount, so p = " + Fixed(p, 4) +
           "\n";
  }
  // t is the mean over its standard error sd/√n. For mean 0.02, sd 0.04 and n=16, the standard
  // error is 0.01 and t=2.
  const double t = d.Mean / (interval->StandardDeviation / std::sqrt(static_cast<double>(d.Count)));
  char pText[64];
  // A tiny p switches to %.4g so it does not print as 0.0000, for example 0.00003 prints as
  // "3e-05". A p of exactly zero keeps %.4f.
  std::snprintf(pText, sizeof pText, p == 0 || p >= 0.0001 ? "%.4f" : "%.4g", p);
  return text + "  paired t test: t = " + Fixed(t, 4) + " with " + degrees +
         " degrees of freedom, two-sided p = " + pText +
         (p <= 0.05 ? ": the difference holds at 95 %\n"
                    : ": the difference does not hold at 95 %\n");
}

}  // namespace mux11
