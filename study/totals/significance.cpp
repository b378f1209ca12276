// Student's t tail through the incomplete beta function, and Holm's method.
#include "study/totals/significance.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace mux11 {
namespace {

// The continued fraction of I_x(a, b) by the modified Lentz method; it
// converges fast for x < (a + 1) / (a + b + 2).
double BetaFraction(double a, double b, double x) noexcept {
  constexpr double TINY = 1e-300;
  constexpr double EPSILON = 1e-15;
  double c = 1;
  double d = 1 - (a + b) * x / (a + 1);
  if (std::fabs(d) < TINY) d = TINY;
  d = 1 / d;
  double fraction = d;
  for (int m = 1; m <= 1000; ++m) {
    const double twoM = 2.0 * m;
    // The even step, then the odd one.
    double term = m * (b - m) * x / ((a + twoM - 1) * (a + twoM));
    d = 1 + term * d;
    if (std::fabs(d) < TINY) d = TINY;
    c = 1 + term / c;
    if (std::fabs(c) < TINY) c = TINY;
    d = 1 / d;
    fraction *= d * c;
    term = -(a + m) * (a + b + m) * x / ((a + twoM) * (a + twoM + 1));
    d = 1 + term * d;
    if (std::fabs(d) < TINY) d = TINY;
    c = 1 + term / c;
    if (std::fabs(c) < TINY) c = TINY;
    d = 1 / d;
    const double step = d * c;
    fraction *= step;
    if (std::fabs(step - 1) < EPSILON) break;
  }
  return fraction;
}

}  // namespace

double RegularizedIncompleteBeta(double a, double b, double x) noexcept {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // x^a (1 - x)^b / B(a, b), in logarithms so that large a and b keep it finite.
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) +
                                a * std::log(x) + b * std::log1p(-x));
  // The fraction converges on one side of the mean; the symmetry
  // I_x(a, b) = 1 - I_(1-x)(b, a) covers the other.
  if (x < (a + 1) / (a + b + 2)) return front * BetaFraction(a, b, x) / a;
  return 1 - front * BetaFraction(b, a, 1 - x) / b;
}

double StudentTwoSidedP(double t, double degrees) noexcept {
  if (std::isinf(t)) return 0;
  // P(|T| >= |t|) = I_(v / (v + t^2))(v / 2, 1 / 2).
  return RegularizedIncompleteBeta(degrees / 2, 0.5, degrees / (degrees + t * t));
}

double StudentCdf(double t, double degrees) noexcept {
  const double tail = StudentTwoSidedP(t, degrees) / 2;
  return t < 0 ? tail : 1 - tail;
}

std::vector<double> HolmAdjusted(std::span<const double> pValues) {
  const std::size_t m = pValues.size();
  std::vector<std::size_t> order(m);
  std::iota(order.begin(), order.end(), std::size_t{0});
  // Stable, so tied p-values keep their order; the running maximum gives
  // them one adjusted value either way.
  std::stable_sort(order.begin(), order.end(),
                   [&pValues](std::size_t x, std::size_t y) { return pValues[x] < pValues[y]; });
  std::vector<double> adjusted(m, 1.0);
  double largest = 0;
  for (std::size_t k = 0; k < m; ++k) {
    const double scaled = std::min(1.0, static_cast<double>(m - k) * pValues[order[k]]);
    largest = std::max(largest, scaled);
    adjusted[order[k]] = largest;
  }
  return adjusted;
}

}  // namespace mux11
