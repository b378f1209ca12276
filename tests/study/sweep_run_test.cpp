// A sweep's points run as one sequence on shared jobs, with made-up
// executions: the layout of the sequence, the next point's executions
// beginning while the point before is not yet committed, and a stop that
// keeps every execution begun and resumes to the sweep never stopped.
#include "study/sweep/sweep_run.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "fabricated.h"
#include "program_files.h"
#include "study/folder/study_state.h"
#include "support/files.h"

namespace mux11 {
namespace {

struct TaskRow {
  std::int64_t Task;
  std::size_t Entry;  // in the layout
  std::uint32_t Seed;
};

// Seeds 10 to 14; the second and fourth points have no seed left, the third
// stopped after two.
TEST(SweepTasks, PointsFollowEachOtherFromWhereTheirStudiesStand) {
  const SeedRange seeds{10, 14};
  std::vector<PointTasks> points = {{0, 0, 0, 0}, {2, 5, 0, 0}, {3, 2, 0, 0}, {5, 5, 0, 0}};
  LayOutTasks(seeds, points);
  const std::vector<std::pair<std::int64_t, std::int64_t>> spans = {{0, 5}, {5, 5}, {5, 8}, {8, 8}};
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_EQ(std::pair(points[i].Start, points[i].End), spans[i]) << "entry " << i;
  }
  EXPECT_EQ(TaskCount(points), 8);
  const TaskRow rows[] = {
      {0, 0, 10},  // the first point's first seed
      {4, 0, 14},  // its last
      {5, 2, 12},  // the third point from its third seed, past the empty second
      {7, 2, 14},  // the last task
  };
  for (const TaskRow& row : rows) {
    const std::size_t entry = PointOfTask(points, row.Task);
    EXPECT_EQ(entry, row.Entry) << "task " << row.Task;
    EXPECT_EQ(SeedOfTask(points[entry], seeds, row.Task), row.Seed) << "task " << row.Task;
  }
  EXPECT_EQ(TaskCount(std::vector<PointTasks>{}), 0);
}

// A sweep of mutation rates 2 (the default) and 3 over `seeds`, every
// common setting its default.
SweepFolder MakeSweep(const std::filesystem::path& path, SeedRange seeds) {
  std::string error;
  SweepPlan plan;
  plan.Axes = {*ParseSweepAxis("mutation-rate=2,3", error)};
  plan.Seeds = seeds;
  plan.Common = NormalizedSettings(Settings{});
  FolderProblem problem = FolderProblem::Refused;
  auto sweep = CreateSweepFolder(path, plan, problem, error);
  EXPECT_TRUE(sweep) << error;
  return std::move(*sweep);
}

SweepFolder ResumeSweep(const std::filesystem::path& path) {
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto sweep = ResumeSweepFolder(path, problem, error);
  EXPECT_TRUE(sweep) << error;
  return std::move(*sweep);
}

const ExecuteSettings FABRICATED = [](const SweepPoint&, std::uint32_t seed) {
  return std::optional<ExecutionResult>(test::FabricatedResult(seed));
};

RunEnd RunAll(const SweepFolder& sweep, int jobs, const std::atomic<int>& stop,
              const ExecuteSettings& execute) {
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto run = StartSweepRun(sweep, problem, error);
  EXPECT_TRUE(run) << error;
  if (!run) return RunEnd::Failed;
  RunSettings settings;
  settings.Jobs = jobs;
  settings.CheckpointInterval = std::chrono::milliseconds(0);
  const RunEnd end = RunSweepTasks(sweep, *run, settings, stop, execute, {}, error);
  EXPECT_NE(end, RunEnd::Failed) << error;
  EXPECT_EQ(ExecutionsWritten(*run), run->DoneBefore + run->Committed);
  return end;
}

std::optional<StudyState> StateOf(const std::filesystem::path& folder) {
  ReadProblem problem = ReadProblem::NoStudy;
  std::string error;
  return ReadStudyState(folder, problem, error);
}

// Only keeps a broken sweep from hanging the test: the wait ends as soon as
// the other point's execution begins.
constexpr auto LIMIT = std::chrono::minutes(1);

/*
 * Three seeds on two jobs: point 1's last execution holds back until the
 * first of point 2 has begun. Run point after point, the second job would sit
 * idle until point 1's last commit, and point 2 would never begin; sharing
 * the jobs, it begins while point 1's checkpoint still says running.
 */
TEST(SweepRun, TheNextPointBeginsBeforeTheLastCommitOfThePointBefore) {
  test::TempDir folder;
  const auto path = folder.Path() / "sweep";
  const SweepFolder sweep = MakeSweep(path, {1, 3});
  const Settings& second = sweep.Points[1].Experiment;
  std::mutex lock;
  std::condition_variable wake;
  bool secondBegun = false;
  bool released = false;
  bool firstRunningWhenSecondBegan = false;
  const ExecuteSettings execute = [&](const SweepPoint& point, std::uint32_t seed) {
    const Settings& experiment = point.Experiment;
    std::unique_lock guard(lock);
    if (experiment == second && seed == 1) {
      const auto state = StateOf(path / sweep.Points[0].Folder);
      firstRunningWhenSecondBegan = state && state->Status == StudyStatus::Running;
      secondBegun = true;
      wake.notify_all();
    } else if (experiment != second && seed == 3) {
      released = wake.wait_for(guard, LIMIT, [&] { return secondBegun; });
    }
    return std::optional<ExecutionResult>(test::FabricatedResult(seed));
  };
  const std::atomic<int> stop{0};
  EXPECT_EQ(RunAll(sweep, 2, stop, execute), RunEnd::Finished);
  EXPECT_TRUE(released) << "point 2 began only after point 1's last execution";
  EXPECT_TRUE(firstRunningWhenSecondBegan) << "point 1 was finished when point 2 began";

  // Each point is still the study made alone.
  const auto alone = folder.Path() / "alone";
  test::WriteFabricatedStudy(alone, 1, 3);
  test::ExpectSameStudy(alone, path / sweep.Points[0].Folder);
  for (const SweepPoint& point : sweep.Points) {
    const auto state = StateOf(path / point.Folder);
    ASSERT_TRUE(state) << point.Folder;
    EXPECT_EQ(state->Status, StudyStatus::Finished) << point.Folder;
    EXPECT_EQ(state->Done, test::FabricatedTotals(1, 3)) << point.Folder;
  }
}

/*
 * The stop comes as point 2's first execution begins, while point 1's last
 * may still run: every execution begun is committed, point 1 is finished,
 * point 2 keeps its executions in its checkpoint, and the sweep resumed is
 * the sweep never stopped.
 */
TEST(SweepRun, AStopKeepsEveryExecutionBegunAndResumesToTheSweepNeverStopped) {
  test::TempDir folder;
  const auto reference = folder.Path() / "reference";
  {
    const SweepFolder sweep = MakeSweep(reference, {1, 5});
    const std::atomic<int> stop{0};
    ASSERT_EQ(RunAll(sweep, 1, stop, FABRICATED), RunEnd::Finished);
  }

  const auto out = folder.Path() / "stopped";
  std::vector<std::string> names;
  {
    const SweepFolder sweep = MakeSweep(out, {1, 5});
    for (const SweepPoint& point : sweep.Points) names.push_back(point.Folder);
    std::atomic<int> stop{0};
    const Settings& second = sweep.Points[1].Experiment;
    const ExecuteSettings execute = [&](const SweepPoint& point, std::uint32_t seed) {
      const Settings& experiment = point.Experiment;
      if (experiment == second && seed == 1) stop = 2;  // as the signal handler would
      return FABRICATED(point, seed);
    };
    ASSERT_EQ(RunAll(sweep, 2, stop, execute), RunEnd::Stopped);
  }
  const auto first = StateOf(out / names[0]);
  const auto second = StateOf(out / names[1]);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->Status, StudyStatus::Finished);
  EXPECT_EQ(second->Status, StudyStatus::Running);
  EXPECT_GE(second->Done.Executions, 1) << "the execution that saw the stop was begun";
  EXPECT_LT(second->Done.Executions, 5);

  {
    const SweepFolder sweep = ResumeSweep(out);
    const std::atomic<int> stop{0};
    ASSERT_EQ(RunAll(sweep, 2, stop, FABRICATED), RunEnd::Finished);
  }
  for (const std::string& name : names) test::ExpectSameStudy(reference / name, out / name);
}

}  // namespace
}  // namespace mux11
