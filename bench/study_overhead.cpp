// Times a study's executions against the same executions alone: the study
// (one job, its folder in a temporary place) over a range of seeds, and each
// execution of that range run in process with an observer that keeps
// nothing. The ratio is what the study costs beyond the experiment:
// collecting each run's facts, committing rows in seed order, checkpoints.
//
// Each figure is the best of the repetitions, in processor time of the whole
// process (a study runs its execution on a worker thread) and in wall time.
//
//   mux11_study_overhead [first seed] [seeds] [repetitions]
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "bench/timing.h"
#include "core/kernels.h"
#include "core/settings.h"
#include "driver/unattended.h"
#include "study/folder/study_folder.h"
#include "study/run/study_run.h"
#include "study/totals/one_execution.h"

namespace {

using mux11::bench::Times;

// A study runs its executions on a worker thread: processor time of the
// whole process.
template <typename Work>
auto Timed(Times& best, Work work) {
  return mux11::bench::Timed(best, CLOCK_PROCESS_CPUTIME_ID, work);
}

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::exit(1);
}

// The executions of the range alone, one after the other; returns how many.
int RunAlone(const mux11::Settings& settings, std::uint32_t first, int seeds,
             mux11::InstructionSet kernels) {
  const mux11::ExperimentObserver nothingKept{};
  for (int k = 0; k < seeds; ++k) {
    if (!mux11::RunUnattended(settings, first + static_cast<std::uint32_t>(k), kernels,
                              nothingKept)) {
      Fail("an execution did not complete");
    }
  }
  return seeds;
}

// The same range as a study in a new folder, on one job; returns how many
// executions it made.
int RunAsStudy(const mux11::Settings& settings, std::uint32_t first, int seeds,
               mux11::InstructionSet kernels, const std::filesystem::path& folder) {
  std::filesystem::remove_all(folder);
  mux11::FolderProblem problem = mux11::FolderProblem::Refused;
  std::string error;
  const mux11::SeedRange range{first, first + static_cast<std::uint32_t>(seeds - 1)};
  auto study = mux11::CreateStudyFolder(folder, {range}, settings, mux11::StudyStatus::Running,
                                        problem, error);
  if (!study) Fail(error);
  const std::atomic<int> stop{0};
  const mux11::Dimensions size = study->State.Size;
  const mux11::ExecuteSeed execute = [&settings, size, kernels](std::uint32_t seed) {
    return mux11::RunOneExecution(settings, size, seed, kernels);
  };
  const mux11::RunEnd end = mux11::RunRemainingSeeds(
      *study, mux11::RunSettings{1, mux11::LONGEST_CHECKPOINT_INTERVAL}, stop, execute,
      [](std::int64_t) {}, error);
  if (end != mux11::RunEnd::Finished) Fail("the study did not finish: " + error);
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  const auto first = static_cast<std::uint32_t>(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 1);
  const int seeds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 8;
  const int repetitions = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
  const mux11::InstructionSet kernels = mux11::WidestInstructionSet();
  const mux11::Settings settings;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() /
      ("mux11_study_overhead_" + std::to_string(static_cast<long>(getpid())));
  Times alone;
  Times study;
  for (int r = 0; r < repetitions; ++r) {
    Timed(alone, [&] { return RunAlone(settings, first, seeds, kernels); });
    Timed(study, [&] { return RunAsStudy(settings, first, seeds, kernels, folder); });
  }
  std::filesystem::remove_all(folder);
  std::printf("seeds %u to %u, one job, best of %d:\n", first,
              first + static_cast<std::uint32_t>(seeds - 1), repetitions);
  std::printf("  %-44s %9s %9s\n", "", "processor", "wall");
  std::printf("  %-44s %7.3f s %7.3f s\n", "the executions alone, in process", alone.Processor,
              alone.Wall);
  std::printf("  %-44s %7.3f s %7.3f s\n", "the study of the same seeds", study.Processor,
              study.Wall);
  std::printf("  study time per execution / execution alone: %.3f (processor), %.3f (wall)\n",
              study.Processor / alone.Processor, study.Wall / alone.Wall);
  return 0;
}
