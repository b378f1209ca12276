// Studies stopped and continued, as a user or a batch system stops them:
// Ctrl-C, SIGTERM, Ctrl-C twice and SIGKILL, each after a checkpoint, then
// --resume, must give exactly the files of a study never stopped; and a
// study of every seed there is starts, commits and stops like any other.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "program_files.h"
#include "study/folder/file_names.h"
#include "study/folder/kill_points.h"
#include "study/folder/study_state.h"
#include "study/program/progress.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11 {
namespace {

std::optional<StudyState> StateOf(const std::filesystem::path& folder) {
  std::string error;
  return ParseState(test::ReadFileBytes(folder / STATE_FILE), error);
}

// Three seeds, one job, a checkpoint after every execution: the stop comes
// while the second execution runs, and the study is about three seconds.
constexpr const char* SEEDS = "1-3";

struct StopRow {
  const char* Shows;
  std::vector<int> Signals;  // sent one after the other
  int Status;                // the status the stopped study ends with
  std::string ErrHas;        // "" for nothing in particular
};

// Rows are named by what they show, in test listings and failures alike.
void PrintTo(const StopRow& row, std::ostream* out) {
  *out << row.Shows;
}

class StoppedStudy : public testing::TestWithParam<StopRow> {};

TEST_P(StoppedStudy, ResumedIsTheStudyNeverStopped) {
  const StopRow& row = GetParam();
  test::TempDir folder;
  const auto reference = folder.Path() / "reference";
  const auto whole = test::RunStudy({"--seeds", SEEDS, "--jobs", "2", "--out", reference.string()});
  ASSERT_EQ(whole.Status, 0) << whole.Err;

  const auto out = folder.Path() / "stopped";
  test::StartedProgram started = test::StartStudy(
      {"--seeds", SEEDS, "--jobs", "1", "--checkpoint-seconds", "0", "--out", out.string()});
  const bool checkpointed = test::WaitForCheckpoint(out, 1);
  for (std::size_t k = 0; k < row.Signals.size(); ++k) {
    // A second signal must find the first one taken, not pending with it.
    if (k > 0) {
      EXPECT_TRUE(test::WaitForError(started, "stopping:"));
    }
    kill(started.Pid, row.Signals[k]);
  }
  const test::ProgramResult stopped = test::FinishProgram(started);
  ASSERT_TRUE(checkpointed) << "no checkpoint with an execution";
  EXPECT_EQ(stopped.Status, row.Status) << stopped.Err;
  EXPECT_NE(stopped.Err.find(row.ErrHas), std::string::npos) << stopped.Err;

  // Stopped, the folder holds a valid running study of the executions done.
  const auto state = StateOf(out);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Status, StudyStatus::Running);
  EXPECT_GE(state->Done.Executions, 1);
  EXPECT_LT(state->Done.Executions, 3);
  if (row.Signals.size() == 1 && row.Signals[0] != SIGKILL) {
    // The last line names what is done and the exact command that goes on.
    EXPECT_EQ(test::SplitLines(stopped.Err).back(),
              "mux11-study: " + row.ErrHas + std::to_string(state->Done.Executions) +
                  " of 3 executions are done and written in " + out.string() +
                  "; continue with: " + ResumeCommand(out.string()));
  }

  const auto resumed = test::RunStudy({"--resume", out.string()});
  EXPECT_EQ(resumed.Status, 0) << resumed.Err;
  test::ExpectSameStudy(reference, out);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, StoppedStudy,
    testing::Values(StopRow{"Ctrl_C", {SIGINT}, 130, "stopped by SIGINT: "},
                    StopRow{"SIGTERM", {SIGTERM}, 143, "stopped by SIGTERM: "},
                    StopRow{"Ctrl_C_twice", {SIGINT, SIGINT}, 130, "stopped at once"},
                    StopRow{"SIGKILL", {SIGKILL}, 128 + SIGKILL, ""}),
    [](const testing::TestParamInfo<StopRow>& info) { return std::string(info.param.Shows); });

// A tiny experiment: four seeds of a study run in a fraction of a second.
const std::vector<std::string> TINY = {"--runs",       "5",  "--generations",  "20",
                                       "--population", "40", "--address-bits", "2"};

using test::With;

// Every file under `folder`, by its path from there, with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    files[std::filesystem::relative(entry.path(), folder).string()] =
        test::ReadFileBytes(entry.path());
  }
  return files;
}

enum class Continued { Resume, SameCommand };

struct KillRow {
  const char* Shows;
  bool Sweep;          // a sweep of two points, else a study
  const char* Moment;  // MUX11_STUDY_KILL_AT
  Continued How = Continued::Resume;
};

void PrintTo(const KillRow& row, std::ostream* out) {
  *out << row.Shows
       << (row.How == Continued::Resume ? ", then --resume" : ", then the same command");
}

class KilledAtAMoment : public testing::TestWithParam<KillRow> {};

// Killed outright at any moment, a folder continues, by --resume or by the
// same command run again, to exactly the files of one never killed.
TEST_P(KilledAtAMoment, ContinuesToTheFolderNeverKilled) {
  const KillRow& row = GetParam();
  test::TempDir folder;
  const auto reference = folder.Path() / "reference";
  const auto out = folder.Path() / "killed";
  const std::vector<std::string> what =
      row.Sweep ? With(TINY, {"--seeds", "1-2", "--sweep", "mutation-rate=1,2"})
                : With(TINY, {"--seeds", "1-4"});
  const auto whole = test::RunStudy(With(what, {"--out", reference.string()}));
  ASSERT_EQ(whole.Status, 0) << whole.Err;

  const auto command =
      With(what, {"--jobs", "1", "--checkpoint-seconds", "0", "--out", out.string()});
  const auto killed = test::RunStudy(command, {{KILL_AT_VARIABLE, row.Moment}});
  ASSERT_EQ(killed.Status, 128 + SIGKILL) << "never reached " << row.Moment << ": " << killed.Err;
  const auto continued = row.How == Continued::Resume
                             ? test::RunStudy({"--resume", out.string()})
                             : test::RunStudy(With(what, {"--out", out.string()}));
  ASSERT_EQ(continued.Status, 0) << continued.Err;
  EXPECT_EQ(FilesUnder(out), FilesUnder(reference));

  // Run once more, the same command finds its work done.
  const auto again = test::RunStudy(With(what, {"--out", out.string()}));
  EXPECT_EQ(again.Status, 0) << again.Err;
  EXPECT_EQ(FilesUnder(out), FilesUnder(reference));
}

std::vector<KillRow> KillRows() {
  const KillRow moments[] = {
      {"a study, its checkpoint written before any other file", false, "state-written"},
      {"a study, its files made before its first checkpoint", false, "files-made"},
      {"a study between checkpoints", false, "added:2"},
      {"a study, its last execution committed, not yet finished", false, "finishing"},
      {"a study while its figure is drawn", false, "effort.png"},
      {"a sweep, its first point's checkpoint written", true, "state-written"},
      {"a sweep, between checkpoints of its first point", true, "added:1"},
      {"a sweep between its points", true, "point-finished:1"},
      {"a sweep while a point's figure is drawn", true, "effort.png"},
      {"a sweep while its own figure is drawn", true, "sweep.png"},
  };
  std::vector<KillRow> rows;
  for (const KillRow& moment : moments) {
    for (const Continued how : {Continued::Resume, Continued::SameCommand}) {
      KillRow row = moment;
      row.How = how;
      rows.push_back(row);
    }
  }
  return rows;
}

INSTANTIATE_TEST_SUITE_P(Moments, KilledAtAMoment, testing::ValuesIn(KillRows()));

// A folder that holds another study is no folder of this one, whatever it
// holds; its files stay untouched.
TEST(StudyInterruption, TheSameCommandTakesUpOnlyItsOwnStudy) {
  test::TempDir folder;
  const auto out = folder.Path() / "study";
  const auto made = test::RunStudy(With(TINY, {"--seeds", "1-2", "--out", out.string()}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  const auto before = FilesUnder(out);
  for (const auto& other :
       {With(TINY, {"--seeds", "1-3", "--out", out.string()}),
        With(TINY, {"--seeds", "1-2", "--mutation-rate", "1", "--out", out.string()})}) {
    const auto refused = test::RunStudy(other);
    EXPECT_EQ(refused.Status, 2) << refused.Err;
    EXPECT_NE(refused.Err.find(out.string() + " holds a study of other seeds or settings"),
              std::string::npos)
        << refused.Err;
  }
  const auto again = test::RunStudy(With(TINY, {"--seeds", "1-2", "--out", out.string()}));
  EXPECT_EQ(again.Status, 0) << again.Err;
  EXPECT_NE(again.Err.find(out.string() + " holds this study, finished: there is nothing to do"),
            std::string::npos)
      << again.Err;
  EXPECT_EQ(FilesUnder(out), before);
}

// 4294967296 seeds: nothing is sized by their number, so the study starts
// at once, commits its first checkpoint, and stops as any other.
TEST(StudyInterruption, EverySeedThereIsStartsAndStops) {
  test::TempDir folder;
  const auto out = folder.Path() / "all";
  test::StartedProgram started =
      test::StartStudy({"--seeds", "0-4294967295", "--jobs", "1", "--out", out.string()});
  const bool checkpointed = test::WaitForCheckpoint(out, 0);
  kill(started.Pid, SIGINT);
  const test::ProgramResult stopped = test::FinishProgram(started);
  ASSERT_TRUE(checkpointed) << stopped.Err;
  EXPECT_EQ(stopped.Status, 130) << stopped.Err;
  const auto state = StateOf(out);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->Status, StudyStatus::Running);
  EXPECT_EQ(state->Seeds, (std::vector<SeedRange>{{0, 4294967295u}}));
  const std::string done = std::to_string(state->Done.Executions);
  EXPECT_TRUE(test::SplitLines(stopped.Err).back() ==
              "mux11-study: stopped by SIGINT: " + done +
                  " of 4294967296 executions are done and written in " + out.string() +
                  "; continue with: mux11-study --resume " + out.string())
      << stopped.Err;
}

}  // namespace
}  // namespace mux11
