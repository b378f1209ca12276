// The study's statistics: the computational effort, the least number of
// individuals to process to solve the problem with 99 % certainty, and the
// Wilson interval of a success rate.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace mux11 {

// Computational effort. With P = successes / runs the share of runs solved by
// generation i, R(P) independent runs solve the problem with probability 99 %:
// the least R with (1 - P)^R <= 0.01, that is ceil(ln 0.01 / ln(1 - P)), and 1
// when P = 1. Empty while P = 0.
[[nodiscard]] std::optional<std::int64_t> IndependentRunsNeeded(std::int64_t successes,
                                                                std::int64_t runs) noexcept;
// I(i) = population x (i + 1) x R(P(i)); empty while P(i) = 0.
[[nodiscard]] std::optional<std::int64_t> IndividualsToProcess(int generation,
                                                               std::int64_t successes,
                                                               std::int64_t runs,
                                                               int population) noexcept;

struct Effort {
  std::int64_t Individuals;  // E, the least I(i)
  int Generation;            // the first generation where I(i) = E
};
// Empty when no run succeeded.
[[nodiscard]] std::optional<Effort> ComputationalEffort(
    std::span<const std::int64_t> cumulativeSuccesses, std::int64_t runs, int population) noexcept;

// The 95 % Wilson score interval of a binomial share.
struct Interval {
  double Low;
  double High;
};
[[nodiscard]] Interval WilsonInterval(std::int64_t successes, std::int64_t trials) noexcept;

}  // namespace mux11
