// The summary's lines: counts, the success rate and its interval, the spread
// over executions, true multiplexers and the computational effort.
#include "study/folder/summary.h"

#include <cmath>
#include <cstdio>

#include "study/folder/rows_csv.h"
#include "study/totals/fields.h"
#include "study/totals/statistics.h"

namespace mux11 {
namespace {

__extension__ using Wide = __int128;

template <typename... Parts>
std::string Printed(const char* format, Parts... parts) {
  char text[128];
  std::snprintf(text, sizeof text, format, parts...);
  return text;
}

}  // namespace

std::string SummaryText(const StudyTotals& totals, const Dimensions& size) {
  const std::int64_t executions = totals.Executions;
  if (executions == 0) return "executions: 0, none done yet\n";
  const std::int64_t runs = RunCount(totals, size.Runs);
  const std::int64_t successes = totals.SuccessfulRuns;
  std::string text;

  text +=
      "executions: " + std::to_string(executions) + " (seeds " + SeedListText(totals.Seeds) + ")\n";
  text += "runs: " + std::to_string(runs) + "\n";

  const Interval interval = WilsonInterval(successes, runs);
  text += "success rate: " +
          Printed("%.4f (%lld of %lld runs), 95 %% Wilson interval %.4f to %.4f",
                  static_cast<double>(successes) / static_cast<double>(runs),
                  static_cast<long long>(successes), static_cast<long long>(runs), interval.Low,
                  interval.High) +
          "\n";

  // Mean and standard deviation from whole-number sums of the counts, so
  // they do not depend on the order the executions are added in.
  const std::int64_t sum = totals.SuccessfulRuns;
  const std::int64_t sumOfSquares = totals.SuccessCountSquares;
  const double mean =
      static_cast<double>(sum) / static_cast<double>(executions) * size.SuccessRateFactor;
  text += "success rate per execution: " + Printed("mean %.4f", mean);
  if (executions > 1) {
    // n x sum of squares reaches 10^23 for billions of executions: the
    // numerator is formed in 128 bits, then rounded once, as before.
    const Wide numerator = Wide{executions} * sumOfSquares - Wide{sum} * sum;
    const double variance =
        static_cast<double>(numerator) / static_cast<double>(Wide{executions} * (executions - 1));
    text += Printed(", standard deviation %.4f", std::sqrt(variance) * size.SuccessRateFactor);
  } else {
    text += ", standard deviation undefined for one execution";
  }
  text += ", lowest " + SuccessRateText(totals.LowestSuccessCount, size.SuccessRateFactor) +
          ", highest " + SuccessRateText(totals.HighestSuccessCount, size.SuccessRateFactor) + "\n";

  text += "true multiplexers among the first perfect individuals of the runs: ";
  if (successes > 0) {
    text += Printed("%lld of %lld (%.4f)", static_cast<long long>(totals.TrueMultiplexers),
                    static_cast<long long>(successes),
                    static_cast<double>(totals.TrueMultiplexers) / static_cast<double>(successes)) +
            "\n";
  } else {
    text += "none, no run found a perfect individual\n";
  }

  const auto cumulative = CumulativeSuccesses(totals);
  text += "computational effort: ";
  if (const auto effort = ComputationalEffort(cumulative, runs, size.Population)) {
    const std::int64_t solved = cumulative[effort->Generation];
    text += "E = " + std::to_string(effort->Individuals) + " individuals, at generation " +
            std::to_string(effort->Generation) +
            " (P = " + ExactDecimal(static_cast<double>(solved) / static_cast<double>(runs)) +
            ", " + std::to_string(*IndependentRunsNeeded(solved, runs)) +
            " independent runs for 99 %)\n";
  } else {
    text += "none, no run found a perfect individual\n";
  }
  return text;
}

}  // namespace mux11
