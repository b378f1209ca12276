// The kernels of an execution, one for each job that has several, chosen
// once from the setting, the processor and the shape, and never looked at
// again.
#pragma once

#include "core/generator.h"
#include "core/kernels.h"
#include "evaluation/evaluation.h"
#include "evaluation/validity.h"

namespace mux11 {

template <class S>
struct KernelTable {
  DrawKernel Draw;                      // bounded draws, computed many steps ahead
  EvaluationKernel<S> Evaluate;         // every valid individual's output on every case
  TerminalMaskKernel<S> TerminalMasks;  // which terminals each chromosome holds
};

// The kernels for an instruction set the processor runs.
template <class S>
[[nodiscard]] KernelTable<S> KernelsFor(InstructionSet set) noexcept;

}  // namespace mux11
