// sweep.csv and the sweep's summary.txt, with Holm's method over the paired tests.
#include "study/sweep/sweep_files.h"

#include <algorithm>
#include <cstdio>

#include "study/totals/fields.h"
#include "study/totals/significance.h"
#include "study/totals/statistics.h"

namespace mux11 {
namespace {

// The value with `digits` decimals, rounded as printf's %.*f rounds it: Fixed(0.56789, 4) gives
// "0.5679".
std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Four decimals, or four significant digits below 0.0001, where a p-value
// still says how far from chance a difference is.
std::string PValueText(double p) {
  // Zero stays in fixed form, "0.0000", so it lines up with the other p-values. A p of 0.00001234
  // falls to %.4g and prints as "1.234e-05" rather than "0.0000".
  if (p == 0 || p >= 0.0001) return Fixed(p, 4);
  char text[64];
  std::snprintf(text, sizeof text, "%.4g", p);
  return text;
}

// A whole of zero gives 0 instead of dividing by zero, so a point with no runs reads as a rate of
// 0.
double Share(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// Each point's Holm-adjusted p-value over the comparisons of the sweep, all
// those with the first point that have a p-value; empty where there is none.
std::vector<std::optional<double>> HolmOfPoints(const std::vector<PointResult>& points) {
  // Gathers, in point order, the p-values of the points after the first that have one. Point 0 is
  // what the others are compared with, so it has none.
  std::vector<double> pValues;
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (const auto p = PValueOf(points[i].FromFirst)) pValues.push_back(*p);
  }
  // The adjusted values are taken back below in the order of pValues, one per point that gave a
  // p-value.
  const std::vector<double> adjusted = HolmAdjusted(pValues);
  // Entries start empty, so the first point and points without a p-value stay empty.
  std::vector<std::optional<double>> holm(points.size());
  std::size_t next = 0;
  // This walks the same test as the first loop, so `next` meets each adjusted value once. For
  // example, if points 1 and 3 have p-values and point 2 has none, then holm[1] = adjusted[0] and
  // holm[3] = adjusted[1].
  for (std::size_t i = 1; i < points.size(); ++i) {
    if (PValueOf(points[i].FromFirst)) holm[i] = adjusted[next++];
  }
  return holm;
}

// The number of tests Holm's method allowed for, which is the count of points holding an adjusted
// p.
std::size_t Comparisons(const std::vector<std::optional<double>>& holm) {
  return static_cast<std::size_t>(
      std::count_if(holm.begin(), holm.end(), [](const auto& p) { return p.has_value(); }));
}

}  // namespace

// `values` must hold at least one entry per axis of the plan, in the plan's axis order.
std::string PointWords(const SweepPlan& plan, std::span<const std::string> values) {
  std::string words;
  for (std::size_t i = 0; i < plan.Axes.size(); ++i) {
    if (i > 0) words += ", ";
    words += plan.Axes[i].Name + " " + values[i];
  }
  return words;
}

// Runs and E come from the totals together with the study's dimensions. FromFirst stays default
// until the paired pass over the seeds fills it.
PointResult ResultOf(const SweepPoint& point, const StudyTotals& totals, const Dimensions& size) {
  PointResult result;
  result.Values = point.Values;
  result.Folder = point.Folder;
  result.Executions = totals.Executions;
  result.Runs = RunCount(totals, size.Runs);
  result.SuccessfulRuns = totals.SuccessfulRuns;
  result.TrueMultiplexers = totals.TrueMultiplexers;
  result.ComputationalEffort =
      ComputationalEffort(CumulativeSuccesses(totals), result.Runs, size.Population);
  return result;
}

std::string SweepCsvText(const SweepPlan& plan, const std::vector<PointResult>& points) {
  std::string text = "folder";
  for (const SweepAxis& axis : plan.Axes) text += "," + axis.Name;
  text +=
      ",executions,runs,success_rate,wilson_low,wilson_high,effort,effort_generation,"
      "true_multiplexer_share,difference_from_first,difference_low,difference_high,"
      "difference_p_value,holm_adjusted_p_value,holds_after_holm\n";
  // One adjustment is made over the whole sweep, so each row's adjusted p allows for every
  // comparison, not only its own.
  const auto holm = HolmOfPoints(points);
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& point = points[i];
    text += point.Folder;
    for (const std::string& value : point.Values) text += "," + value;
    // The Wilson bounds are written unrounded next to the plain rate.
    const Interval wilson = WilsonInterval(point.SuccessfulRuns, point.Runs);
    text += "," + std::to_string(point.Executions) + "," + std::to_string(point.Runs) + "," +
            ExactDecimal(Share(point.SuccessfulRuns, point.Runs)) + "," + ExactDecimal(wilson.Low) +
            "," + ExactDecimal(wilson.High) + ",";
    // Without an E this writes a lone comma. With the comma after it, both effort and
    // effort_generation end up empty.
    if (point.ComputationalEffort) {
      text += std::to_string(point.ComputationalEffort->Individuals) + "," +
              std::to_string(point.ComputationalEffort->Generation);
    } else {
      text += ",";
    }
    text += ",";
    // The share is left empty rather than 0 when nothing succeeded, since it is a share of the
    // successful runs.
    if (point.SuccessfulRuns > 0) {
      text += ExactDecimal(Share(point.TrueMultiplexers, point.SuccessfulRuns));
    }
    text += ",";
    // The mean is empty for the first point or any point with no paired seeds.
    if (point.FromFirst.Count > 0) text += ExactDecimal(point.FromFirst.Mean);
    text += ",";
    // Without an interval, the lone comma here plus the comma that follows leave both bounds
    // empty.
    if (const auto interval = IntervalOf(point.FromFirst)) {
      text += ExactDecimal(interval->Low) + "," + ExactDecimal(interval->High);
    } else {
      text += ",";
    }
    // Added last, so that readers of the columns before keep working.
    text += ",";
    if (const auto p = PValueOf(point.FromFirst)) text += ExactDecimal(*p);
    text += ",";
    // holds_after_holm is 1 when the adjusted p is at most SIGNIFICANCE_LEVEL. Rows without a test
    // get two empty fields.
    if (holm[i]) {
      text += ExactDecimal(*holm[i]) + "," + (*holm[i] <= SIGNIFICANCE_LEVEL ? "1" : "0");
    } else {
      text += ",";
    }
    text += "\n";
  }
  return text;
}

std::string SweepSummaryText(const SweepPlan& plan, const std::vector<PointResult>& points) {
  std::string text = "sweep of ";
  for (std::size_t i = 0; i < plan.Axes.size(); ++i) {
    if (i > 0) text += " by ";
    text += SweepAxisText(plan.Axes[i]);
  }
  text += ": " + std::to_string(points.size()) + (points.size() == 1 ? " point" : " points") +
          ", each on seeds " + SeedListText(std::vector<SeedRange>{plan.Seeds});
  // Only settings that differ from the defaults are listed, written as the command-line options
  // that set them.
  const auto common = ChangedSettings(plan.Common);
  if (common.empty()) {
    text += ", other settings the defaults\n";
  } else {
    text += ", with";
    for (const SettingText& setting : common) {
      text += " --" + std::string(setting.Name) + " " + setting.Value;
    }
    text += "\n";
  }
  const PointResult* bestRate = nullptr;
  const PointResult* bestEffort = nullptr;
  for (const PointResult& point : points) {
    // Ties go to the point listed first.
    if (bestRate == nullptr ||
        Share(point.SuccessfulRuns, point.Runs) > Share(bestRate->SuccessfulRuns, bestRate->Runs)) {
      bestRate = &point;
    }
    // The strict < keeps the earlier point on equal E, and points without an E never win.
    if (point.ComputationalEffort &&
        (bestEffort == nullptr ||
         point.ComputationalEffort->Individuals < bestEffort->ComputationalEffort->Individuals)) {
      bestEffort = &point;
    }
  }
  // Null only when the sweep has no points.
  if (bestRate != nullptr) {
    text += "best success rate: " + PointWords(plan, bestRate->Values) + " (" + bestRate->Folder +
            "), " + Fixed(Share(bestRate->SuccessfulRuns, bestRate->Runs), 4) + "\n";
  }
  if (bestEffort != nullptr) {
    text += "least computational effort: " + PointWords(plan, bestEffort->Values) + " (" +
            bestEffort->Folder +
            "), E = " + std::to_string(bestEffort->ComputationalEffort->Individuals) +
            " individuals, at generation " +
            std::to_string(bestEffort->ComputationalEffort->Generation) + "\n";
  } else {
    text += "least computational effort: none, no run of any point found a perfect individual\n";
  }
  text +=
      "\npaired differences from the first point, seed by seed (this point's success rate of "
      "an execution\nminus the first point's on the same seed): mean and 95 % interval, mean "
      "+- t(0.975, n - 1) x sd / sqrt(n),\nn the executions\n";
  const auto holm = HolmOfPoints(points);
  const std::size_t comparisons = Comparisons(holm);
  // The t test and Holm's method are explained only when at least one point was tested.
  if (comparisons > 0) {
    text +=
        "and the two-sided p of the paired t test, t = mean / (sd / sqrt(n)), with Holm's "
        "adjusted p over the\n" +
        std::to_string(comparisons) + (comparisons == 1 ? " comparison" : " comparisons") +
        " with the first point: a difference holds at 95 % with all of them allowed for\n"
        "when its adjusted p is at most 0.05\n";
  }
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& point = points[i];
    const Interval wilson = WilsonInterval(point.SuccessfulRuns, point.Runs);
    text += "  " + point.Folder + ": success rate " +
            Fixed(Share(point.SuccessfulRuns, point.Runs), 4) + " (" + Fixed(wilson.Low, 4) +
            " to " + Fixed(wilson.High, 4) + "), ";
    text += point.ComputationalEffort
                ? "E = " + std::to_string(point.ComputationalEffort->Individuals)
                : std::string("no E");
    // The first point is the baseline, so it has no difference to show.
    if (i == 0) {
      text += "; the first point\n";
      continue;
    }
    text += "; difference " + Fixed(point.FromFirst.Mean, 4);
    // No interval means one seed or none, and then no p-value is printed either.
    if (const auto interval = IntervalOf(point.FromFirst)) {
      text += ", 95 % interval " + Fixed(interval->Low, 4) + " to " + Fixed(interval->High, 4) +
              " (n = " + std::to_string(point.FromFirst.Count) +
              ", sd = " + Fixed(interval->StandardDeviation, 4) +
              ", t = " + Fixed(interval->Quantile, 4) + ")\n";
      // holm[i] is set exactly when PValueOf gave a value for this point, so dereferencing
      // PValueOf below cannot meet an empty value.
      if (holm[i]) {
        text +=
            "    p = " + PValueText(*PValueOf(point.FromFirst)) +
            ", Holm's adjusted p = " + PValueText(*holm[i]) +
            (*holm[i] <= SIGNIFICANCE_LEVEL ? ": holds at 95 %\n" : ": does not hold at 95 %\n");
      }
    } else {
      text += ", no interval from one seed\n";
    }
  }
  return text;
}

}  // namespace mux11
