// Worker threads that take seeds from a shared counter, one execution at a
// time, until the range is done.
#include "study/parallel.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "driver/unattended.h"

namespace mux11 {
namespace {

// Shared by the workers and the waiting thread in RunStudy: Done and WorkersLeft change only under
// Lock, and each change is followed by a notify on Changed.
struct SharedProgress {
  std::mutex Lock;
  std::condition_variable Changed;
  std::int64_t Done = 0;            // executions finished
  int WorkersLeft = 0;              // workers still running
  std::string Failure;              // the first failure's message
  std::atomic<bool> Failed{false};  // read without the lock: every worker stops soon
};

// Keeps only the first message; a later failure leaves Failure as the first caller wrote it.
void Fail(SharedProgress& shared, std::string message) {
  std::lock_guard guard(shared.Lock);
  if (!shared.Failed) shared.Failure = std::move(message);
  shared.Failed = true;
}

void Work(SeedRange seeds, InstructionSet kernels, std::atomic<std::int64_t>& next, Study& study,
          SharedProgress& shared) {
  // This worker's totals, added to the study's once, under the lock, as the worker ends.
  GenerationTable generations{};
  const std::int64_t count = SeedCount(seeds);
  while (!shared.Failed) {
    // fetch_add hands each index to exactly one worker: with count 3 and two workers the calls
    // return 0, 1 and 2, then 3 and 4, which end both loops.
    const std::int64_t k = next.fetch_add(1);
    if (k >= count) break;
    const auto seed = static_cast<std::uint32_t>(seeds.First + k);
    // Each execution has a slot of its own: no two workers write the same one.
    ExecutionCollector collector;
    const auto successes = RunUnattended(Settings{}, seed, kernels, ObserverOf(collector));
    if (!successes) {
      Fail(shared, "out of memory in the execution of seed " + std::to_string(seed));
      break;
    }
    collector.Outcome.Seed = seed;
    collector.Outcome.SuccessCount = *successes;
    // k is below count, and Executions was sized to count before any worker started, so this write
    // needs no lock.
    study.Executions[k] = collector.Outcome;
    AddTotals(collector.Generations, generations);
    {
      std::lock_guard guard(shared.Lock);
      ++shared.Done;
    }
    shared.Changed.notify_one();
  }
  {
    // Whole-number sums: the order in which workers add theirs is immaterial.
    std::lock_guard guard(shared.Lock);
    AddTotals(generations, study.Generations);
    // Lowered only after the totals are added, so once no worker is left, every worker's totals
    // are in the study.
    --shared.WorkersLeft;
  }
  shared.Changed.notify_one();
}

}  // namespace

std::optional<Study> RunStudy(SeedRange seeds, int jobs, InstructionSet kernels,
                              const ProgressReport& progress, std::string& error) {
  const std::int64_t count = SeedCount(seeds);
  // Never more threads than seeds and never fewer than one: jobs 8 over 3 seeds starts 3 workers,
  // and jobs 0 still starts one.
  const int workerCount = static_cast<int>(std::clamp<std::int64_t>(jobs, 1, count));
  Study study;
  try {
    study.Executions.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    error = "out of memory for the outcomes of " + std::to_string(count) + " executions";
    return std::nullopt;
  }

  std::atomic<std::int64_t> next{0};
  SharedProgress shared;
  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(workerCount));
  for (int w = 0; w < workerCount; ++w) {
    try {
      {
        std::lock_guard guard(shared.Lock);
        // Counted before the thread exists, so the worker's own decrement always comes after this
        // increment.
        ++shared.WorkersLeft;
      }
      workers.emplace_back(Work, seeds, kernels, std::ref(next), std::ref(study), std::ref(shared));
    } catch (const std::system_error& failure) {
      {
        std::lock_guard guard(shared.Lock);
        --shared.WorkersLeft;
      }
      Fail(shared, std::string("cannot start a worker thread: ") + failure.what());
      break;
    }
  }

  std::unique_lock lock(shared.Lock);
  while (shared.WorkersLeft > 0) {
    // Wakes on a notify or after a second, so progress is shown at least once a second; the
    // callback runs with the lock released, so workers are not held up by it.
    shared.Changed.wait_for(lock, std::chrono::seconds(1));
    const std::int64_t done = shared.Done;
    lock.unlock();
    if (progress) progress(done);
    lock.lock();
  }
  lock.unlock();
  for (std::thread& worker : workers) worker.join();

  if (shared.Failed) {
    error = shared.Failure;
    return std::nullopt;
  }
  return study;
}

}  // namespace mux11
