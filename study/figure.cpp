// The study's figure, drawn by gnuplot from the study's own CSV files.
#include "study/figure.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "study/file_names.h"

namespace mux11 {

std::string FigureScript(const Study& study) {
  const std::int64_t runs = RunCount(study);
  const auto effort = ComputationalEffort(CumulativeSuccesses(study), runs);
  std::string script =
      "# Draws effort.png from effort.csv and generations.csv: run `gnuplot effort.gp`\n"
      "# in this folder to draw it again, restyled as you like.\n"
      "set terminal pngcairo size 1000,1100 font 'sans,11'\n"
      "set output 'effort.png'\n"
      "set datafile separator comma\n";
  const std::size_t executions = study.Executions.size();
  script += "set multiplot layout 2,1 title '" + std::to_string(executions) +
            (executions == 1 ? " execution, " : " executions, ") + std::to_string(runs) +
            " runs' font ',13'\n";
  // Equal margins line the two panels' generation axes up.
  script +=
      "set lmargin 12\n"
      "set rmargin 14\n"
      "set xlabel 'generation'\n"
      "set xrange [0:399]\n"
      "set grid xtics ytics\n"
      "\n"
      "set title 'Success probability P(i) and individuals to process I(i)'\n"
      "set ylabel 'P(i): share of runs solved by generation i'\n"
      "set yrange [0:1]\n"
      "set ytics 0.1 nomirror\n"
      "set key left top\n";
  if (effort) {
    // I(i) spans orders of magnitude while P(i) is small, so it goes on a
    // logarithmic axis, where its minimum E stays visible.
    script +=
        "set y2label 'I(i): individuals to process (log scale)'\n"
        "set logscale y2\n"
        "set y2tics\n"
        // Room below E, so that its mark does not sit on the border.
        "set y2range [" +
        std::to_string(effort->Individuals / 2) +
        ":*]\n"
        "set label 1 '' at first " +
        std::to_string(effort->Generation) + ", second " + std::to_string(effort->Individuals) +
        " point pointtype 7 pointsize 1.5\n"
        "set label 2 'E = " +
        std::to_string(effort->Individuals) + " individuals, at generation " +
        std::to_string(effort->Generation) +
        "' at graph 0.98, graph 0.94 right\n"
        "plot 'effort.csv' skip 1 using 1:2 with lines linewidth 2 title 'P(i)', \\\n"
        "     '' skip 1 using 1:3 axes x1y2 with lines linewidth 2 title 'I(i)'\n";
  } else {
    // No I(i) exists: a log axis with no point on it would stop gnuplot.
    script +=
        "plot 'effort.csv' skip 1 using 1:2 with lines linewidth 2 "
        "title 'P(i): no run found a perfect individual'\n";
  }
  script +=
      "\n"
      "unset label 1\n"
      "unset label 2\n"
      "unset logscale y2\n"
      "unset y2tics\n"
      "unset y2label\n"
      "set title 'Mean best and mean average fitness of the runs that reached each generation'\n"
      "set ylabel 'fitness'\n"
      "set yrange [0:1600]\n"
      "set ytics 200 mirror\n"
      "set key right bottom\n"
      "plot 'generations.csv' skip 1 using 1:3 with lines linewidth 2 title 'mean best', \\\n"
      "     '' skip 1 using 1:4 with lines linewidth 2 title 'mean average'\n"
      "unset multiplot\n";
  return script;
}

namespace {

// Exit statuses of the child before gnuplot runs.
constexpr int CHILD_NO_FOLDER = 126;
constexpr int CHILD_NO_GNUPLOT = 127;

}  // namespace

bool DrawFigure(const std::filesystem::path& folder, std::string& error) {
  const std::string folderName = folder.string();
  const pid_t child = fork();
  if (child < 0) {
    error = std::string("cannot start gnuplot: ") + std::strerror(errno);
    return false;
  }
  if (child == 0) {
    // Only async-signal-safe calls from here on. gnuplot runs in the folder
    // so that the script names its files as the user sees them; -d keeps a
    // personal start-up file from restyling the figure.
    if (chdir(folderName.c_str()) != 0) _exit(CHILD_NO_FOLDER);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    execlp("gnuplot", "gnuplot", "-d", FIGURE_SCRIPT_FILE.data(), static_cast<char*>(nullptr));
    _exit(CHILD_NO_GNUPLOT);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("lost track of gnuplot: ") + std::strerror(errno);
      return false;
    }
  }
  const auto figure = (folder / FIGURE_FILE).string();
  if (WIFEXITED(status) && WEXITSTATUS(status) == CHILD_NO_GNUPLOT) {
    error = "cannot run gnuplot, which draws " + figure +
            " (Debian package gnuplot-nox); the CSV files and the summary are written";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "gnuplot failed to draw " + figure + "; the CSV files and the summary are written";
    return false;
  }
  std::error_code code;
  if (std::filesystem::file_size(figure, code) == 0 || code) {
    error = "gnuplot left no figure in " + figure;
    return false;
  }
  return true;
}

}  // namespace mux11
