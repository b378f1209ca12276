// An execution for a study: no console, no results file, every answer "go on".
#include "driver/unattended.h"

#include "driver/execution.h"

namespace mux11 {

std::optional<int> RunUnattended(std::uint32_t seed, InstructionSet kernels,
                                 std::span<RunRecord, NUM_RUNS> records) noexcept {
  std::unique_ptr<ExperimentState> state = NewExperimentState();
  if (!state) return std::nullopt;
  state->Ex.Random = SeededGenerator(seed, kernels);
  // No file is opened: every write to it is dropped.
  if (RunAllRuns(*state, nullptr, records) != ExecutionEnd::Completed) return std::nullopt;
  return state->Ex.SuccessCount;
}

}  // namespace mux11
