// Running a sequence of executions on several threads at once, handing their
// results over in the sequence's order. Each execution owns its whole state,
// so executions never meet; results are taken in order, so the files written
// from them do not depend on the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "study/totals/seed_range.h"
#include "study/totals/study.h"

namespace mux11 {

// Runs the `task`th execution of a sequence (0 for the first), on a worker
// thread; empty when it could not (memory ran out).
using ExecuteTask = std::function<std::optional<ExecutionResult>(std::int64_t task)>;

// The task as a message about its failed execution names it: "seed 7".
using NameTask = std::function<std::string(std::int64_t task)>;

// Takes the result of the `task`th execution, on the calling thread, in task
// order. False, with `error` set, stops the sequence.
using CommitTask =
    std::function<bool(std::int64_t task, const ExecutionResult& result, std::string& error)>;

// Called on the calling thread after each commit and a few times a second
// in between, with the number of tasks committed (those before `from` too).
// False, with `error` set, stops the sequence.
using Tick = std::function<bool(std::int64_t committed, std::string& error)>;

enum class ParallelEnd {
  Completed,  // every task committed
  Stopped,    // `stop` was raised: the tasks begun were finished and committed
  Failed,     // an execution, a commit or a tick failed; `error` says which
};

// Results that finished before the one next in order wait, at most this
// many per job; a worker that would go further ahead waits instead. The
// memory a study takes thus depends on the jobs, never on the seeds.
inline constexpr int RESULTS_WAITING_PER_JOB = 4;

/*
 * Runs the tasks of a sequence of `count` from its `from`th on, `jobs` at a
 * time, each through `execute`, and commits every result in task order.
 * Once `stop` is not 0, no new execution starts; those begun finish and are
 * committed. A worker that hands a result in takes its next task before that
 * result is committed, so no job waits for the commits of the tasks before
 * its own: a sequence made of several studies keeps every job busy from its
 * first task to its last.
 */
[[nodiscard]] ParallelEnd RunInOrder(std::int64_t count, std::int64_t from, int jobs,
                                     const std::atomic<int>& stop, const ExecuteTask& execute,
                                     const NameTask& name, const CommitTask& commit,
                                     const Tick& tick, std::string& error);

// One study's seeds as such a sequence.
using ExecuteSeed = std::function<std::optional<ExecutionResult>(std::uint32_t seed)>;
using CommitResult = std::function<bool(const ExecutionResult& result, std::string& error)>;

// Runs the seeds of `seeds` from its `from`th on (0 for the first) as
// RunInOrder runs its tasks, committing their results in seed order.
[[nodiscard]] ParallelEnd RunInSeedOrder(SeedRange seeds, std::int64_t from, int jobs,
                                         const std::atomic<int>& stop, const ExecuteSeed& execute,
                                         const CommitResult& commit, const Tick& tick,
                                         std::string& error);

}  // namespace mux11
