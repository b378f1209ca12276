// The kernels of an execution, one for each job that has several, chosen
// once from the setting and the processor and never looked at again.
#pragma once

#include "core/generator.h"
#include "core/kernels.h"
#include "evaluation/evaluation.h"
#include "evaluation/validity.h"

namespace mux11 {

struct KernelTable {
  DrawKernel Draw;                   // bounded draws, computed many steps ahead
  EvaluationKernel Evaluate;         // every valid individual's output on every case
  TerminalMaskKernel TerminalMasks;  // which terminals each chromosome holds
};

// The kernels for an instruction set the processor runs.
[[nodiscard]] KernelTable KernelsFor(InstructionSet set) noexcept;

}  // namespace mux11
