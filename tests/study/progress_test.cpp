// What the study program tells its user: progress lines and the command
// that continues a study, pasted into a shell as it is.
#include "study/program/progress.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace mux11 {
namespace {

TEST(StudyProgress, LinesSayWhereTheStudyIs) {
  using std::chrono::seconds;
  EXPECT_EQ(ProgressLine({37, 100, 37, seconds(62)}),
            "mux11-study: 37 of 100 executions done, elapsed 1:02, remaining 1:45\n");
  // Resumed: the 50 done before took no time here; 10 in 20 s leave 80 s.
  EXPECT_EQ(ProgressLine({60, 100, 10, seconds(20)}),
            "mux11-study: 60 of 100 executions done, elapsed 0:20, remaining 1:20\n");
  EXPECT_EQ(ProgressLine({0, 4294967296, 0, seconds(3)}),
            "mux11-study: 0 of 4294967296 executions done, elapsed 0:03, remaining ?\n");
  EXPECT_EQ(ProgressBar({10, 100, 10, seconds(3725)}),
            "\r[###---------------------------] 10/100  elapsed 1:02:05  remaining 9:18:45    ");
}

// A terminal of any width gets a bar that stays off its last column, so it
// never wraps: narrower, it loses bar width, then the elapsed time, then
// the bar.
TEST(StudyProgress, TheBarFitsTheTerminal) {
  using std::chrono::seconds;
  const ProgressPoint point{10, 100, 10, seconds(3725)};
  struct Row {
    int Columns;
    const char* Bar;
  };
  const Row rows[] = {
      {200, "\r[###---------------------------] 10/100  elapsed 1:02:05  remaining 9:18:45    "},
      {80, "\r[###---------------------------] 10/100  elapsed 1:02:05  remaining 9:18:45    "},
      {70, "\r[##----------------------] 10/100  elapsed 1:02:05  remaining 9:18:45"},
      {55, "\r[##------------------------] 10/100  remaining 9:18:45"},
      {40, "\r[#----------] 10/100  remaining 9:18:45"},
      {30, "\r[##------------------] 10/100"},
      {12, "\r 10/100    "},
      {5, "\r 10/"},
      {0, "\r"},
  };
  for (const Row& row : rows) {
    const std::string bar = ProgressBar(point, row.Columns);
    EXPECT_EQ(bar, row.Bar) << row.Columns << " columns";
    EXPECT_LT(static_cast<int>(bar.size()) - 1, std::max(row.Columns, 1)) << row.Columns;
  }
}

TEST(StudyProgress, TheResumeCommandPastesAsItIs) {
  struct Row {
    const char* Folder;
    const char* Command;
  };
  const Row rows[] = {
      {"study-1000", "mux11-study --resume study-1000"},
      {"/tmp/a_b.c/d,e+f:g@h%i", "mux11-study --resume /tmp/a_b.c/d,e+f:g@h%i"},
      {"my study", "mux11-study --resume 'my study'"},
      {"it's", "mux11-study --resume 'it'\\''s'"},
      {"$HOME/*", "mux11-study --resume '$HOME/*'"},
      {"-x", "mux11-study --resume ./-x"},
      {"", "mux11-study --resume ''"},
  };
  for (const Row& row : rows) EXPECT_EQ(ResumeCommand(row.Folder), row.Command) << row.Folder;
}

}  // namespace
}  // namespace mux11
