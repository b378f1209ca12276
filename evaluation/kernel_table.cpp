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
  // The AVX2 evaluation already holds a whole row in one register, so
  // processors with AVX-512 run it too; the draws gain from AVX-512 alone.
  // The byte shuffles of the masks need a chromosome in one register.
  if constexpr (std::is_same_v<S, DefaultShape>) {
    return KernelTable<S>{DrawKernelFor(set), EvaluateAvx2<S>, TerminalMasksAvx2};
  } else {
    return KernelTable<S>{DrawKernelFor(set), EvaluateAvx2<S>, TerminalMasksPortable<S>};
  }
}

#define MUX11_INSTANTIATE(K, L) \
  template KernelTable<Shape<K, L>> KernelsFor<Shape<K, L>>(InstructionSet) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
