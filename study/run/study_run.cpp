// A study's executions committed in seed order into its folder.
#include "study/run/study_run.h"

namespace mux11 {
namespace {

// How much before its interval is over a checkpoint falls due.
constexpr std::chrono::milliseconds SLACK{250};

}  // namespace

bool CheckpointDue(std::chrono::steady_clock::time_point last,
                   std::chrono::steady_clock::time_point now,
                   std::chrono::milliseconds interval) noexcept {
  return now - last + SLACK >= interval;
}

RunEnd RunRemainingSeeds(StudyFolder& folder, const RunSettings& settings,
                         const std::atomic<int>& stop, const ExecuteSeed& execute,
                         const ProgressReport& progress, std::string& error) {
  using Clock = std::chrono::steady_clock;
  const SeedRange seeds = folder.State.Seeds.front();
  auto lastCheckpoint = Clock::now();
  const CommitResult commit = [&folder](const ExecutionResult& result, std::string& problem) {
    return AddExecutionToFolder(folder, result, problem);
  };
  const Tick tick = [&](std::int64_t committed, std::string& problem) {
    if (progress) progress(committed);
    const auto now = Clock::now();
    if (committed == folder.CommittedExecutions ||
        !CheckpointDue(lastCheckpoint, now, settings.CheckpointInterval)) {
      return true;
    }
    lastCheckpoint = now;
    return CommitCheckpoint(folder, problem);
  };
  const ParallelEnd end = RunInSeedOrder(seeds, folder.State.Done.Executions, settings.Jobs, stop,
                                         execute, commit, tick, error);
  switch (end) {
    case ParallelEnd::Completed:
      return FinishStudyFolder(folder, error) ? RunEnd::Finished : RunEnd::Failed;
    case ParallelEnd::Stopped:
      return CommitCheckpoint(folder, error) ? RunEnd::Stopped : RunEnd::Failed;
    case ParallelEnd::Failed: {
      // What was committed in order before the failure still counts, if it
      // can be written.
      std::string ignored;
      static_cast<void>(CommitCheckpoint(folder, ignored));
      return RunEnd::Failed;
    }
  }
  return RunEnd::Failed;
}

}  // namespace mux11
