// One execution of the experiment for a study, and the study's observer of
// it: the study's only call into the experiment, kept in this one place.
#pragma once

#include <cstdint>
#include <optional>

#include "core/kernels.h"
#include "core/settings.h"
#include "driver/observer.h"
#include "study/totals/study.h"

namespace mux11 {

// Adds a finished run, as the experiment tells it, to its execution's
// outcome and to the generation totals; `addressBits` says how its symbols
// print and which multiplexer it is checked against.
void AddRun(const RunFacts& facts, int addressBits, ExecutionResult& result);

// What the study keeps of one execution while it runs.
struct ExecutionCollector {
  int AddressBits;
  ExecutionResult Result;
};
// The study's observer: it listens to the ends of runs only.
[[nodiscard]] ExperimentObserver ObserverOf(ExecutionCollector& collector) noexcept;

// Exactly what `mux11 --seed S` does when every answer is "go on", reduced
// to what the study keeps; `size` is that of `settings`. Empty when memory
// ran out.
[[nodiscard]] std::optional<ExecutionResult> RunOneExecution(const Settings& settings,
                                                             const Dimensions& size,
                                                             std::uint32_t seed,
                                                             InstructionSet kernels) noexcept;

}  // namespace mux11
