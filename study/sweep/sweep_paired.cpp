// The paired differences of two points and their t interval.
#include "study/sweep/sweep_paired.h"

#include <array>
#include <cmath>

#include "study/totals/significance.h"

namespace mux11 {

void AddDifference(PairedDifferences& differences, double difference) noexcept {
  // Welford's update: adding 0.2 gives Mean 0.2 and SquaredDeviations 0; adding 0.4 then gives
  // delta 0.2, Mean 0.3 and SquaredDeviations 0.2 × 0.1 = 0.02.
  ++differences.Count;
  const double delta = difference - differences.Mean;
  differences.Mean += delta / static_cast<double>(differences.Count);
  differences.SquaredDeviations += delta * (difference - differences.Mean);
}

void AddSuccessDifference(PairedDifferences& differences, int successA, int runsA, int successB,
                          int runsB) noexcept {
  AddDifference(differences,
                successB / static_cast<double>(runsB) - successA / static_cast<double>(runsA));
  // The exact difference is numerator over runsA × runsB: 5 of 8 minus 3 of 10 gives (5×10 − 3×8)
  // / 80 = 26/80, which is 0.325.
  const std::int64_t denominator = static_cast<std::int64_t>(runsA) * runsB;
  const std::int64_t numerator =
      static_cast<std::int64_t>(successB) * runsA - static_cast<std::int64_t>(successA) * runsB;
  // The first seed fixes the denominator. Any seed with other run counts, or any int64 overflow of
  // the sum, clears Exact for good, and from then on Mean stays Welford's.
  if (differences.Denominator == 0) differences.Denominator = denominator;
  differences.Exact =
      differences.Exact && differences.Denominator == denominator &&
      !__builtin_add_overflow(differences.Numerators, numerator, &differences.Numerators);
  /*
   * Both whole numbers below 2^53 are doubles exactly, and one division of
   * exact doubles rounds once: the mean is the double nearest the exact
   * one. Welford's running mean, which the deviations are taken from, is
   * only the better for it.
   */
  constexpr std::int64_t EXACT_IN_A_DOUBLE = std::int64_t{1} << 53;
  // Count × Denominator must also stay below 2^53. It is compared by division so that the product
  // itself cannot overflow.
  const bool fits = differences.Numerators < EXACT_IN_A_DOUBLE &&
                    differences.Numerators > -EXACT_IN_A_DOUBLE &&
                    differences.Count < EXACT_IN_A_DOUBLE / differences.Denominator;
  if (differences.Exact && fits) {
    differences.Mean = static_cast<double>(differences.Numerators) /
                       static_cast<double>(differences.Count * differences.Denominator);
  }
}

// Degrees below 1 are clamped to 1. Degrees 1 to 30 read TABLE[degrees − 1], so 1 gives 12.706205.
double StudentQuantile975(std::int64_t degrees) noexcept {
  constexpr std::array<double, 30> TABLE = {
      12.706205, 4.302653, 3.182446, 2.776445, 2.570582, 2.446912, 2.364624, 2.306004,
      2.262157,  2.228139, 2.200985, 2.178813, 2.160369, 2.144787, 2.131450, 2.119905,
      2.109816,  2.100922, 2.093024, 2.085963, 2.079614, 2.073873, 2.068658, 2.063899,
      2.059539,  2.055529, 2.051831, 2.048407, 2.045230, 2.042272};
  if (degrees < 1) degrees = 1;
  if (degrees <= static_cast<std::int64_t>(TABLE.size())) {
    return TABLE[static_cast<std::size_t>(degrees - 1)];
  }
  const double z = 1.959963984540054;
  // Above 30, z is corrected by terms in falling powers of 1/v.
  const double v = static_cast<double>(degrees);
  const double z3 = z * z * z;
  const double z5 = z3 * z * z;
  const double z7 = z5 * z * z;
  const double z9 = z7 * z * z;
  return z + (z3 + z) / (4 * v) + (5 * z5 + 16 * z3 + 3 * z) / (96 * v * v) +
         (3 * z7 + 19 * z5 + 17 * z3 - 15 * z) / (384 * v * v * v) +
         (79 * z9 + 776 * z7 + 1482 * z5 - 1920 * z3 - 945 * z) / (92160 * v * v * v * v);
}

std::optional<PairedInterval> IntervalOf(const PairedDifferences& differences) {
  const std::int64_t n = differences.Count;
  if (n < 2) return std::nullopt;
  // This is the sample standard deviation, which divides by n − 1.
  const double sd = std::sqrt(differences.SquaredDeviations / static_cast<double>(n - 1));
  const double quantile = StudentQuantile975(n - 1);
  const double half = quantile * sd / std::sqrt(static_cast<double>(n));
  return PairedInterval{differences.Mean, sd, quantile, differences.Mean - half,
                        differences.Mean + half};
}

std::optional<double> PValueOf(const PairedDifferences& differences) {
  const std::int64_t n = differences.Count;
  if (n < 2) return std::nullopt;
  // With no spread, t would divide by zero, so the result comes from the mean alone.
  if (differences.SquaredDeviations <= 0) return differences.Mean == 0 ? 1.0 : 0.0;
  const double sd = std::sqrt(differences.SquaredDeviations / static_cast<double>(n - 1));
  const double t = differences.Mean / (sd / std::sqrt(static_cast<double>(n)));
  return StudentTwoSidedP(t, static_cast<double>(n - 1));
}

}  // namespace mux11
