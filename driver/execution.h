// The run and generation loops: every phase in its order, the heap blocks
// requested and released at their points, the decisions on the average, and
// each event told to the observer as it happens.
#pragma once

#include <memory>

#include "breeding/working.h"
#include "core/records.h"
#include "driver/observer.h"
#include "evaluation/kernel_table.h"

namespace mux11 {

// Everything one execution holds, for the driver to hand out piece by piece.
struct ExperimentState {
  Execution Whole;
  Run Current;
  Generation Evaluated;
  Breeding Selected;
  Scratch Buffers;
  KernelTable Kernels;
};

struct StateRelease {
  const MemorySource* Source = nullptr;
  void operator()(ExperimentState* state) const noexcept;
};
using ExperimentStateMemory = std::unique_ptr<ExperimentState, StateRelease>;

// A fresh state from `memory`, seeded with `seed`, running `kernels`; null
// when the memory for it cannot be had. `memory` must outlive the state.
[[nodiscard]] ExperimentStateMemory NewExperimentState(const MemorySource& memory,
                                                       std::uint32_t seed,
                                                       const KernelTable& kernels) noexcept;

// The outcome of one pass through the current generation.
enum class PassOutcome {
  Bred,         // bred; the generation index advanced
  Recreated,    // a new random population; the same generation again
  Extinct,      // every individual scored 0; the run is over
  Stopped,      // the observer asked to stop
  OutOfMemory,  // a heap block was refused (already told)
};

void StartRun(ExperimentState& state, const ExperimentObserver& observer) noexcept;
[[nodiscard]] PassOutcome PassGeneration(ExperimentState& state,
                                         const ExperimentObserver& observer) noexcept;

enum class ExecutionEnd { Completed, Stopped, OutOfMemory };

// All NUM_RUNS runs from the present state. The success count ends in
// state.Whole.
[[nodiscard]] ExecutionEnd RunAllRuns(ExperimentState& state,
                                      const ExperimentObserver& observer) noexcept;

}  // namespace mux11
