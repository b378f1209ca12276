// The evaluation kernel for any x86-64 processor: 128-bit vectors, or a
// half of one for the two blocks of the 3-input problem.
#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"

namespace mux11 {

template <class S>
BestIndividual EvaluatePortable(const Population<S>& codes, std::span<const std::uint8_t> valid,
                                const FitnessCases<S>& cases, BlockScoring scoring,
                                std::span<CaseBits<S>> outputs,
                                std::span<double> fitness) noexcept {
  return EvaluateInRows<S, 4>(codes, valid, cases, scoring, outputs, fitness);
}

#define MUX11_INSTANTIATE(K, L)                                                         \
  template BestIndividual EvaluatePortable<Shape<K, L>>(                                \
      const Population<Shape<K, L>>&, std::span<const std::uint8_t>,                    \
      const FitnessCases<Shape<K, L>>&, BlockScoring, std::span<CaseBits<Shape<K, L>>>, \
      std::span<double>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
