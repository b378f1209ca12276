// An execution for a study: no console, no results file, every answer "go on".
#include "driver/unattended.h"

#include "driver/execution.h"

namespace mux11 {

std::optional<int> RunUnattended(const Settings& settings, std::uint32_t seed,
                                 InstructionSet kernels,
                                 const ExperimentObserver& observer) noexcept {
  const Dimensions size = DimensionsOf(settings);
  const MemorySource memory = SystemMemory();
  return WithShape(size.AddressBits, size.Levels, [&](auto shape) -> std::optional<int> {
    using S = decltype(shape);
    const ExperimentStateMemory<S> state =
        NewExperimentState<S>(memory, size, seed, KernelsFor<S>(kernels));
    if (!state) return std::nullopt;
    if (RunAllRuns(*state, observer) != ExecutionEnd::Completed) return std::nullopt;
    return state->Whole.SuccessCount;
  });
}

}  // namespace mux11
