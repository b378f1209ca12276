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
template <class S>
struct ExperimentState {
  Execution Whole;
  Run<S> Current;
  Generation<S> Evaluated;
  Breeding Selected;
  Scratch<S> Buffers;
  KernelTable<S> Kernels;
  std::vector<int> Draws;  // the raw values of a phase's draws, sized for the largest
};

template <class S>
struct StateRelease {
  const MemorySource* Source = nullptr;
  void operator()(ExperimentState<S>* state) const noexcept;
};
template <class S>
using ExperimentStateMemory = std::unique_ptr<ExperimentState<S>, StateRelease<S>>;

// A fresh state from `memory`, sized for `size`, seeded with `seed`,
// running `kernels`; null when the memory for it cannot be had. `memory`
// must outlive the state.
template <class S>
[[nodiscard]] ExperimentStateMemory<S> NewExperimentState(const MemorySource& memory,
                                                          const Dimensions& size,
                                                          std::uint32_t seed,
                                                          const KernelTable<S>& kernels) noexcept;

// The outcome of one pass through the current generation.
enum class PassOutcome {
  Bred,         // bred; the generation index advanced
  Recreated,    // a new random population; the same generation again
  Extinct,      // every individual scored 0; the run is over
  Stopped,      // the observer asked to stop
  OutOfMemory,  // a heap block was refused (already told)
};

template <class S>
void StartRun(ExperimentState<S>& state, const ExperimentObserver& observer) noexcept;
template <class S>
[[nodiscard]] PassOutcome PassGeneration(ExperimentState<S>& state,
                                         const ExperimentObserver& observer) noexcept;

enum class ExecutionEnd { Completed, Stopped, OutOfMemory };

// All the runs from the present state. The success count ends in
// state.Whole.
template <class S>
[[nodiscard]] ExecutionEnd RunAllRuns(ExperimentState<S>& state,
                                      const ExperimentObserver& observer) noexcept;

}  // namespace mux11
