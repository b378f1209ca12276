// Average and relative fitness; the relative fitness added in index order.
#include "breeding/statistics.h"

namespace mux11 {

FitnessStatistics ComputeFitnessStatistics(std::span<const double> fitness,
                                           double averagingFactor) noexcept {
  /*
   * Fitness values are whole numbers and so is every partial sum, far below
   * 2^53, where a double adds whole numbers exactly: added in any order, in
   * four running sums that do not wait on one another, they give the same
   * sum, the integer it stands for.
   */
  constexpr std::size_t RUNNING_SUMS = 4;
  double partial[RUNNING_SUMS] = {};
  std::size_t i = 0;
  for (; i + RUNNING_SUMS <= fitness.size(); i += RUNNING_SUMS) {
    for (std::size_t k = 0; k < RUNNING_SUMS; ++k) partial[k] += fitness[i + k];
  }
  for (; i < fitness.size(); ++i) partial[0] += fitness[i];
  double sum = 0.0;
  for (const double part : partial) sum += part;
  FitnessStatistics statistics{static_cast<int>(sum), sum * averagingFactor, 0.0};
  if (statistics.Average == 0.0) return statistics;
  double relativeSum = 0.0;
  for (const double value : fitness) relativeSum += value / statistics.Average;
  statistics.RelativeSum = relativeSum;
  return statistics;
}

}  // namespace mux11
