// The summary's lines: counts, the success rate and its interval, the spread
// over executions, true multiplexers and the computational effort.
#include "study/summary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "study/csv_formats.h"
#include "study/fields.h"

namespace mux11 {
namespace {

// Writes into a 128-character buffer. snprintf cuts off anything longer and always ends the text,
// so each format used here must stay short once filled in.
template <typename... Parts>
std::string Printed(const char* format, Parts... parts) {
  char text[128];
  std::snprintf(text, sizeof text, format, parts...);
  return text;
}

}  // namespace

// Gathers neighbouring seeds in the order study.Executions holds them, with no sorting. A seed
// that is not one more than the one before it starts a new range. For example, seeds 5, 6, 8 give
// k=0 with last=1, then k=2 with last=2, which prints "5-6, 8".
std::string SeedList(const Study& study) {
  std::string list;
  const auto& executions = study.Executions;
  for (std::size_t k = 0; k < executions.size();) {
    std::size_t last = k;
    while (last + 1 < executions.size() && executions[last + 1].Seed == executions[last].Seed + 1) {
      ++last;
    }
    if (!list.empty()) list += ", ";
    AppendNumber(list, executions[k].Seed);
    if (last > k) {
      list += '-';
      AppendNumber(list, executions[last].Seed);
    }
    // The loop jumps past the whole range just printed, so each execution is visited once.
    k = last + 1;
  }
  return list;
}

std::string SummaryText(const Study& study) {
  const std::int64_t executions = static_cast<std::int64_t>(study.Executions.size());
  const std::int64_t runs = RunCount(study);
  const std::int64_t successes = SuccessfulRunCount(study);
  std::string text;

  text += "executions: " + std::to_string(executions) + " (seeds " + SeedList(study) + ")\n";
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
  std::int64_t sum = 0;
  std::int64_t sumOfSquares = 0;
  // These start at the widest bounds, so the first execution sets both of them. With no executions
  // they stay at NUM_RUNS and 0.
  int lowest = NUM_RUNS;
  int highest = 0;
  for (const ExecutionOutcome& execution : study.Executions) {
    sum += execution.SuccessCount;
    sumOfSquares += std::int64_t{execution.SuccessCount} * execution.SuccessCount;
    lowest = std::min(lowest, execution.SuccessCount);
    highest = std::max(highest, execution.SuccessCount);
  }
  // Divides the summed counts by the number of executions, then scales by SUCCESS_RATE_FACTOR. The
  // result is a rate, not a count.
  const double mean =
      static_cast<double>(sum) / static_cast<double>(executions) * SUCCESS_RATE_FACTOR;
  text += "success rate per execution: " + Printed("mean %.4f", mean);
  if (executions > 1) {
    // Sample variance computed as (n·Σx² − (Σx)²) / (n(n−1)), with an exact integer numerator. For
    // counts 3 and 5: n=2, sum=8 and sumOfSquares=34. That gives (68−64)/2 = 2, so the standard
    // deviation is √2 counts before scaling.
    const double variance = static_cast<double>(executions * sumOfSquares - sum * sum) /
                            static_cast<double>(executions * (executions - 1));
    text += Printed(", standard deviation %.4f", std::sqrt(variance) * SUCCESS_RATE_FACTOR);
  } else {
    text += ", standard deviation undefined for one execution";
  }
  text += ", lowest " + SuccessRateText(lowest) + ", highest " + SuccessRateText(highest) + "\n";

  std::int64_t trueMultiplexers = 0;
  for (const ExecutionOutcome& execution : study.Executions) {
    for (const RunOutcome& run : execution.Runs) {
      // Only runs that found a perfect individual count here, so the share below is out of
      // successes, not out of runs.
      if (run.FirstSuccessGeneration != NO_SUCCESS && run.TrueMultiplexer) ++trueMultiplexers;
    }
  }
  text += "true multiplexers among the first perfect individuals of the runs: ";
  if (successes > 0) {
    text += Printed("%lld of %lld (%.4f)", static_cast<long long>(trueMultiplexers),
                    static_cast<long long>(successes),
                    static_cast<double>(trueMultiplexers) / static_cast<double>(successes)) +
            "\n";
  } else {
    text += "none, no run found a perfect individual\n";
  }

  const auto cumulative = CumulativeSuccesses(study);
  text += "computational effort: ";
  if (const auto effort = ComputationalEffort(cumulative, runs)) {
    // The cumulative count of runs solved by the effort's generation. P is that count over all
    // runs.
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
