// The kernels built with AVX2: a row of case bits is one register, and a
// chromosome's codes fit in one.
#include <immintrin.h>

#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"
#include "evaluation/validity.h"

namespace mux11 {

typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

void EvaluateAvx2(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                  const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                  std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept {
  EvaluateRows<Lanes8>(codes, valid, cases, respostas, outputs);
}

void TerminalMasksAvx2(const Population& codes,
                       std::span<std::uint16_t, POPULATION_SIZE> terminalMasks) noexcept {
  static_assert(sizeof(Population) == POPULATION_SIZE * NUM_GENES, "rows follow one another");
  static_assert(NUM_GENES <= 32 && NUM_TERMINALS <= 16);
  // Each code's terminal bit, split in its low and high byte: the byte
  // shuffle looks up one byte per code (codes are below 16).
  alignas(32) std::uint8_t lowBits[32] = {};
  alignas(32) std::uint8_t highBits[32] = {};
  alignas(32) std::uint8_t geneBytes[32] = {};
  for (int half = 0; half < 2; ++half) {
    for (int code = 1; code <= NUM_TERMINALS; ++code) {
      const unsigned bit = 1u << (code - 1);
      lowBits[16 * half + code] = static_cast<std::uint8_t>(bit);
      highBits[16 * half + code] = static_cast<std::uint8_t>(bit >> 8);
    }
  }
  for (int j = 0; j < NUM_GENES; ++j) geneBytes[j] = 0xFF;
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
  for (int i = 0; i + 1 < POPULATION_SIZE; ++i) {
    const __m256i row = _mm256_and_si256(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(codes[i].data())), genes);
    const unsigned low = orOfBytes(_mm256_shuffle_epi8(lowTable, row));
    const unsigned high = orOfBytes(_mm256_shuffle_epi8(highTable, row));
    terminalMasks[i] = static_cast<std::uint16_t>(low | (high << 8));
  }
  // The last row's whole-vector load would reach past the population.
  terminalMasks[POPULATION_SIZE - 1] = TerminalsPresent(codes[POPULATION_SIZE - 1]);
}

}  // namespace mux11
