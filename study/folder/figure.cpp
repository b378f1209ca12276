// The study's figure, drawn by gnuplot from the study's own CSV files, and
// given its name only when it is whole.
#include "study/folder/figure.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "study/folder/durable_files.h"
#include "study/folder/file_names.h"
#include "study/folder/kill_points.h"
#include "study/totals/statistics.h"

namespace mux11 {

std::string FigureScript(const StudyTotals& totals, const Dimensions& size,
                         std::string_view output) {
  const std::int64_t runs = RunCount(totals, size.Runs);
  const auto effort = ComputationalEffort(CumulativeSuccesses(totals), runs, size.Population);
  std::string script =
      "# Draws effort.png from effort.csv and generations.csv: run `gnuplot effort.gp`\n"
      "# in this folder to draw it again, restyled as you like.\n"
      "set terminal pngcairo size 1000,1100 font 'sans,11'\n"
      "set output '" +
      std::string(output) +
      "'\n"
      "set datafile separator comma\n";
  const std::int64_t executions = totals.Executions;
  script += "set multiplot layout 2,1 title '" + std::to_string(executions) +
            (executions == 1 ? " execution, " : " executions, ") + std::to_string(runs) +
            " runs' font ',13'\n";
  // Equal margins line the two panels' generation axes up.
  script +=
      "set lmargin 12\n"
      "set rmargin 14\n"
      "set xlabel 'generation'\n"
      "set xrange [0:" +
      std::to_string(std::max(1, size.Generations - 1)) +
      "]\n"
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
      "set yrange [0:" +
      std::to_string(size.MaxFitness) +
      "]\n"
      "set ytics " +
      std::to_string(size.MaxFitness / 8) +
      " mirror\n"
      "set key right bottom\n"
      "plot 'generations.csv' skip 1 using 1:3 with lines linewidth 2 title 'mean best', \\\n"
      "     '' skip 1 using 1:4 with lines linewidth 2 title 'mean average'\n"
      "unset multiplot\n";
  return script;
}

namespace {

// What gnuplot writes on its standard error, in the folder it draws in.
constexpr const char* GNUPLOT_LOG = "gnuplot.log";

// Exit statuses of the child before gnuplot runs.
constexpr int CHILD_NO_FOLDER = 126;
constexpr int CHILD_NO_GNUPLOT = 127;

}  // namespace

bool IsCompletePng(std::string_view bytes) noexcept {
  // The signature, and last the IEND chunk: no data, its type, its CRC.
  constexpr std::string_view SIGNATURE = "\x89PNG\r\n\x1a\n";
  constexpr std::string_view END{"\0\0\0\0IEND\xae\x42\x60\x82", 12};
  return bytes.size() >= SIGNATURE.size() + END.size() && bytes.starts_with(SIGNATURE) &&
         bytes.ends_with(END);
}

namespace {

// gnuplot runs this copy of effort.gp, which draws under the temporary name.
constexpr std::string_view DRAWING_SCRIPT = FIGURE_DRAWING_SCRIPT;

// Runs gnuplot on the drawing script in `folder`; false, with `error` set,
// when it cannot run or fails.
bool RunGnuplot(const std::filesystem::path& folder, const std::string& script,
                const std::string& figure, std::string& error) {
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
    // gnuplot's warnings are the figure's affair, not the console's.
    const int log = open(GNUPLOT_LOG, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (log >= 0) dup2(log, STDERR_FILENO);
    execlp("gnuplot", "gnuplot", "-d", script.c_str(), static_cast<char*>(nullptr));
    _exit(CHILD_NO_GNUPLOT);
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      error = std::string("lost track of gnuplot: ") + std::strerror(errno);
      return false;
    }
  }
  // The log is kept only when gnuplot had something to say.
  const std::filesystem::path log = folder / GNUPLOT_LOG;
  std::error_code code;
  const bool said = std::filesystem::file_size(log, code) > 0 && !code;
  if (!said) std::filesystem::remove(log, code);
  if (WIFEXITED(status) && WEXITSTATUS(status) == CHILD_NO_GNUPLOT) {
    error = "cannot run gnuplot, which draws " + figure + " (Debian package gnuplot-nox)";
    return false;
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    error = "gnuplot failed to draw " + figure;
    if (said) error += "; what it said is in " + log.string();
    return false;
  }
  return true;
}

}  // namespace

bool DrawFigure(const std::filesystem::path& folder, const StudyTotals& totals,
                const Dimensions& size, std::string& error) {
  return DrawPng(folder, FIGURE_FILE, DRAWING_SCRIPT,
                 FigureScript(totals, size, TemporaryName(FIGURE_FILE)), error);
}

bool DrawPng(const std::filesystem::path& folder, std::string_view pngName,
             std::string_view drawingScript, std::string_view scriptText, std::string& error) {
  OpenFolder place;
  int reason = 0;
  if (!OpenFolderAt(folder, place, reason)) {
    error = "cannot open the folder " + folder.string() + ": " + std::strerror(reason);
    return false;
  }
  const std::string figure = (folder / pngName).string();
  const std::string temporary = TemporaryName(pngName);
  const std::string script(drawingScript);
  const auto cleanUp = [&place, &temporary, &script] {
    unlinkat(place.Handle.Fd, temporary.c_str(), 0);
    unlinkat(place.Handle.Fd, script.c_str(), 0);
  };
  // The drawing script is thrown away after use; a crash may leave it, and
  // it harms nothing.
  if (!ReplaceFile(place, drawingScript, scriptText, error)) return false;
  bool drawn = RunGnuplot(folder, script, figure, error);
  if (drawn) {
    std::ifstream file(folder / temporary, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    drawn = IsCompletePng(bytes);
    if (!drawn) error = "gnuplot left a cut or empty figure instead of " + figure;
  }
  // A test may stop the program once the figure is drawn, not yet named.
  if (drawn) KillPoint(pngName);
  if (drawn) {
    // The figure is flushed before it takes its name, as every file is.
    FileDescriptor png(openat(place.Handle.Fd, temporary.c_str(), O_RDONLY | O_CLOEXEC));
    if (png.Fd < 0 || fsync(png.Fd) != 0 ||
        renameat(place.Handle.Fd, temporary.c_str(), place.Handle.Fd,
                 std::string(pngName).c_str()) != 0) {
      error = FileError(place, "write", pngName, errno);
      drawn = false;
    }
  }
  cleanUp();
  return drawn && SyncFolder(place, error);
}

}  // namespace mux11
