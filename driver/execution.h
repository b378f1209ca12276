// The run and generation loops: every phase in its order, the heap blocks
// requested and released at their points, and the decisions on the average.
#pragma once

#include <memory>
#include <span>

#include "core/records.h"
#include "report/console.h"

namespace mux11 {

// Everything one execution holds, for the driver to hand out piece by piece.
struct ExperimentState {
  Execution Ex;
  Run Current;
  Generation Pass;
  Scratch Work;
};

// A fresh state; null when the memory for it cannot be had (`refuse` lets
// tests make it so). Never throws.
[[nodiscard]] std::unique_ptr<ExperimentState> NewExperimentState(bool refuse = false) noexcept;

// The outcome of one pass through the current generation.
enum class PassOutcome {
  Bred,         // bred; the generation index advanced
  Recreated,    // a new random population; the same generation again
  Extinct,      // every individual scored 0; the run is over
  Stopped,      // the user declined to continue
  OutOfMemory,  // a heap block was refused (already reported)
  WriteFailed,  // a write to the results file failed
};

// Console output, prompts and the check of the results file at each new
// population happen only with a console; without one, every answer is "go on".
void StartRun(ExperimentState& state, Console* console) noexcept;
[[nodiscard]] PassOutcome PassGeneration(ExperimentState& state, Console* console) noexcept;

enum class ExecutionEnd { Completed, Stopped, OutOfMemory, WriteFailed };

// All 100 runs from the present state; each finished run's record is copied
// to `records` when it has room. The success count ends in state.Ex.
[[nodiscard]] ExecutionEnd RunAllRuns(ExperimentState& state, Console* console,
                                      std::span<RunRecord> records = {}) noexcept;

}  // namespace mux11
