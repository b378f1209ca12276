// What mux11-study tells its user while a study runs and when it stops: the
// progress bar of a terminal, the plain progress lines of a batch log, the
// display on standard error that shows one or the other, and the command that
// continues a study.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace mux11 {

// "1:02", "1:02:03".
[[nodiscard]] std::string Duration(std::chrono::seconds time);

// Where a study is: `done` of `total` executions, `doneHere` of them by this
// process in `elapsed` (a resumed study's earlier executions took no time
// here), which gives the time remaining.
struct ProgressPoint {
  std::int64_t Done;
  std::int64_t Total;
  std::int64_t DoneHere;
  std::chrono::seconds Elapsed;
};

// One line for a terminal of `columns` columns, redrawn in place:
// "\r[#####-----] 37/100  elapsed 1:02  remaining 1:45    ". It never
// reaches the last column, so it never wraps: a narrow terminal gets a
// shorter bar, then no elapsed time, then no bar.
[[nodiscard]] std::string ProgressBar(const ProgressPoint& point, int columns = 80);

// One line for a log:
// "mux11-study: 37 of 100 executions done, elapsed 1:02, remaining 1:45\n".
[[nodiscard]] std::string ProgressLine(const ProgressPoint& point);

// Shows progress on standard error: a bar redrawn in place on a terminal, a
// plain line about once a minute in a log.
struct ProgressDisplay {
  bool Terminal = false;
  bool BarShown = false;     // the cursor is on a bar drawn in place
  bool StopNoticed = false;  // the stop signal was acknowledged
  std::int64_t Total = 0;
  std::int64_t DoneBefore = 0;  // done by earlier runs of a resumed study
  std::chrono::steady_clock::time_point Start;
  std::chrono::steady_clock::time_point LastLine;
};

// A display of `total` executions, `doneBefore` of them done by earlier runs;
// a bar when standard error is a terminal.
[[nodiscard]] ProgressDisplay StartDisplay(std::int64_t total, std::int64_t doneBefore);

// Writes `line` on a line of its own, under the bar if one is drawn.
void ShowLine(ProgressDisplay& display, const std::string& line);

// Shows `done` executions: the bar redrawn, or a plain line at most once a
// minute; `stopping` (a stop signal came) is said once.
void ShowProgress(ProgressDisplay& display, std::int64_t done, bool stopping);

// Shows `done` one last time, and leaves the cursor on a new line.
void ShowLastProgress(ProgressDisplay& display, std::int64_t done);

// `text` as one word of a POSIX shell command, quoted only when it must be.
[[nodiscard]] std::string ShellWord(std::string_view text);

// "mux11-study --resume DIR", ready to be pasted into a shell.
[[nodiscard]] std::string ResumeCommand(std::string_view folder);

}  // namespace mux11
