// One execution run unattended, the study listening to the ends of its runs.
#include "study/one_execution.h"

#include <new>

#include "driver/unattended.h"

namespace mux11 {

std::optional<ExecutionResult> RunOneExecution(std::uint32_t seed,
                                               InstructionSet kernels) noexcept {
  try {
    std::optional<ExecutionResult> result(std::in_place);
    ExecutionCollector collector;
    const auto successes = RunUnattended(Settings{}, seed, kernels, ObserverOf(collector));
    if (!successes) return std::nullopt;
    collector.Outcome.Seed = seed;
    collector.Outcome.SuccessCount = *successes;
    result->Outcome = collector.Outcome;
    result->Generations = collector.Generations;
    return result;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace mux11
