// The computational effort and the Wilson interval, from counts alone.
#include "study/totals/statistics.h"

#include <cmath>

namespace mux11 {

std::optional<std::int64_t> IndependentRunsNeeded(std::int64_t successes,
                                                  std::int64_t runs) noexcept {
  if (runs <= 0 || successes <= 0) return std::nullopt;
  if (successes >= runs) return 1;
  const std::int64_t failures = runs - successes;
  /*
   * (1 - P)^R = 0.01 holds exactly for a whole R only with 1 - P = 1/100
   * (R = 1) or 1 - P = 1/10 (R = 2): 0.01^(1/R) is irrational for every
   * other R. There the quotient of the logarithms is a whole number that
   * floating point may overshoot by an ulp, and the ceiling would then add a
   * run, so the two ties are settled in integers.
   */
  if (failures * 100 == runs) return 1;
  if (failures * 10 == runs) return 2;
  // ln(1 - P) from whichever of P and 1 - P is the smaller, so that neither
  // a tiny P nor a P close to 1 loses its digits to the subtraction.
  const double logFailureShare =
      successes * 2 <= runs
          ? std::log1p(-static_cast<double>(successes) / static_cast<double>(runs))
          : std::log(static_cast<double>(failures) / static_cast<double>(runs));
  return static_cast<std::int64_t>(std::ceil(std::log(0.01) / logFailureShare));
}

std::optional<std::int64_t> IndividualsToProcess(int generation, std::int64_t successes,
                                                 std::int64_t runs, int population) noexcept {
  const auto independentRuns = IndependentRunsNeeded(successes, runs);
  if (!independentRuns) return std::nullopt;
  return std::int64_t{population} * (generation + 1) * *independentRuns;
}

std::optional<Effort> ComputationalEffort(std::span<const std::int64_t> cumulativeSuccesses,
                                          std::int64_t runs, int population) noexcept {
  std::optional<Effort> least;
  for (std::size_t g = 0; g < cumulativeSuccesses.size(); ++g) {
    const auto individuals =
        IndividualsToProcess(static_cast<int>(g), cumulativeSuccesses[g], runs, population);
    if (individuals && (!least || *individuals < least->Individuals)) {
      least = Effort{*individuals, static_cast<int>(g)};
    }
  }
  return least;
}

Interval WilsonInterval(std::int64_t successes, std::int64_t trials) noexcept {
  if (trials <= 0) return {0.0, 1.0};
  constexpr double Z = 1.959963984540054;  // the normal quantile of 0.975
  const double n = static_cast<double>(trials);
  const double share = static_cast<double>(successes) / n;
  const double zz = Z * Z;
  const double scale = 1.0 + zz / n;
  const double centre = (share + zz / (2.0 * n)) / scale;
  const double halfWidth = Z / scale * std::sqrt(share * (1.0 - share) / n + zz / (4.0 * n * n));
  // With no success the lower bound is exactly 0, with every trial a success
  // the upper bound exactly 1; the floating-point difference would miss them
  // by an ulp, either way.
  return {successes == 0 ? 0.0 : centre - halfWidth,
          successes == trials ? 1.0 : centre + halfWidth};
}

}  // namespace mux11
