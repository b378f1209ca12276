// sweep.gp, curves.csv and curves.gp: the sweep's figures, drawn from its CSV files.
#include "study/sweep/sweep_figures.h"

#include <algorithm>
#include <charconv>

#include "core/settings_table.h"
#include "study/folder/totals_csv.h"
#include "study/sweep/sweep_files.h"
#include "study/totals/fields.h"

namespace mux11 {
namespace {

// The lower panel when no run of any point found a perfect individual: a
// log axis with no point on it would stop gnuplot.
constexpr std::string_view NO_EFFORT_PANEL =
    "set yrange [0:1]\n"
    "set label 1 'no run of any point found a perfect individual' at graph 0.5, graph 0.5 "
    "center\n"
    "plot 2 notitle\n"
    "unset multiplot\n";

// sweep.csv's columns, counted from 1 as gnuplot counts them: the folder,
// one per axis, then executions, runs and these.
struct SweepColumns {
  int Rate;
  int WilsonLow;
  int WilsonHigh;
  int Effort;
};

SweepColumns ColumnsOf(const SweepPlan& plan) {
  const int axes = static_cast<int>(plan.Axes.size());
  return {axes + 4, axes + 5, axes + 6, axes + 7};
}

std::string Number(std::size_t value) {
  return std::to_string(value);
}

std::string Header(std::string_view figure, std::string_view from, std::string_view script,
                   std::string_view output, int width, int height) {
  return "# Draws " + std::string(figure) + " from " + std::string(from) + ": run `gnuplot " +
         std::string(script) + "` in this folder to draw it again,\n# restyled as you like.\n" +
         "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
         " font 'sans,11'\n"
         "set output '" +
         std::string(output) +
         "'\n"
         "set datafile separator comma\n";
}

std::string SeedsText(const SweepPlan& plan) {
  return SeedListText(std::vector<SeedRange>{plan.Seeds});
}

bool AnyEffort(const std::vector<PointResult>& points) {
  return std::any_of(points.begin(), points.end(),
                     [](const PointResult& p) { return p.ComputationalEffort.has_value(); });
}

bool AllEffort(const std::vector<PointResult>& points) {
  return std::all_of(points.begin(), points.end(),
                     [](const PointResult& p) { return p.ComputationalEffort.has_value(); });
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

// A figure that says in words why it draws nothing more.
std::string SaidPlainly(const std::string& text) {
  return "unset border\n"
         "unset tics\n"
         "set xrange [0:1]\n"
         "set yrange [0:1]\n"
         "set label 1 '" +
         text +
         "' at graph 0.5, graph 0.5 center\n"
         "plot 2 notitle\n";
}

// One setting: the success rate with its Wilson bars above, E below, on the
// same x range.
std::string LineFigure(const SweepPlan& plan, const std::vector<PointResult>& points,
                       std::string_view output) {
  const SweepAxis& across = plan.Axes.front();
  const SweepColumns column = ColumnsOf(plan);
  const bool numeric = NumericAxis(across);
  // A choice goes at equal steps, in the order swept, named on the axis.
  const std::string x = numeric ? "2" : "($0)";
  const std::string tics = numeric ? "" : ":xtic(2)";
  std::string script = Header("sweep.png", "sweep.csv", "sweep.gp", output, 1000, 1000);
  script += "set multiplot layout 2,1 title 'Sweep of " + across.Name + " on seeds " +
            SeedsText(plan) +
            "' font ',13'\n"
            "set lmargin at screen 0.1\n"
            "set rmargin at screen 0.75\n"
            "set grid\n"
            "set key outside right top\n"
            "set xlabel '" +
            across.Name + "'\n";
  // Both panels span every value swept, whether or not a point has an E.
  script += numeric ? "set xrange [" + NumericRange(across) + "]\n"
                    : "set xrange [-0.5:" + Number(across.Values.size()) + "-0.5]\n";
  script +=
      "set title 'Success rate, with its 95 % Wilson interval'\n"
      "set ylabel 'success rate'\n"
      "set yrange [0:1]\n"
      "plot 'sweep.csv' skip 1 using " +
      x + ":" + std::to_string(column.Rate) + ":" + std::to_string(column.WilsonLow) + ":" +
      std::to_string(column.WilsonHigh) + tics +
      " with yerrorlines linewidth 2 pointtype 7 notitle\n"
      "set title 'Computational effort E: individuals to process for 99 % certainty'\n"
      "set ylabel 'E (log scale)'\n"
      "set autoscale y\n";
  if (!AnyEffort(points)) {
    return script + std::string(NO_EFFORT_PANEL);
  }
  const std::string effort = std::to_string(column.Effort);
  // An undefined value breaks the line, so a point without E is a gap.
  script += "set logscale y\nplot 'sweep.csv' skip 1 using " + x + ":(valid(" + effort +
            ") ? column(" + effort + ") : NaN)" + tics +
            " with linespoints linewidth 2 pointtype 7 notitle";
  if (!AllEffort(points)) script += ", \\\n     keyentry title 'a gap: no E at that point'";
  return script + "\nunset multiplot\n";
}

// Tic marks naming the values of `axis` at 0, 1, ...
std::string NamedTics(const SweepAxis& axis) {
  std::string tics = "(";
  for (std::size_t i = 0; i < axis.Values.size(); ++i) {
    if (i > 0) tics += ", ";
    tics += "'" + axis.Values[i] + "' " + Number(i);
  }
  return tics + ")";
}

/*
 * Two or three settings: heat maps, the first setting across, the second up,
 * one pair (success rate, E) for each value of the third. sweep.csv lists
 * the points with the first setting varying slowest, so row r of it is the
 * cell (r / (rows x panels), (r / panels) mod rows) of panel r mod panels.
 */
std::string HeatMaps(const SweepPlan& plan, const std::vector<PointResult>& points,
                     std::string_view output) {
  const SweepAxis& across = plan.Axes[0];
  const SweepAxis& up = plan.Axes[1];
  const std::size_t columns = across.Values.size();
  const std::size_t rows = up.Values.size();
  const std::size_t panels = plan.Axes.size() > 2 ? plan.Axes[2].Values.size() : 1;
  const SweepColumns column = ColumnsOf(plan);
  // Room for a cell's label, "0.675" over "0.607 to 0.736", at 10 points.
  const int panelWidth = static_cast<int>(std::max<std::size_t>(700, 120 * columns + 300));
  const int panelHeight = static_cast<int>(std::max<std::size_t>(420, 60 * rows + 220));
  std::string title = "Sweep of " + across.Name + " by " + up.Name;
  if (panels > 1) title += " by " + plan.Axes[2].Name;
  std::string script = Header("sweep.png", "sweep.csv", "sweep.gp", output,
                              panelWidth * static_cast<int>(panels), 2 * panelHeight + 40);
  script += "COLUMNS = " + Number(columns) + "\nROWS = " + Number(rows) +
            "\nPANELS = " + Number(panels) +
            "\n"
            "across(r) = int(r / (ROWS * PANELS))\n"
            "up(r) = int(r / PANELS) % ROWS\n"
            "panel(r) = int(r) % PANELS\n"
            "set multiplot layout 2," +
            Number(panels) + " title '" + title + " on seeds " + SeedsText(plan) +
            "' font ',13'\n"
            "set xrange [-0.5:COLUMNS - 0.5]\n"
            "set yrange [-0.5:ROWS - 0.5]\n"
            "set xtics " +
            NamedTics(across) +
            " scale 0\n"
            "set ytics " +
            NamedTics(up) +
            " scale 0\n"
            "set xlabel '" +
            across.Name + "'\nset ylabel '" + up.Name +
            "'\n"
            "unset grid\n"
            "set style fill solid 1.0 noborder\n"
            "set style textbox opaque noborder\n"
            // Room on the right for the colour box and its name.
            "set rmargin 18\n"
            "set key below left\n";
  const std::string rate = std::to_string(column.Rate);
  const std::string low = std::to_string(column.WilsonLow);
  const std::string high = std::to_string(column.WilsonHigh);
  const std::string effort = std::to_string(column.Effort);
  const auto named = [&](std::size_t p, const std::string& what) {
    if (panels > 1) return plan.Axes[2].Name + " " + plan.Axes[2].Values[p] + ": " + what;
    return static_cast<char>(what[0] - 'a' + 'A') + what.substr(1);
  };
  // A row of another panel has no place: an undefined x drops it.
  const auto place = [](std::size_t p) {
    return "(panel($0) == " + Number(p) + " ? across($0) : NaN):(up($0))";
  };
  script +=
      "set palette defined (0 '#f7fbff', 0.5 '#6baed6', 1 '#08306b')\n"
      "set cbrange [0:1]\n"
      "set cblabel 'success rate'\n";
  for (std::size_t p = 0; p < panels; ++p) {
    script += "set title '" + named(p, "success rate, with its 95 % Wilson interval") +
              "'\n"
              "plot 'sweep.csv' skip 1 using " +
              place(p) + ":(0.5):(0.5):" + rate +
              " with boxxy fillcolor palette notitle, \\\n"
              "     '' skip 1 using " +
              place(p) + ":(sprintf(\"%.3f\\n%.3f to %.3f\", column(" + rate + "), column(" + low +
              "), column(" + high + "))) with labels boxed font ',10' notitle\n";
  }
  script += "set cblabel 'E (log scale)'\n";
  if (AnyEffort(points)) {
    // The colours span the least to the greatest E of the sweep, darkest at
    // the least; a single E gets a decade around it.
    script += "stats [*:*][*:*] 'sweep.csv' skip 1 using " + effort +
              " name 'E' nooutput\n"
              "if (E_min == E_max) { set cbrange [E_min / 2:E_max * 2] } else "
              "{ set cbrange [E_min:E_max] }\n"
              "set logscale cb\n"
              "set cbtics (sprintf('%.0f', E_min) E_min, sprintf('%.0f', E_max) E_max)\n"
              "set palette defined (0 '#440154', 0.5 '#21908d', 1 '#fde725')\n";
  } else {
    script += "set cbrange [0:1]\nunset colorbox\n";
  }
  // Cells without E show the panel's grey ground.
  script +=
      "set object 1 rectangle from graph 0, graph 0 to graph 1, graph 1 back "
      "fillcolor rgb '#c8c8c8' fillstyle solid 1.0 noborder\n";
  // Room below for the key under the axis' name.
  if (!AllEffort(points)) script += "set bmargin 6\n";
  for (std::size_t p = 0; p < panels; ++p) {
    // A panel without any E draws no box: gnuplot would warn of no data.
    bool panelEffort = false;
    for (std::size_t i = p; i < points.size(); i += panels) {
      panelEffort = panelEffort || points[i].ComputationalEffort.has_value();
    }
    script += "set title '" +
              named(p, "computational effort E: individuals to process for 99 % certainty") +
              "'\nplot ";
    if (panelEffort) {
      // A box of no colour would hide the grey: a cell without E has no box.
      script += "'sweep.csv' skip 1 using (panel($0) == " + Number(p) + " && valid(" + effort +
                ") ? across($0) : NaN):(up($0)):(0.5):(0.5):" + effort +
                " with boxxy fillcolor palette notitle, \\\n     ";
    }
    script += std::string(panelEffort ? "''" : "'sweep.csv'") + " skip 1 using " + place(p) +
              ":(valid(" + effort + ") ? strcol(" + effort +
              ") : 'no E') with labels boxed font ',10' notitle";
    if (!AllEffort(points)) {
      script +=
          ", \\\n     keyentry with boxes fillcolor rgb '#c8c8c8' fillstyle solid 1.0 border "
          "linecolor rgb 'black' title 'grey cell, no E: no run of the point succeeded'";
    }
    script += "\n";
  }
  return script + "unset multiplot\n";
}

}  // namespace

std::string SweepFigureScript(const SweepPlan& plan, const std::vector<PointResult>& points,
                              std::string_view output) {
  const std::size_t axes = plan.Axes.size();
  if (axes == 1) return LineFigure(plan, points, output);
  if (axes == 2 || (axes == 3 && plan.Axes[2].Values.size() <= MOST_PANELS)) {
    return HeatMaps(plan, points, output);
  }
  return Header("sweep.png", "sweep.csv", "sweep.gp", output, 1000, 300) +
         SaidPlainly("A sweep of " + std::to_string(axes) + " settings" +
                     (axes == 3 ? ", the last with more than " + Number(MOST_PANELS) + " values"
                                : std::string()) +
                     ": sweep.csv alone holds its " + Number(points.size()) + " points");
}

std::string CurvesCsvText(const SweepPlan& plan, const std::vector<SweepPoint>& points,
                          const std::vector<StudyTotals>& totals) {
  std::string text = "folder";
  for (const SweepAxis& axis : plan.Axes) text += "," + axis.Name;
  text += "," + std::string(EFFORT_HEADER);
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string prefix = points[i].Folder;
    for (const std::string& value : points[i].Values) prefix += "," + value;
    prefix += ",";
    // The point's effort.csv, line for line, as its study writes it.
    const std::string effort = EffortCsv(totals[i], points[i].Size);
    std::size_t start = effort.find('\n') + 1;
    while (start < effort.size()) {
      const std::size_t end = effort.find('\n', start);
      text += prefix;
      text.append(effort, start, end + 1 - start);
      start = end + 1;
    }
  }
  return text;
}

std::string CurvesFigureScript(const SweepPlan& plan, const std::vector<SweepPoint>& points,
                               const std::vector<PointResult>& results, std::string_view output) {
  std::string script = Header("curves.png", "curves.csv", "curves.gp", output, 1100, 1100);
  if (points.size() > MOST_CURVES) {
    return script + SaidPlainly(Number(points.size()) +
                                " points, too many lines for one "
                                "figure: curves.csv holds every one");
  }
  const int axes = static_cast<int>(plan.Axes.size());
  const std::string generation = std::to_string(axes + 2);
  const std::string probability = std::to_string(axes + 3);
  const std::string individuals = std::to_string(axes + 4);
  int lastGeneration = 1;
  for (const SweepPoint& point : points) {
    lastGeneration = std::max(lastGeneration, point.Size.Generations - 1);
  }
  script += "set multiplot layout 2,1 title 'Every point of the sweep on seeds " + SeedsText(plan) +
            ", generation by generation' font ',13'\n"
            // Equal margins line the two panels' generation axes up.
            "set lmargin at screen 0.1\n"
            "set rmargin at screen 0.65\n"
            "set grid\n"
            "set key outside right top\n"
            "set xlabel 'generation'\n"
            "set xrange [0:" +
            std::to_string(lastGeneration) + "]\n";
  // Each point's rows follow one another, one per generation of its own.
  // A point that never succeeded has no I(M, i, z) to draw, only its name;
  // each point keeps its colour in both panels.
  const auto lines = [&](const std::string& y, bool onlyWithEffort) {
    std::string plot = "plot ";
    std::size_t first = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
      const auto count = static_cast<std::size_t>(points[i].Size.Generations);
      if (i > 0) plot += ", \\\n     ";
      if (onlyWithEffort && !results[i].ComputationalEffort) {
        plot += "keyentry with lines linetype " + Number(i + 1) + " dashtype 3 title '" +
                PointWords(plan, points[i].Values) + ": no I'";
        first += count;
        continue;
      }
      plot += "'curves.csv' skip 1 every ::" + Number(first) + "::" + Number(first + count - 1) +
              " using " + generation + ":" + y + " with lines linetype " + Number(i + 1) +
              " linewidth 2 title '" + PointWords(plan, points[i].Values) + "'";
      first += count;
    }
    return plot + "\n";
  };
  script +=
      "set title 'Success probability P(M, i): the share of runs solved by generation i'\n"
      "set ylabel 'P(M, i)'\n"
      "set yrange [0:1]\n" +
      lines(probability, false) +
      "set title 'Individuals to process I(M, i, z) for z = 99 % certainty by generation i'\n"
      "set ylabel 'I(M, i, z) (log scale)'\n"
      "set autoscale y\n";
  if (!AnyEffort(results)) {
    return script + std::string(NO_EFFORT_PANEL);
  }
  return script + "set logscale y\n" + lines(individuals, true) + "unset multiplot\n";
}

}  // namespace mux11
