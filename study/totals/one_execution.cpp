// One execution run unattended, the study listening to the ends of its runs.
#include "study/totals/one_execution.h"

#include <new>
#include <utility>

#include "driver/unattended.h"

namespace mux11 {

std::optional<ExecutionResult> RunOneExecution(const Settings& settings, std::uint32_t seed,
                                               InstructionSet kernels) noexcept {
  try {
    const Dimensions size = DimensionsOf(settings);
    ExecutionCollector collector{size.AddressBits, EmptyResult(size)};
    const auto successes = RunUnattended(settings, seed, kernels, ObserverOf(collector));
    if (!successes) return std::nullopt;
    collector.Result.Outcome.Seed = seed;
    collector.Result.Outcome.SuccessCount = *successes;
    return std::optional<ExecutionResult>(std::move(collector.Result));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace mux11
