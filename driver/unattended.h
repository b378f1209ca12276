// An execution with no console and no results file, every answer "go on":
// the draws and the success count of `mux11 --seed S` answered that way,
// each event told to the caller's observer.
#pragma once

#include <cstdint>
#include <optional>

#include "core/kernels.h"
#include "core/settings.h"
#include "driver/observer.h"

namespace mux11 {

// The success count, once every run has ended; empty when memory ran out or
// the observer stopped the execution. `settings` must have passed their check.
[[nodiscard]] std::optional<int> RunUnattended(const Settings& settings, std::uint32_t seed,
                                               InstructionSet kernels,
                                               const ExperimentObserver& observer) noexcept;

}  // namespace mux11
