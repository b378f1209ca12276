// The kernels built with AVX2: a row of case bits is one register (or two,
// for the 20-input problem's sixteen blocks), and a 27-gene chromosome's
// codes fit in one.
#include <immintrin.h>

#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"
#include "evaluation/validity.h"

namespace mux11 {

template <class S>
BestIndividual EvaluateAvx2(const Population<S>& codes, std::span<const std::uint8_t> valid,
                            const FitnessCases<S>& cases, BlockScoring scoring,
                            std::span<CaseBits<S>> outputs, std::span<double> fitness) noexcept {
  return EvaluateInRows<S, 8>(codes, valid, cases, scoring, outputs, fitness);
}

#define MUX11_INSTANTIATE(K, L)                                                         \
  template BestIndividual EvaluateAvx2<Shape<K, L>>(                                    \
      const Population<Shape<K, L>>&, std::span<const std::uint8_t>,                    \
      const FitnessCases<Shape<K, L>>&, BlockScoring, std::span<CaseBits<Shape<K, L>>>, \
      std::span<double>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

void TerminalMasksAvx2(const Population<DefaultShape>& codes,
                       std::span<std::uint32_t> terminalMasks) noexcept {
  using S = DefaultShape;
  static_assert(sizeof(Chromosome<S>) == S::GENES, "rows follow one another");
  static_assert(S::GENES <= 32 && S::TERMINALS <= 16);
  const int population = static_cast<int>(codes.size());
  // Each code's terminal bit, split in its low and high byte: the byte
  // shuffle looks up one byte per code (codes are below 16).
  alignas(32) std::uint8_t lowBits[32] = {};
  alignas(32) std::uint8_t highBits[32] = {};
  alignas(32) std::uint8_t geneBytes[32] = {};
  for (int half = 0; half < 2; ++half) {
    for (int code = 1; code <= S::TERMINALS; ++code) {
      const unsigned bit = 1u << (code - 1);
      lowBits[16 * half + code] = static_cast<std::uint8_t>(bit);
      highBits[16 * half + code] = static_cast<std::uint8_t>(bit >> 8);
    }
  }
  for (int j = 0; j < S::GENES; ++j) geneBytes[j] = 0xFF;
  const __m256i lowTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(lowBits));
  const __m256i highTable = _mm256_load_si256(reinterpret_cast<const __m256i*>(highBits));
  const __m256i genes = _mm256_load_si256(reinterpret_cast<const __m256i*>(geneBytes));
  // The OR of all 32 bytes, in byte 0.
  const auto orOfBytes = [](__m256i bytes) {
    __m128i x = _mm_or_si128(_mm256_castsi256_si128(bytes), _mm256_extracti128_si256(bytes, 1));
    x = _mm_or_si128(x, _mm_srli_si128(x, 8));
    x = _mm_or_si128(x, _mm_srli_si128(x, 4));
    x = _mm_or_si128(x, _mm_srli_si128(x, 2));
    x = _mm_or_si128(x, _mm_srli_si128(x, 1));
    return static_cast<unsigned>(_mm_cvtsi128_si32(x)) & 0xFFu;
  };
  // Every row but the last: a 32-byte load from a row stays inside the population.
  for (int i = 0; i + 1 < population; ++i) {
    const __m256i row = _mm256_and_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes[i].data())), genes);
    const unsigned low = orOfBytes(_mm256_shuffle_epi8(lowTable, row));
    const unsigned high = orOfBytes(_mm256_shuffle_epi8(highTable, row));
    terminalMasks[i] = low | (high << 8);
  }
  // The last row's whole-vector load would reach past the population.
  terminalMasks[population - 1] = TerminalsPresent<S>(codes[population - 1]);
}

}  // namespace mux11
