// Running the seeds of a study's folder that are not done yet, committing
// them checkpoint by checkpoint, and finishing the study when all are done.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "study/folder/study_folder.h"
#include "study/run/parallel.h"

namespace mux11 {

// The longest time between two checkpoints while executions finish: a
// study killed at any moment loses at most the executions of this long.
inline constexpr std::chrono::seconds LONGEST_CHECKPOINT_INTERVAL{5};

struct RunSettings {
  int Jobs = 1;  // executions at a time
  std::chrono::milliseconds CheckpointInterval{LONGEST_CHECKPOINT_INTERVAL};  // 0: every execution
};

// True when a checkpoint committed at `last` falls due again at `now`: a
// little before `interval` is over, since the ticks that look for it come a
// tenth of a second apart and writing takes a moment, so checkpoints stay
// within the interval.
[[nodiscard]] bool CheckpointDue(std::chrono::steady_clock::time_point last,
                                 std::chrono::steady_clock::time_point now,
                                 std::chrono::milliseconds interval) noexcept;

// Called with the number of executions done (those of earlier runs too), a
// few times a second.
using ProgressReport = std::function<void(std::int64_t done)>;

enum class RunEnd {
  Finished,  // every seed done, the study committed as finished
  Stopped,   // `stop` raised: the executions begun were finished and committed
  Failed,    // `error` says what; the last checkpoint stands
};

// Runs the seeds of the running study in `folder` that are not done, on
// `settings.Jobs` threads, each through `execute`; commits a checkpoint at
// most `settings.CheckpointInterval` after the last while executions finish,
// and one at the end.
[[nodiscard]] RunEnd RunRemainingSeeds(StudyFolder& folder, const RunSettings& settings,
                                       const std::atomic<int>& stop, const ExecuteSeed& execute,
                                       const ProgressReport& progress, std::string& error);

}  // namespace mux11
