// The paired comparison of two points of a sweep on the same seeds: the
// per-seed differences of their executions' success rates, summed as they
// stream by, and the 95 % interval of their mean.
#pragma once

#include <cstdint>
#include <optional>

namespace mux11 {

// Running mean and sum of squared deviations (Welford's), so that the
// differences need not be kept and no large sums cancel.
struct PairedDifferences {
  std::int64_t Count = 0;  // seeds, n
  double Mean = 0;
  double SquaredDeviations = 0;
  // The differences of success counts over a common denominator, summed in
  // whole numbers while they fit, for a mean that is the double nearest the
  // exact one: 0.235 rather than 0.23500000000000001.
  std::int64_t Numerators = 0;
  std::int64_t Denominator = 0;  // runs of the one x runs of the other; 0 before any
  bool Exact = true;             // the sums above hold the exact mean
};

void AddDifference(PairedDifferences& differences, double difference) noexcept;

// Adds one seed's difference of success rates, this execution's
// `successB` of `runsB` runs minus the other's `successA` of `runsA`.
void AddSuccessDifference(PairedDifferences& differences, int successA, int runsA, int successB,
                          int runsB) noexcept;

// The 0.975 quantile of Student's t with `degrees` degrees of freedom (at
// least 1): a table up to 30, the Cornish-Fisher expansion around the normal
// quantile beyond, which is within 1e-6 of it there.
[[nodiscard]] double StudentQuantile975(std::int64_t degrees) noexcept;

struct PairedInterval {
  double Mean;
  double StandardDeviation;  // of the differences, with n - 1
  double Quantile;           // t(0.975, n - 1)
  double Low;                // Mean - Quantile x StandardDeviation / sqrt(n)
  double High;
};

// Empty with fewer than two seeds: one difference has no spread.
[[nodiscard]] std::optional<PairedInterval> IntervalOf(const PairedDifferences& differences);

// The two-sided p-value of the paired t test that the mean difference is 0:
// t = mean / (sd / sqrt(n)) with n - 1 degrees of freedom. Empty with fewer
// than two seeds; 0 when every seed differs by the same non-zero amount, 1
// when no seed differs at all.
[[nodiscard]] std::optional<double> PValueOf(const PairedDifferences& differences);

}  // namespace mux11
