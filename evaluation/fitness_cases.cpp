// Fitness cases as bit columns: the address lanes are fixed by the block,
// the data inputs are drawn case by case and turned into columns with SSE2,
// which every x86-64 processor has.
#include "evaluation/fitness_cases.h"

#include <emmintrin.h>

#include <array>
#include <cstdint>

namespace mux11 {
namespace {

constexpr int DATA_DRAWS = NUM_CASES * NUM_DATA_INPUTS;
constexpr int BYTES_PER_VECTOR = 16;
static_assert(NUM_DATA_INPUTS == 8, "a case's data inputs fill one byte");
static_assert(DATA_DRAWS % BYTES_PER_VECTOR == 0 && NUM_CASES % 2 == 0);

// Bit `bit` of each of 16 bytes, as a 16-bit mask.
inline std::uint32_t BitOfEachByte(__m128i bytes, int bit) {
  return static_cast<std::uint32_t>(
      _mm_movemask_epi8(_mm_sll_epi64(bytes, _mm_cvtsi32_si128(7 - bit))));
}

}  // namespace

void DrawFitnessCases(Generator& random, FitnessCases& cases) noexcept {
  // Block k tests address k: a, b, c are the bits of k, a the most significant.
  for (int bit = 0; bit < NUM_ADDRESS_BITS; ++bit) {
    const int weight = NUM_ADDRESS_BITS - 1 - bit;
    for (int k = 0; k < NUM_BLOCKS; ++k) {
      cases.Input[bit].Block[k] = ((k >> weight) & 1) != 0 ? BLOCK_CASE_MASK : 0u;
    }
  }

  // Case by case, data input 1 to 8, each draw passing the previous one as
  // its fallback.
  alignas(16) std::array<int, DATA_DRAWS> bits;
  RangeMany(random, 0, 1, 0, bits);

  // The draws as bytes (0 or 1), then each case's eight data bits as one
  // byte: bit d of caseBits[c] is data input d + 1 of case c. The last
  // vector's spare bytes are never read into a column.
  alignas(16) std::array<std::uint8_t, DATA_DRAWS> drawBytes;
  for (int k = 0; k < DATA_DRAWS; k += BYTES_PER_VECTOR) {
    const auto* source = reinterpret_cast<const __m128i*>(&bits[k]);
    const __m128i low = _mm_packs_epi32(_mm_load_si128(source), _mm_load_si128(source + 1));
    const __m128i high = _mm_packs_epi32(_mm_load_si128(source + 2), _mm_load_si128(source + 3));
    _mm_store_si128(reinterpret_cast<__m128i*>(&drawBytes[k]), _mm_packus_epi16(low, high));
  }
  alignas(16) std::array<std::uint8_t, NUM_CASES + BYTES_PER_VECTOR> caseBits{};
  for (int c = 0; c < NUM_CASES; c += 2) {
    // Two cases' draws; bit 0 of each byte moved up to bit 7 for the mask.
    const __m128i draws =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(&drawBytes[c * NUM_DATA_INPUTS]));
    const std::uint32_t both = BitOfEachByte(draws, 0);
    caseBits[c] = static_cast<std::uint8_t>(both);
    caseBits[c + 1] = static_cast<std::uint8_t>(both >> NUM_DATA_INPUTS);
  }

  // Column d, lane k: bit d of the case bytes of block k.
  for (int k = 0; k < NUM_BLOCKS; ++k) {
    const auto* block = &caseBits[k * CASES_PER_BLOCK];
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i rest =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(block + BYTES_PER_VECTOR));
    for (int d = 0; d < NUM_DATA_INPUTS; ++d) {
      const std::uint32_t lane =
          BitOfEachByte(first, d) | (BitOfEachByte(rest, d) << BYTES_PER_VECTOR);
      cases.Input[NUM_ADDRESS_BITS + d].Block[k] = lane & BLOCK_CASE_MASK;
    }
  }
}

}  // namespace mux11
