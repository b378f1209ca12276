// One execution of the experiment for a study: the study's only call into
// the experiment, kept in this one place.
#pragma once

#include <cstdint>
#include <optional>

#include "core/kernels.h"
#include "core/settings.h"
#include "study/totals/study.h"

namespace mux11 {

// Exactly what `mux11 --seed S` does when every answer is "go on", reduced
// to what the study keeps. Empty when memory ran out.
[[nodiscard]] std::optional<ExecutionResult> RunOneExecution(const Settings& settings,
                                                             std::uint32_t seed,
                                                             InstructionSet kernels) noexcept;

}  // namespace mux11
