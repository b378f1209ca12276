// One execution run unattended, its run records reduced to the study's
// outcome and generation totals.
#include "study/one_execution.h"

#include <memory>
#include <new>

#include "driver/unattended.h"

namespace mux11 {

std::optional<ExecutionResult> RunOneExecution(std::uint32_t seed,
                                               InstructionSet kernels) noexcept {
  // The records of one execution: about 1.7 MB, too large for a thread's stack.
  std::unique_ptr<std::array<RunRecord, NUM_RUNS>> records(new (std::nothrow)
                                                               std::array<RunRecord, NUM_RUNS>);
  if (!records) return std::nullopt;
  const auto successes = RunUnattended(seed, kernels, *records);
  if (!successes) return std::nullopt;
  std::optional<ExecutionResult> result(std::in_place);
  result->Outcome = SummarizeExecution(seed, *successes, *records);
  AddGenerations(*records, result->Generations);
  return result;
}

}  // namespace mux11
