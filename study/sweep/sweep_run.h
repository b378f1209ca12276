// Running a sweep's points as one sequence of executions on the same jobs:
// the next point's executions begin while the last of the point before still
// run, each point's study is committed in seed order, and a point is finished
// (summary, figure, last checkpoint) as soon as its last seed is committed.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "study/folder/study_folder.h"
#include "study/run/study_run.h"
#include "study/sweep/sweep_folder.h"
#include "study/sweep/sweep_tasks.h"

namespace mux11 {

// Runs the execution of `seed` under `point`'s settings on a worker thread;
// empty when memory ran out.
using ExecuteSettings =
    std::function<std::optional<ExecutionResult>(const SweepPoint& point, std::uint32_t seed)>;

// What a running sweep tells its user.
struct SweepListener {
  std::function<void(std::size_t point)> PointOpened;  // its results are being written
  ProgressReport Progress;                             // executions done in the whole sweep
};

// A sweep's run: the points not finished, laid out as one sequence, and the
// one whose study is open for its results.
struct SweepRun {
  std::vector<PointTasks> Points;    // in the sweep's order
  std::size_t Current = 0;           // the first of Points not finished
  std::optional<StudyFolder> Study;  // Current's study, once opened
  std::int64_t Total = 0;            // executions of the whole sweep
  std::int64_t DoneBefore = 0;       // done before this run
  std::int64_t Committed = 0;        // tasks committed by this run
};

// Reads where every point's study stands, draws a finished point's figure
// where it is missing, and opens the study of the first point not finished,
// all before any execution: a point whose folder holds another study is
// refused with nothing run. Empty, with `problem` and `error` set, then.
[[nodiscard]] std::optional<SweepRun> StartSweepRun(const SweepFolder& sweep,
                                                    FolderProblem& problem, std::string& error);

// Runs every task of `run` on `settings.Jobs` threads through `execute`;
// commits a checkpoint of the open point's study at most
// `settings.CheckpointInterval` after the last while executions finish, and
// finishes each point when its last seed is in. Stopped or failed, the open
// point's study keeps what was committed.
[[nodiscard]] RunEnd RunSweepTasks(const SweepFolder& sweep, SweepRun& run,
                                   const RunSettings& settings, const std::atomic<int>& stop,
                                   const ExecuteSettings& execute, const SweepListener& listener,
                                   std::string& error);

// The executions of the whole sweep in its studies' last checkpoints.
[[nodiscard]] std::int64_t ExecutionsWritten(const SweepRun& run) noexcept;

}  // namespace mux11
