// Average and relative fitness, added in index order.
#include "breeding/statistics.h"

namespace mux11 {

FitnessStatistics ComputeFitnessStatistics(std::span<const double> fitness,
                                           double averagingFactor) noexcept {
  double sum = 0.0;
  for (const double value : fitness) sum += value;
  // Whole numbers below 2^53 add up exactly in a double, so the sum is the
  // integer it stands for.
  FitnessStatistics statistics{static_cast<int>(sum), sum * averagingFactor, 0.0};
  if (statistics.Average == 0.0) return statistics;
  double relativeSum = 0.0;
  for (const double value : fitness) relativeSum += value / statistics.Average;
  statistics.RelativeSum = relativeSum;
  return statistics;
}

}  // namespace mux11
