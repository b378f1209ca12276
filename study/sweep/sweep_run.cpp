// A sweep's tasks run through one window of jobs, each result committed into
// its point's study, each point finished as soon as its last seed is in.
#include "study/sweep/sweep_run.h"

#include <chrono>
#include <span>

#include "study/folder/figure.h"
#include "study/folder/kill_points.h"

namespace mux11 {
namespace {

// Opens the study of the current point, which must stand where the sweep
// found it when it laid the points out.
bool OpenCurrent(const SweepFolder& sweep, SweepRun& run, FolderProblem& problem,
                 std::string& error) {
  const PointTasks& tasks = run.Points[run.Current];
  const SweepPoint& point = sweep.Points[tasks.Point];
  bool finished = false;
  run.Study = OpenPointStudy(sweep, point, finished, problem, error);
  if (run.Study && run.Study->State.Done.Executions == tasks.Done) return true;
  if (run.Study || finished) {
    run.Study.reset();
    problem = FolderProblem::Refused;
    error = PointError(point, "another mux11-study changed its study while the sweep ran");
  }
  return false;
}

bool OpenAndTell(const SweepFolder& sweep, SweepRun& run, const SweepListener& listener,
                 std::string& error) {
  FolderProblem ignored = FolderProblem::Refused;
  if (!OpenCurrent(sweep, run, ignored, error)) return false;
  if (listener.PointOpened) listener.PointOpened(run.Points[run.Current].Point);
  return true;
}

/*
 * Finishes every point whose last task is among the first `committed`: its
 * study is marked finished and its figure drawn at once, while the jobs
 * already run the points after it. A point with no seed left ends as soon as
 * the one before it does.
 */
bool FinishCommittedPoints(const SweepFolder& sweep, SweepRun& run, std::int64_t committed,
                           const SweepListener& listener, std::string& error) {
  while (run.Current < run.Points.size() && run.Points[run.Current].End <= committed) {
    if (!run.Study && !OpenAndTell(sweep, run, listener, error)) return false;
    const SweepPoint& point = sweep.Points[run.Points[run.Current].Point];
    if (!FinishStudyFolder(*run.Study, error)) return false;
    // Finished, the study is done with whatever happens to its figure.
    const StudyFolder study = std::move(*run.Study);
    run.Study.reset();
    ++run.Current;
    if (!DrawFigure(study.Folder.Path, study.State.Done, study.State.Size, error)) {
      error = PointError(point, error);
      return false;
    }
    KillPoint("point-finished", static_cast<std::int64_t>(run.Current));
  }
  return true;
}

}  // namespace

std::optional<SweepRun> StartSweepRun(const SweepFolder& sweep, FolderProblem& problem,
                                      std::string& error) {
  SweepRun run;
  const std::int64_t seeds = SeedCount(sweep.Plan.Seeds);
  for (std::size_t i = 0; i < sweep.Points.size(); ++i) {
    const SweepPoint& point = sweep.Points[i];
    const auto standing = ReadPointStanding(sweep, point, error);
    if (!standing) {
      problem = FolderProblem::Refused;
      return std::nullopt;
    }
    run.Total += seeds;
    if (standing->Finished) {
      run.DoneBefore += seeds;
      if (!CompletePointFigure(sweep, point, error)) {
        problem = FolderProblem::Failed;
        return std::nullopt;
      }
      continue;
    }
    run.DoneBefore += standing->Done;
    run.Points.push_back(PointTasks{i, standing->Done, 0, 0});
  }
  LayOutTasks(sweep.Plan.Seeds, run.Points);
  if (!run.Points.empty() && !OpenCurrent(sweep, run, problem, error)) return std::nullopt;
  return run;
}

RunEnd RunSweepTasks(const SweepFolder& sweep, SweepRun& run, const RunSettings& settings,
                     const std::atomic<int>& stop, const ExecuteSettings& execute,
                     const SweepListener& listener, std::string& error) {
  using Clock = std::chrono::steady_clock;
  if (run.Study && listener.PointOpened) listener.PointOpened(run.Points[run.Current].Point);
  // The layout is read by the workers and never changes while they run.
  const std::span<const PointTasks> points = run.Points;
  const SeedRange seeds = sweep.Plan.Seeds;
  const ExecuteTask executeTask = [&](std::int64_t task) {
    const PointTasks& tasks = points[PointOfTask(points, task)];
    return execute(sweep.Points[tasks.Point], SeedOfTask(tasks, seeds, task));
  };
  const NameTask name = [&](std::int64_t task) {
    const PointTasks& tasks = points[PointOfTask(points, task)];
    return "seed " + std::to_string(SeedOfTask(tasks, seeds, task)) + " of the point " +
           sweep.Points[tasks.Point].Folder;
  };
  // Results come in task order, so the task committed always belongs to the
  // current point: every point before it was finished by its last commit.
  const CommitTask commit = [&](std::int64_t task, const ExecutionResult& result,
                                std::string& problem) {
    if (!run.Study && !OpenAndTell(sweep, run, listener, problem)) return false;
    if (!AddExecutionToFolder(*run.Study, result, problem)) return false;
    run.Committed = task + 1;
    return FinishCommittedPoints(sweep, run, run.Committed, listener, problem);
  };
  auto lastCheckpoint = Clock::now();
  const Tick tick = [&](std::int64_t committed, std::string& problem) {
    if (listener.Progress) listener.Progress(run.DoneBefore + committed);
    const auto now = Clock::now();
    if (!run.Study || run.Study->State.Done.Executions == run.Study->CommittedExecutions ||
        !CheckpointDue(lastCheckpoint, now, settings.CheckpointInterval)) {
      return true;
    }
    lastCheckpoint = now;
    return CommitCheckpoint(*run.Study, problem);
  };

  if (!FinishCommittedPoints(sweep, run, 0, listener, error)) return RunEnd::Failed;
  const ParallelEnd end =
      RunInOrder(TaskCount(points), 0, settings.Jobs, stop, executeTask, name, commit, tick, error);
  switch (end) {
    case ParallelEnd::Completed:
      return RunEnd::Finished;
    case ParallelEnd::Stopped:
      return !run.Study || CommitCheckpoint(*run.Study, error) ? RunEnd::Stopped : RunEnd::Failed;
    case ParallelEnd::Failed:
      if (run.Study) {
        // What was committed in order before the failure still counts, if
        // it can be written.
        std::string ignored;
        static_cast<void>(CommitCheckpoint(*run.Study, ignored));
      }
      return RunEnd::Failed;
  }
  return RunEnd::Failed;
}

std::int64_t ExecutionsWritten(const SweepRun& run) noexcept {
  const std::int64_t unwritten =
      run.Study ? run.Study->State.Done.Executions - run.Study->CommittedExecutions : 0;
  return run.DoneBefore + run.Committed - unwritten;
}

}  // namespace mux11
