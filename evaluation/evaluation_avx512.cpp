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
namespace {

using S = DefaultShape;
static_assert(S::GENES <= 32 && S::TERMINALS < 16, "a code's bit fits a 16-bit lane");

// One bit per gene, 1 << code, in the 16-bit lanes of one register. A masked
// load reads the row's own bytes only, the last row's included; the bytes
// left out read as code 0, whose bit the final shift drops.
inline __m512i CodeBits(const Chromosome<S>& chromosome) {
  constexpr __mmask32 GENE_BYTES = (std::uint64_t{1} << S::GENES) - 1u;
  const __m512i genes =
      _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(GENE_BYTES, chromosome.data()));
  return _mm512_sllv_epi16(_mm512_set1_epi16(1), genes);
}

// Code c sets bit c - 1 of the mask: terminal t has code t + 1.
inline std::uint32_t MaskOfBits(std::uint16_t bits) {
  return bits >> 1;
}

// The OR of the 8 lanes of each 128-bit quarter, in the quarter's first lane.
inline __m512i FoldQuarters(__m512i all) {
  all = _mm512_or_si512(all, _mm512_shuffle_epi32(all, _MM_PERM_BADC));
  all = _mm512_or_si512(all, _mm512_shuffle_epi32(all, _MM_PERM_CDAB));
  return _mm512_or_si512(all, _mm512_bsrli_epi128(all, 2));
}

}  // namespace

void TerminalMasksAvx512(const Population<DefaultShape>& codes,
                         std::span<std::uint32_t> terminalMasks) noexcept {
  /*
   * Four rows are folded together: their halves ORed pairwise into two
   * registers, those registers' quarters ORed so that each quarter holds
   * one row, then each quarter folded within itself. That takes fewer
   * shuffles per row than folding each register on its own.
   */
  constexpr std::size_t ROWS_AT_ONCE = 4;
  std::size_t i = 0;
  for (; i + ROWS_AT_ONCE <= codes.size(); i += ROWS_AT_ONCE) {
    const __m512i a = CodeBits(codes[i]);
    const __m512i b = CodeBits(codes[i + 1]);
    const __m512i c = CodeBits(codes[i + 2]);
    const __m512i d = CodeBits(codes[i + 3]);
    // Quarters a0|a2, a1|a3, b0|b2, b1|b3 (and c with d).
    const __m512i ab = _mm512_or_si512(_mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(1, 0, 1, 0)),
                                       _mm512_shuffle_i64x2(a, b, _MM_SHUFFLE(3, 2, 3, 2)));
    const __m512i cd = _mm512_or_si512(_mm512_shuffle_i64x2(c, d, _MM_SHUFFLE(1, 0, 1, 0)),
                                       _mm512_shuffle_i64x2(c, d, _MM_SHUFFLE(3, 2, 3, 2)));
    // Quarter k now holds row i + k, still as 8 lanes to OR.
    const __m512i rows =
        FoldQuarters(_mm512_or_si512(_mm512_shuffle_i64x2(ab, cd, _MM_SHUFFLE(2, 0, 2, 0)),
                                     _mm512_shuffle_i64x2(ab, cd, _MM_SHUFFLE(3, 1, 3, 1))));
    alignas(64) std::uint16_t folded[32];
    _mm512_store_si512(folded, rows);
    for (std::size_t k = 0; k < ROWS_AT_ONCE; ++k) terminalMasks[i + k] = MaskOfBits(folded[8 * k]);
  }
  for (; i < codes.size(); ++i) {
    const __m512i bits = CodeBits(codes[i]);
    // The halves swapped, then the quarters, then within each quarter.
    __m512i all = _mm512_or_si512(bits, _mm512_shuffle_i64x2(bits, bits, _MM_SHUFFLE(1, 0, 3, 2)));
    all = _mm512_or_si512(all, _mm512_shuffle_i64x2(all, all, _MM_SHUFFLE(2, 3, 0, 1)));
    terminalMasks[i] =
        MaskOfBits(static_cast<std::uint16_t>(_mm512_cvtsi512_si32(FoldQuarters(all))));
  }
}
#pragma GCC diagnostic pop

}  // namespace mux11
