// The kernels built with AVX-512VL and BW: rows stay in 256-bit registers
// as with AVX2, but each IF is one three-input logic instruction instead of
// three; a chromosome's terminals are found with one shift per gene.
#include <immintrin.h>

#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"
#include "evaluation/validity.h"

namespace mux11 {

template <class S>
BestIndividual EvaluateAvx512(const Population<S>& codes, std::span<const std::uint8_t> valid,
                              const FitnessCases<S>& cases, BlockScoring scoring,
                              std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept {
  return EvaluateInRows<S, 8>(codes, valid, cases, scoring, outputs, fitness);
}

#define MUX11_INSTANTIATE(K, L)                                                         \
  template BestIndividual EvaluateAvx512<Shape<K, L>>(                                  \
      const Population<Shape<K, L>>&, std::span<const std::uint8_t>,                    \
      const FitnessCases<Shape<K, L>>&, BlockScoring, std::span<CaseBits<Shape<K, L>>>, \
      std::span<double>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

// GCC 12's AVX-512 shuffles pass an undefined register for their unused
// mask operand, which it then reports as maybe uninitialised.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
void TerminalMasksAvx512(const Population<DefaultShape>& codes,
                         std::span<std::uint32_t> terminalMasks) noexcept {
  using S = DefaultShape;
  static_assert(S::GENES <= 32 && S::TERMINALS < 16, "a code's bit fits a 16-bit lane");
  // A masked load reads the row's own bytes only, the last row's included;
  // the bytes left out read as code 0, whose bit the final shift drops.
  constexpr __mmask32 GENE_BYTES = (std::uint64_t{1} << S::GENES) - 1u;
  const __m512i ones = _mm512_set1_epi16(1);
  for (std::size_t i = 0; i < codes.size(); ++i) {
    const __m512i genes =
        _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(GENE_BYTES, codes[i].data()));
    const __m512i bits = _mm512_sllv_epi16(ones, genes);  // 1 << code in each lane
    // Folded within the register, every lane ending with the OR of all:
    // the halves swapped, then the quarters, then pairs of lanes.
    __m512i all = _mm512_or_si512(bits, _mm512_shuffle_i64x2(bits, bits, _MM_SHUFFLE(1, 0, 3, 2)));
    all = _mm512_or_si512(all, _mm512_shuffle_i64x2(all, all, _MM_SHUFFLE(2, 3, 0, 1)));
    all = _mm512_or_si512(all, _mm512_shuffle_epi32(all, _MM_PERM_BADC));
    all = _mm512_or_si512(all, _mm512_shuffle_epi32(all, _MM_PERM_CDAB));
    all = _mm512_or_si512(all, _mm512_bsrli_epi128(all, 2));
    // Code c sets bit c - 1: terminal t has code t + 1.
    terminalMasks[i] = (static_cast<std::uint32_t>(_mm512_cvtsi512_si32(all)) & 0xFFFFu) >> 1;
  }
}
#pragma GCC diagnostic pop

}  // namespace mux11
