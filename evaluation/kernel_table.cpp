// Which kernel each instruction set runs for each job.
#include "evaluation/kernel_table.h"

#include <type_traits>

#include "evaluation/kernels.h"

namespace mux11 {

template <class S>
KernelTable<S> KernelsFor(InstructionSet set) noexcept {
  if (set == InstructionSet::Baseline) {
    return KernelTable<S>{DrawPortable, EvaluatePortable<S>, TerminalMasksPortable<S>};
  }
  // A row already fits one 256-bit register, so AVX-512 evaluates with the
  // same registers and gains its one-instruction IF. The byte shuffles of
  // the masks need a chromosome in one register.
  const EvaluationKernel<S> evaluate =
      set == InstructionSet::Avx512 ? EvaluateAvx512<S> : EvaluateAvx2<S>;
  if constexpr (std::is_same_v<S, DefaultShape>) {
    return KernelTable<S>{DrawKernelFor(set), evaluate,
                          set == InstructionSet::Avx512 ? TerminalMasksAvx512 : TerminalMasksAvx2};
  } else {
    return KernelTable<S>{DrawKernelFor(set), evaluate, TerminalMasksPortable<S>};
  }
}

#define MUX11_INSTANTIATE(K, L) \
  template KernelTable<Shape<K, L>> KernelsFor<Shape<K, L>>(InstructionSet) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
