// Fitness cases as bit columns: the address lanes are fixed by the block,
// the data inputs are drawn case by case and turned into columns; with eight
// data inputs, a case's draws are one byte and SSE2, which every x86-64
// processor has, turns them into columns sixteen cases at a time.
#include "evaluation/fitness_cases.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>

namespace mux11 {
namespace {

constexpr int BYTES_PER_VECTOR = 16;

// Bit `bit` of each of 16 bytes, as a 16-bit mask.
inline std::uint32_t BitOfEachByte(__m128i bytes, int bit) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_sll_epi64(bytes, _mm_cvtsi32_si128(7 - bit))));
}

// Eight data inputs: a case's draws fill one byte.
template <class S>
void ColumnsOfBytes(std::span<const int> drawn, int casesPerBlock, FitnessCases<S>& cases) {
  static_assert(S::DATA_INPUTS == 8);
  const int caseCount = S::BLOCKS * casesPerBlock;
  // The draws as bytes (0 or 1), then each case's eight data bits as one
  // byte: bit d of caseBits[c] is data input d + 1 of case c. A block's
  // cases are read as two vectors, so the buffers have room for the last
  // block's second vector.
  alignas(16) std::array<std::uint8_t, S::BLOCKS * MAX_CASES_PER_BLOCK * S::DATA_INPUTS> drawBytes;
  for (std::size_t k = 0; k < drawn.size(); k += BYTES_PER_VECTOR) {
    const auto* source = reinterpret_cast<const __m128i*>(&drawn[k]);
    const __m128i low = _mm_packs_epi32(_mm_loadu_si128(source), _mm_loadu_si128(source + 1));
    const __m128i high = _mm_packs_epi32(_mm_loadu_si128(source + 2), _mm_loadu_si128(source + 3));
    _mm_store_si128(reinterpret_cast<__m128i*>(&drawBytes[k]), _mm_packus_epi16(low, high));
  }
  alignas(16) std::array<std::uint8_t, S::BLOCKS * MAX_CASES_PER_BLOCK + BYTES_PER_VECTOR>
      caseBits{};
  for (int c = 0; c < caseCount; c += 2) {
    // Two cases' draws; bit 0 of each byte moved up to bit 7 for the mask.
    const __m128i draws =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&drawBytes[c * S::DATA_INPUTS]));
    const std::uint32_t both = BitOfEachByte(draws, 0);
    caseBits[c] = static_cast<std::uint8_t>(both);
    caseBits[c + 1] = static_cast<std::uint8_t>(both >> S::DATA_INPUTS);
  }
  // Column d, lane m: bit d of the case bytes of block m.
  const std::uint32_t mask = BlockCaseMask(casesPerBlock);
  for (int m = 0; m < S::BLOCKS; ++m) {
    const auto* block = &caseBits[m * casesPerBlock];
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i rest =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + BYTES_PER_VECTOR));
    for (int d = 0; d < S::DATA_INPUTS; ++d) {
      const std::uint32_t lane =
          BitOfEachByte(first, d) | (BitOfEachByte(rest, d) << BYTES_PER_VECTOR);
      cases.Input[S::ADDRESS_BITS + d].Block[m] = lane & mask;
    }
  }
}

// Any number of data inputs: bit by bit.
template <class S>
void ColumnsOfBits(std::span<const int> drawn, int casesPerBlock, FitnessCases<S>& cases) {
  for (int d = 0; d < S::DATA_INPUTS; ++d) cases.Input[S::ADDRESS_BITS + d] = CaseBits<S>{};
  const int caseCount = S::BLOCKS * casesPerBlock;
  for (int c = 0; c < caseCount; ++c) {
    const int block = c / casesPerBlock;
    const int bit = c % casesPerBlock;
    for (int d = 0; d < S::DATA_INPUTS; ++d) {
      const auto value = static_cast<std::uint32_t>(drawn[c * S::DATA_INPUTS + d]);
      cases.Input[S::ADDRESS_BITS + d].Block[block] |= value << bit;
    }
  }
}

}  // namespace

template <class S>
void DrawFitnessCases(Generator& random, int casesPerBlock, std::span<int> drawn,
                      FitnessCases<S>& cases) noexcept {
  // Block m tests address m: the address bits are the bits of m, a the most
  // significant.
  const std::uint32_t mask = BlockCaseMask(casesPerBlock);
  for (int bit = 0; bit < S::ADDRESS_BITS; ++bit) {
    const int weight = S::ADDRESS_BITS - 1 - bit;
    for (int m = 0; m < S::BLOCKS; ++m) {
      cases.Input[bit].Block[m] = ((m >> weight) & 1) != 0 ? mask : 0u;
    }
  }
  // Case by case, data input 1 to DATA_INPUTS, each draw passing the
  // previous one as its fallback.
  RangeMany(random, 0, 1, 0, drawn);
  if constexpr (S::DATA_INPUTS == 8) {
    ColumnsOfBytes<S>(drawn, casesPerBlock, cases);
  } else {
    ColumnsOfBits<S>(drawn, casesPerBlock, cases);
  }
}

#define MUX11_INSTANTIATE(K, L)                                                \
  template void DrawFitnessCases<Shape<K, L>>(Generator&, int, std::span<int>, \
                                              FitnessCases<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
