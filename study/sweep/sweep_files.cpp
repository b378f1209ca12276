// sweep.csv, the sweep's summary.txt and its figure's script.
#include "study/sweep/sweep_files.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "core/settings_table.h"
#include "study/totals/fields.h"
#include "study/totals/statistics.h"

namespace mux11 {
namespace {

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

double Share(std::int64_t part, std::int64_t whole) {
  return whole == 0 ? 0.0 : static_cast<double>(part) / static_cast<double>(whole);
}

// The point's swept values as a person reads them: "population 40, draws exact".
std::string PointWords(const SweepPlan& plan, const PointResult& point) {
  std::string words;
  for (std::size_t i = 0; i < plan.Axes.size(); ++i) {
    if (i > 0) words += ", ";
    words += plan.Axes[i].Name + " " + point.Values[i];
  }
  return words;
}

// Every swept setting but a choice takes numbers, which go on the axis as
// they are; draw modes go at equal steps, named.
bool NumericAxis(const SweepAxis& axis) {
  const SettingRow* row = FindSetting(axis.Name);
  return row == nullptr || row->Kind != SettingKind::Choice;
}

// The values of a numeric axis with a twentieth of their span to spare on
// each side (a single value gets one unit), as gnuplot's "FROM:TO".
std::string NumericRange(const SweepAxis& axis) {
  const auto number = [](const std::string& value) {
    double parsed = 0;
    std::from_chars(value.data(), value.data() + value.size(), parsed);
    return parsed;
  };
  double least = number(axis.Values.front());
  double most = least;
  for (const std::string& value : axis.Values) {
    least = std::min(least, number(value));
    most = std::max(most, number(value));
  }
  const double margin = most > least ? (most - least) / 20 : 1.0;
  const double from = least - margin;
  return (from < 0 ? "-" + ExactDecimal(-from) : ExactDecimal(from)) + ":" +
         ExactDecimal(most + margin);
}

}  // namespace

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
      "true_multiplexer_share,difference_from_first,difference_low,difference_high\n";
  for (const PointResult& point : points) {
    text += point.Folder;
    for (const std::string& value : point.Values) text += "," + value;
    const Interval wilson = WilsonInterval(point.SuccessfulRuns, point.Runs);
    text += "," + std::to_string(point.Executions) + "," + std::to_string(point.Runs) + "," +
            ExactDecimal(Share(point.SuccessfulRuns, point.Runs)) + "," + ExactDecimal(wilson.Low) +
            "," + ExactDecimal(wilson.High) + ",";
    if (point.ComputationalEffort) {
      text += std::to_string(point.ComputationalEffort->Individuals) + "," +
              std::to_string(point.ComputationalEffort->Generation);
    } else {
      text += ",";
    }
    text += ",";
    if (point.SuccessfulRuns > 0) {
      text += ExactDecimal(Share(point.TrueMultiplexers, point.SuccessfulRuns));
    }
    text += ",";
    if (point.FromFirst.Count > 0) text += ExactDecimal(point.FromFirst.Mean);
    text += ",";
    if (const auto interval = IntervalOf(point.FromFirst)) {
      text += ExactDecimal(interval->Low) + "," + ExactDecimal(interval->High);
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
    if (point.ComputationalEffort &&
        (bestEffort == nullptr ||
         point.ComputationalEffort->Individuals < bestEffort->ComputationalEffort->Individuals)) {
      bestEffort = &point;
    }
  }
  if (bestRate != nullptr) {
    text += "best success rate: " + PointWords(plan, *bestRate) + " (" + bestRate->Folder + "), " +
            Fixed(Share(bestRate->SuccessfulRuns, bestRate->Runs), 4) + "\n";
  }
  if (bestEffort != nullptr) {
    text += "least computational effort: " + PointWords(plan, *bestEffort) + " (" +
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
  for (std::size_t i = 0; i < points.size(); ++i) {
    const PointResult& point = points[i];
    const Interval wilson = WilsonInterval(point.SuccessfulRuns, point.Runs);
    text += "  " + point.Folder + ": success rate " +
            Fixed(Share(point.SuccessfulRuns, point.Runs), 4) + " (" + Fixed(wilson.Low, 4) +
            " to " + Fixed(wilson.High, 4) + "), ";
    text += point.ComputationalEffort
                ? "E = " + std::to_string(point.ComputationalEffort->Individuals)
                : std::string("no E");
    if (i == 0) {
      text += "; the first point\n";
      continue;
    }
    text += "; difference " + Fixed(point.FromFirst.Mean, 4);
    if (const auto interval = IntervalOf(point.FromFirst)) {
      text += ", 95 % interval " + Fixed(interval->Low, 4) + " to " + Fixed(interval->High, 4) +
              " (n = " + std::to_string(point.FromFirst.Count) +
              ", sd = " + Fixed(interval->StandardDeviation, 4) +
              ", t = " + Fixed(interval->Quantile, 4) + ")\n";
    } else {
      text += ", no interval from one seed\n";
    }
  }
  return text;
}

std::string SweepFigureScript(const SweepPlan& plan, const std::vector<PointResult>& points,
                              std::string_view output) {
  const SweepAxis& across = plan.Axes.front();
  const bool numeric = NumericAxis(across);
  // One line for each value of the second axis; the points of a line are
  // those holding that value, in the order of the first axis.
  const std::size_t lines = plan.Axes.size() > 1 ? plan.Axes[1].Values.size() : 1;
  std::string script =
      "# Draws sweep.png: success rate with its 95 % Wilson interval, and the computational\n"
      "# effort E, against " +
      across.Name + ". Run `gnuplot sweep.gp` in this folder to draw it again.\n" +
      "set terminal pngcairo size 1000,1000 font 'sans,11'\n"
      "set output '" +
      std::string(output) +
      "'\n"
      "set datafile missing '?'\n";
  bool anyEffort = false;
  std::vector<bool> lineHasGap(lines, false);
  std::vector<bool> lineHasEffort(lines, false);
  for (std::size_t line = 0; line < lines; ++line) {
    std::string rates = "$line" + std::to_string(line) + " << EOD\n";
    // E has its own block: a point without E is a blank line there, which
    // breaks the line drawn through the others, so a gap shows it.
    std::string efforts = "$effort" + std::to_string(line) + " << EOD\n";
    for (std::size_t i = 0; i < points.size(); ++i) {
      const PointResult& point = points[i];
      if (plan.Axes.size() > 1 && point.Values[1] != plan.Axes[1].Values[line]) continue;
      // Points are listed first axis slowest, so this point's place along it
      // is its index divided by the points of one value.
      const std::size_t place = i / (points.size() / across.Values.size());
      const std::string x = numeric ? point.Values[0] : std::to_string(place);
      const Interval wilson = WilsonInterval(point.SuccessfulRuns, point.Runs);
      rates += x + " " + ExactDecimal(Share(point.SuccessfulRuns, point.Runs)) + " " +
               ExactDecimal(wilson.Low) + " " + ExactDecimal(wilson.High) + " " + point.Values[0] +
               "\n";
      if (point.ComputationalEffort) {
        efforts += x + " " + std::to_string(point.ComputationalEffort->Individuals) + " " +
                   point.Values[0] + "\n";
      } else {
        efforts += "\n";
      }
      lineHasEffort[line] = lineHasEffort[line] || point.ComputationalEffort.has_value();
      anyEffort = anyEffort || point.ComputationalEffort.has_value();
      lineHasGap[line] = lineHasGap[line] || !point.ComputationalEffort.has_value();
    }
    script += rates + "EOD\n" + efforts + "EOD\n";
  }
  script += "set multiplot layout 2,1 title 'Sweep of " + across.Name + " on seeds " +
            SeedListText(std::vector<SeedRange>{plan.Seeds}) +
            "' font ',13'\n"
            "set lmargin at screen 0.1\n"
            "set rmargin at screen 0.75\n"
            "set grid\n"
            "set key outside right top\n"
            "set xlabel '" +
            across.Name + "'\n";
  // Both panels span every value swept, whether or not a point has an E.
  if (numeric) {
    script += "set xrange [" + NumericRange(across) + "]\n";
  } else {
    script += "set xrange [-0.5:" + std::to_string(across.Values.size()) + "-0.5]\n";
  }
  // A line with no point to draw is named in the key only: gnuplot would
  // warn of an empty block.
  const auto plotLines = [&](const std::string& block, const std::string& columns, int labelColumn,
                             const std::string& style, const std::vector<bool>& drawn) {
    std::string plot = "plot ";
    for (std::size_t line = 0; line < lines; ++line) {
      if (line > 0) plot += ", \\\n     ";
      const std::string title =
          plan.Axes.size() > 1 ? plan.Axes[1].Name + " " + plan.Axes[1].Values[line] : "";
      if (!drawn[line]) {
        plot += "keyentry title '" + title + ": no E'";
        continue;
      }
      plot += block + std::to_string(line) + " using " + columns +
              (numeric ? "" : ":xtic(" + std::to_string(labelColumn) + ")") + " with " + style +
              " linewidth 2 pointtype 7 " + (title.empty() ? "notitle" : "title '" + title + "'");
    }
    return plot;
  };
  script +=
      "set title 'Success rate, with its 95 % Wilson interval'\n"
      "set ylabel 'success rate'\n"
      "set yrange [0:1]\n";
  script += plotLines("$line", "1:2:3:4", 5, "yerrorlines", std::vector<bool>(lines, true)) + "\n";
  script +=
      "set title 'Computational effort E: individuals to process for 99 % certainty'\n"
      "set ylabel 'E (log scale)'\n"
      "set autoscale y\n";
  if (anyEffort) {
    script += "set logscale y\n";
    script += plotLines("$effort", "1:2", 3, "linespoints", lineHasEffort);
    bool anyGap = false;
    for (std::size_t line = 0; line < lines; ++line) {
      anyGap = anyGap || (lineHasEffort[line] && lineHasGap[line]);
    }
    if (anyGap) script += ", \\\n     keyentry title 'a gap: no E at that point'";
    script += "\n";
  } else {
    // A log axis with no point on it would stop gnuplot.
    script +=
        "set yrange [0:1]\n"
        "set label 1 'no run of any point found a perfect individual' at graph 0.5, graph 0.5 "
        "center\n"
        "plot 2 notitle\n";
  }
  return script + "unset multiplot\n";
}

}  // namespace mux11
