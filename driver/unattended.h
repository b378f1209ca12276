// An execution with no console and no results file, every answer "go on":
// the draws and the success count of `mux11 --seed S` answered that way.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "core/constants.h"
#include "core/kernels.h"
#include "core/records.h"

namespace mux11 {

// The success count (0 to 100), with each run's record in `records`; empty
// when memory ran out.
[[nodiscard]] std::optional<int> RunUnattended(std::uint32_t seed, InstructionSet kernels,
                                               std::span<RunRecord, NUM_RUNS> records) noexcept;

}  // namespace mux11
