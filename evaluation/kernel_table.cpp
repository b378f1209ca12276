// Which kernel each instruction set runs for each job.
#include "evaluation/kernel_table.h"

#include "core/draw_kernels.h"
#include "evaluation/kernels.h"

namespace mux11 {

KernelTable KernelsFor(InstructionSet set) noexcept {
  if (set == InstructionSet::Baseline) {
    return KernelTable{DrawPortable, EvaluatePortable, TerminalMasksPortable};
  }
  // The AVX2 evaluation already holds a whole row in one register, so
  // processors with AVX-512 run it too; the draws gain from AVX-512 alone.
  return KernelTable{DrawKernelFor(set), EvaluateAvx2, TerminalMasksAvx2};
}

}  // namespace mux11
