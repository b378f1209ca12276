// The worker threads with made-up executions: results committed in seed
// order whatever order they finish in, never more of them waiting than the
// window holds, and stops and failures that lose nothing committed.
#include "study/run/parallel.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace mux11 {
namespace {

ExecutionResult ResultOf(std::uint32_t seed) {
  ExecutionResult result;
  result.Outcome.Seed = seed;
  return result;
}

// What the commits saw, in the order they came.
struct Commits {
  std::vector<std::uint32_t> Seeds;
  std::atomic<std::int64_t> Count{0};
};

CommitResult Recording(Commits& commits) {
  return [&commits](const ExecutionResult& result, std::string&) {
    commits.Seeds.push_back(result.Outcome.Seed);
    ++commits.Count;
    return true;
  };
}

const Tick NO_TICK = [](std::int64_t, std::string&) { return true; };

std::vector<std::uint32_t> SeedsFrom(std::uint32_t first, std::uint32_t last) {
  std::vector<std::uint32_t> seeds;
  for (std::uint32_t seed = first; seed <= last; ++seed) seeds.push_back(seed);
  return seeds;
}

/*
 * The first seed's execution holds back until every other execution the
 * window allows has finished: they all wait, out of order, and no worker
 * may start one more. Were the window unbounded, the workers would run on
 * to the end of the range first.
 */
TEST(StudyParallel, ResultsWaitInABoundedWindowAndComeInSeedOrder) {
  constexpr int JOBS = 3;
  constexpr std::int64_t WINDOW = JOBS * RESULTS_WAITING_PER_JOB;
  const SeedRange seeds{100, 139};
  std::mutex lock;
  std::condition_variable finished;
  int othersFinished = 0;
  std::atomic<bool> firstReturned{false};
  std::atomic<bool> beyondWindow{false};
  Commits commits;
  const ExecuteSeed execute = [&](std::uint32_t seed) {
    const std::int64_t index = seed - seeds.First;
    // Until the first seed's result is in, the window ends at index WINDOW.
    if (index >= WINDOW && !firstReturned) beyondWindow = true;
    std::unique_lock guard(lock);
    if (index == 0) {
      finished.wait(guard, [&] { return othersFinished >= WINDOW - 1; });
      firstReturned = true;
    } else {
      ++othersFinished;
      finished.notify_all();
    }
    return std::optional<ExecutionResult>(ResultOf(seed));
  };
  const std::atomic<int> stop{0};
  std::string error;
  EXPECT_EQ(RunInSeedOrder(seeds, 0, JOBS, stop, execute, Recording(commits), NO_TICK, error),
            ParallelEnd::Completed)
      << error;
  EXPECT_EQ(commits.Seeds, SeedsFrom(100, 139));
  EXPECT_FALSE(beyondWindow) << "a worker ran further ahead than the window";
}

TEST(StudyParallel, AResumedRangeStartsWhereItStopped) {
  Commits commits;
  const std::atomic<int> stop{0};
  std::string error;
  const ExecuteSeed execute = [](std::uint32_t seed) {
    return std::optional<ExecutionResult>(ResultOf(seed));
  };
  EXPECT_EQ(RunInSeedOrder({10, 19}, 6, 2, stop, execute, Recording(commits), NO_TICK, error),
            ParallelEnd::Completed);
  EXPECT_EQ(commits.Seeds, SeedsFrom(16, 19));
  Commits none;
  EXPECT_EQ(RunInSeedOrder({10, 19}, 10, 2, stop, execute, Recording(none), NO_TICK, error),
            ParallelEnd::Completed)
      << "nothing left to run";
  EXPECT_TRUE(none.Seeds.empty());
}

// Stopped, every execution begun is committed, and none after the stop.
TEST(StudyParallel, AStopCommitsEveryExecutionBegun) {
  std::atomic<int> stop{0};
  std::atomic<int> begun{0};
  Commits commits;
  const ExecuteSeed execute = [&](std::uint32_t seed) {
    ++begun;
    return std::optional<ExecutionResult>(ResultOf(seed));
  };
  const CommitResult commit = [&](const ExecutionResult& result, std::string& error) {
    if (result.Outcome.Seed == 4) stop = 2;  // as the signal handler would
    return Recording(commits)(result, error);
  };
  std::string error;
  EXPECT_EQ(RunInSeedOrder({0, 999}, 0, 3, stop, execute, commit, NO_TICK, error),
            ParallelEnd::Stopped);
  EXPECT_EQ(static_cast<int>(commits.Seeds.size()), begun.load());
  EXPECT_EQ(commits.Seeds, SeedsFrom(0, static_cast<std::uint32_t>(begun.load() - 1)));
  EXPECT_LT(begun.load(), 1000);
}

TEST(StudyParallel, FailuresStopTheStudyAndSayWhy) {
  const ExecuteSeed refuseSeven = [](std::uint32_t seed) {
    return seed == 7 ? std::nullopt : std::optional<ExecutionResult>(ResultOf(seed));
  };
  const std::atomic<int> stop{0};
  Commits commits;
  std::string error;
  EXPECT_EQ(RunInSeedOrder({0, 99}, 0, 2, stop, refuseSeven, Recording(commits), NO_TICK, error),
            ParallelEnd::Failed);
  EXPECT_EQ(error, "out of memory in the execution of seed 7");
  EXPECT_EQ(commits.Seeds, SeedsFrom(0, 6)) << "everything before the failure, nothing after";

  const ExecuteSeed execute = [](std::uint32_t seed) {
    return std::optional<ExecutionResult>(ResultOf(seed));
  };
  Commits written;
  const CommitResult fullDisk = [&](const ExecutionResult& result, std::string& problem) {
    if (result.Outcome.Seed == 3) {
      problem = "no room";
      return false;
    }
    return Recording(written)(result, problem);
  };
  EXPECT_EQ(RunInSeedOrder({0, 99}, 0, 2, stop, execute, fullDisk, NO_TICK, error),
            ParallelEnd::Failed);
  EXPECT_EQ(error, "no room");
  EXPECT_EQ(written.Seeds, SeedsFrom(0, 2));

  const Tick failingTick = [](std::int64_t committed, std::string& problem) {
    problem = "checkpoint failed";
    return committed < 5;
  };
  Commits ticked;
  EXPECT_EQ(RunInSeedOrder({0, 99}, 0, 2, stop, execute, Recording(ticked), failingTick, error),
            ParallelEnd::Failed);
  EXPECT_EQ(error, "checkpoint failed");
  EXPECT_EQ(ticked.Seeds, SeedsFrom(0, 4));
}

}  // namespace
}  // namespace mux11
