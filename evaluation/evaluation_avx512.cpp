// The evaluation kernel built with AVX-512VL: rows stay in 256-bit
// registers as with AVX2, but each IF is one three-input logic instruction
// instead of three.
#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"

namespace mux11 {

typedef std::uint32_t Lanes2 __attribute__((vector_size(8)));
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

template <class S>
BestIndividual EvaluateAvx512(const Population<S>& codes, std::span<const std::uint8_t> valid,
                              const FitnessCases<S>& cases, BlockScoring scoring,
                              std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept {
  if constexpr (S::BLOCKS >= 8) {
    return EvaluateRows<S, Lanes8>(codes, valid, cases, scoring, outputs, fitness);
  } else if constexpr (S::BLOCKS == 4) {
    return EvaluateRows<S, Lanes4>(codes, valid, cases, scoring, outputs, fitness);
  } else {
    return EvaluateRows<S, Lanes2>(codes, valid, cases, scoring, outputs, fitness);
  }
}

#define MUX11_INSTANTIATE(K, L)                                                         \
  template BestIndividual EvaluateAvx512<Shape<K, L>>(                                  \
      const Population<Shape<K, L>>&, std::span<const std::uint8_t>,                    \
      const FitnessCases<Shape<K, L>>&, BlockScoring, std::span<CaseBits<Shape<K, L>>>, \
      std::span<double>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
