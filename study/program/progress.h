// What mux11-study tells its user while a study runs and when it stops: the
// progress bar of a terminal, the plain progress lines of a batch log, and
// the command that continues a study.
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

// One line for a terminal, redrawn in place:
// "\r[#####-----] 37/100  elapsed 1:02  remaining 1:45    ".
[[nodiscard]] std::string ProgressBar(const ProgressPoint& point);

// One line for a log:
// "mux11-study: 37 of 100 executions done, elapsed 1:02, remaining 1:45\n".
[[nodiscard]] std::string ProgressLine(const ProgressPoint& point);

// `text` as one word of a POSIX shell command, quoted only when it must be.
[[nodiscard]] std::string ShellWord(std::string_view text);

// "mux11-study --resume DIR", ready to be pasted into a shell.
[[nodiscard]] std::string ResumeCommand(std::string_view folder);

}  // namespace mux11
