// Significance of differences: Student's t distribution through the
// regularized incomplete beta function, and Holm's step-down adjustment of
// several p-values tested together.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace mux11 {

// I_x(a, b), the regularized incomplete beta function, for a, b > 0 and x in
// [0, 1], from its continued fraction (accurate to about 1e-14).
[[nodiscard]] double RegularizedIncompleteBeta(double a, double b, double x) noexcept;

// P(T <= t) for Student's t with `degrees` > 0 degrees of freedom.
[[nodiscard]] double StudentCdf(double t, double degrees) noexcept;

// P(|T| >= |t|): the two-sided p-value of a t statistic; 0 for an infinite t.
[[nodiscard]] double StudentTwoSidedP(double t, double degrees) noexcept;

// Holm's adjusted p-values, in the order given: with the p-values sorted
// ascending, p_(j) becomes the largest of min(1, (m - k + 1) p_(k)) for
// k <= j. A hypothesis is rejected at level alpha, all m allowed for, when
// its adjusted p is at most alpha; ties get one adjusted value.
[[nodiscard]] std::vector<double> HolmAdjusted(std::span<const double> pValues);

// The level the sweep's decisions are taken at: 95 %.
inline constexpr double SIGNIFICANCE_LEVEL = 0.05;

}  // namespace mux11
