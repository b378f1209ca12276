// Worker threads that take tasks in order from a shared counter, and a
// bounded window of results waiting to be committed in task order.
#include "study/run/parallel.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

namespace mux11 {
namespace {

// How often the committing thread looks at the stop flag and ticks when no
// result arrives.
constexpr auto POLL = std::chrono::milliseconds(100);

/*
 * The window: results of indices [Committed, Committed + capacity) live in
 * Slots[index % capacity]. A worker takes index Next only while Next is
 * below Committed + capacity, so the indices in flight never share a slot,
 * and the results waiting never exceed the capacity, however far the first
 * unfinished execution lags behind the others.
 */
struct Window {
  std::mutex Lock;
  std::condition_variable WorkerWake;     // room in the window, or a stop
  std::condition_variable CommitterWake;  // a result, or a worker gone
  std::vector<std::optional<ExecutionResult>> Slots;
  std::int64_t Count = 0;      // tasks in the sequence
  std::int64_t Next = 0;       // the next index a worker takes
  std::int64_t Committed = 0;  // the next index to commit
  int WorkersLeft = 0;
  bool Halted = false;  // a failure: no worker takes another task
  std::string Failure;  // the first failure's message
};

std::int64_t Capacity(const Window& window) {
  return static_cast<std::int64_t>(window.Slots.size());
}

void Halt(Window& window, std::string message) {
  if (!window.Halted) window.Failure = std::move(message);
  window.Halted = true;
  window.WorkerWake.notify_all();
}

void Work(const std::atomic<int>& stop, const ExecuteTask& execute, const NameTask& name,
          Window& window) {
  std::unique_lock lock(window.Lock);
  for (;;) {
    window.WorkerWake.wait(lock, [&] {
      return window.Halted || stop.load() != 0 || window.Next >= window.Count ||
             window.Next < window.Committed + Capacity(window);
    });
    if (window.Halted || stop.load() != 0 || window.Next >= window.Count) break;
    const std::int64_t index = window.Next++;
    lock.unlock();
    std::optional<ExecutionResult> result;
    try {
      result = execute(index);
    } catch (const std::bad_alloc&) {
      result.reset();
    }
    lock.lock();
    if (!result) {
      Halt(window, "out of memory in the execution of " + name(index));
      break;
    }
    /*
     * The wait above returns at once, without letting the lock go, while
     * the window has room: the worker takes its next task before the
     * committer can see this result, so the tasks after a study's last are
     * running before that last is committed and the study finished.
     */
    window.Slots[index % Capacity(window)] = std::move(result);
    window.CommitterWake.notify_one();
  }
  --window.WorkersLeft;
  window.CommitterWake.notify_one();
}

// Commits the results in order, on the calling thread, until no worker is
// left and the next result will never come.
void CommitInOrder(const std::atomic<int>& stop, const CommitTask& commit, const Tick& tick,
                   Window& window) {
  std::unique_lock lock(window.Lock);
  bool committing = true;
  while (true) {
    auto& slot = window.Slots[window.Committed % Capacity(window)];
    window.CommitterWake.wait_for(
        lock, POLL, [&] { return (committing && slot.has_value()) || window.WorkersLeft == 0; });
    // The signal handler cannot wake a waiting worker; this does.
    if (stop.load() != 0) window.WorkerWake.notify_all();
    std::string error;
    bool ok = true;
    if (committing && slot.has_value()) {
      const ExecutionResult result = std::move(*slot);
      slot.reset();
      const std::int64_t task = window.Committed++;
      window.WorkerWake.notify_all();
      lock.unlock();
      try {
        ok = commit(task, result, error) && tick(task + 1, error);
      } catch (const std::bad_alloc&) {
        ok = false;
        error = "out of memory while writing the study";
      }
      lock.lock();
    } else if (window.WorkersLeft == 0) {
      return;
    } else if (committing) {
      const std::int64_t committed = window.Committed;
      lock.unlock();
      try {
        ok = tick(committed, error);
      } catch (const std::bad_alloc&) {
        ok = false;
        error = "out of memory while writing the study";
      }
      lock.lock();
    }
    if (!ok) {
      // Nothing more is committed; the workers finish what they began.
      Halt(window, error);
      committing = false;
    }
  }
}

}  // namespace

ParallelEnd RunInOrder(std::int64_t count, std::int64_t from, int jobs,
                       const std::atomic<int>& stop, const ExecuteTask& execute,
                       const NameTask& name, const CommitTask& commit, const Tick& tick,
                       std::string& error) {
  Window window;
  window.Count = count;
  window.Next = from;
  window.Committed = from;
  const int workerCount = static_cast<int>(
      std::clamp<std::int64_t>(jobs, 1, std::max<std::int64_t>(1, window.Count - from)));
  window.Slots.resize(static_cast<std::size_t>(workerCount) * RESULTS_WAITING_PER_JOB);

  std::vector<std::thread> workers;
  workers.reserve(static_cast<std::size_t>(workerCount));
  for (int w = 0; w < workerCount; ++w) {
    std::lock_guard guard(window.Lock);
    if (window.Halted) break;
    try {
      workers.emplace_back(Work, std::cref(stop), std::cref(execute), std::cref(name),
                           std::ref(window));
      ++window.WorkersLeft;
    } catch (const std::system_error& failure) {
      Halt(window, std::string("cannot start a worker thread: ") + failure.what());
      break;
    }
  }
  CommitInOrder(stop, commit, tick, window);
  for (std::thread& worker : workers) worker.join();

  if (window.Halted) {
    error = window.Failure;
    return ParallelEnd::Failed;
  }
  return window.Committed == window.Count ? ParallelEnd::Completed : ParallelEnd::Stopped;
}

ParallelEnd RunInSeedOrder(SeedRange seeds, std::int64_t from, int jobs,
                           const std::atomic<int>& stop, const ExecuteSeed& execute,
                           const CommitResult& commit, const Tick& tick, std::string& error) {
  const auto seedOf = [seeds](std::int64_t task) {
    return static_cast<std::uint32_t>(seeds.First + task);
  };
  return RunInOrder(
      SeedCount(seeds), from, jobs, stop, [&](std::int64_t task) { return execute(seedOf(task)); },
      [&](std::int64_t task) { return "seed " + std::to_string(seedOf(task)); },
      [&](std::int64_t, const ExecutionResult& result, std::string& problem) {
        return commit(result, problem);
      },
      tick, error);
}

}  // namespace mux11
