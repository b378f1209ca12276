// Running a study's executions on several threads at once, handing their
// results over in seed order. Each execution owns its whole state, so
// executions never meet; results are taken in seed order, so the study's
// files do not depend on the number of threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "study/seed_range.h"
#include "study/study.h"

namespace mux11 {

// Runs the execution of one seed, on a worker thread; empty when it could
// not (memory ran out).
using ExecuteSeed = std::function<std::optional<ExecutionResult>(std::uint32_t seed)>;

// Takes one result, on the calling thread, in seed order. False, with
// `error` set, stops the study.
using CommitResult = std::function<bool(const ExecutionResult& result, std::string& error)>;

// Called on the calling thread after each commit and a few times a second
// in between, with the number of executions committed. False, with `error`
// set, stops the study.
using Tick = std::function<bool(std::int64_t committed, std::string& error)>;

enum class ParallelEnd {
  Completed,  // every seed committed
  Stopped,    // `stop` was raised: the seeds begun were finished and committed
  Failed,     // an execution, a commit or a tick failed; `error` says which
};

// Results that finished before the one next in seed order wait, at most this
// many per job; a worker that would go further ahead waits instead. The
// memory a study takes thus depends on the jobs, never on the seeds.
inline constexpr int RESULTS_WAITING_PER_JOB = 4;

// Runs the seeds of `seeds` from its `from`th on (0 for the first), `jobs`
// at a time, each through `execute`, and commits every result in seed order.
// Once `stop` is not 0, no new execution starts; those begun finish and are
// committed.
[[nodiscard]] ParallelEnd RunInSeedOrder(SeedRange seeds, std::int64_t from, int jobs,
                                         const std::atomic<int>& stop, const ExecuteSeed& execute,
                                         const CommitResult& commit, const Tick& tick,
                                         std::string& error);

}  // namespace mux11
