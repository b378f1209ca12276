// Computes steps ahead with SSE2, which every x86-64 processor has: sixteen
// states at a time in 32-bit lanes, their raw values cut down in 16-bit lanes.
#include <emmintrin.h>

#include "core/draw_kernels.h"

namespace mux11 {
namespace {

// Every remainder is taken on 15-bit raw values with a 16-bit multiply.
constexpr bool DividesEveryRawValue(DivisionByMultiply divide) {
  if (divide.Multiplier > 0xFFFFu || divide.Shift < 16) return false;
  for (std::uint32_t raw = 0; raw <= RAW_VALUE_MASK; ++raw) {
    if (((raw * divide.Multiplier) >> divide.Shift) != raw / divide.Divisor) return false;
  }
  return true;
}
static_assert(DividesEveryRawValue(DIVIDE_BY_10) && DividesEveryRawValue(DIVIDE_BY_100) &&
              DividesEveryRawValue(DIVIDE_BY_1000) && DividesEveryRawValue(DIVIDE_BY_10000));

template <Reduction CUT>
inline __m128i Reduce(__m128i raw) {
  if constexpr (CUT == Reduction::Whole) {
    return raw;
  } else {
    constexpr DivisionByMultiply DIVIDE = DIVISION_FOR<CUT>;
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(raw, _mm_set1_epi16(static_cast<short>(DIVIDE.Multiplier))),
                       static_cast<int>(DIVIDE.Shift - 16));
    return _mm_sub_epi16(
        raw, _mm_mullo_epi16(quotient, _mm_set1_epi16(static_cast<short>(DIVIDE.Divisor))));
  }
}

// Four lanes of A_k * state + C_k; SSE2 multiplies 32-bit lanes two at a time.
inline __m128i StatesAhead(__m128i state, __m128i evenMultipliers, __m128i oddMultipliers,
                           __m128i increments) {
  const __m128i even = _mm_mul_epu32(state, evenMultipliers);
  const __m128i odd = _mm_mul_epu32(state, oddMultipliers);
  const __m128i products = _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
  return _mm_add_epi32(products, increments);
}

// Raw values are 15 bits, so they pack into 16-bit lanes without saturating.
inline __m128i RawValues(__m128i low, __m128i high) {
  const __m128i mask = _mm_set1_epi32(static_cast<int>(RAW_VALUE_MASK));
  return _mm_packs_epi32(_mm_and_si128(_mm_srli_epi32(low, RAW_VALUE_SHIFT), mask),
                         _mm_and_si128(_mm_srli_epi32(high, RAW_VALUE_SHIFT), mask));
}

constexpr int GROUPS = DRAW_LANES / 4;

struct LaneConstants {
  __m128i Even[GROUPS];  // A_k of lanes 0 and 2 of each group
  __m128i Odd[GROUPS];   // A_k of lanes 1 and 3
  __m128i Increment[GROUPS];
};

LaneConstants MakeLaneConstants() {
  LaneConstants lanes;
  for (int g = 0; g < GROUPS; ++g) {
    const auto a = [g](int lane) { return static_cast<int>(STEP_JUMPS.Multiplier[4 * g + lane]); };
    const auto c = [g](int lane) { return static_cast<int>(STEP_JUMPS.Increment[4 * g + lane]); };
    lanes.Even[g] = _mm_setr_epi32(a(0), 0, a(2), 0);
    lanes.Odd[g] = _mm_setr_epi32(a(1), 0, a(3), 0);
    lanes.Increment[g] = _mm_setr_epi32(c(0), c(1), c(2), c(3));
  }
  return lanes;
}

// Steps are computed a stride of four blocks at a time, and the accepted
// values taken from the stride in one loop: its length varies with the
// values, and a loop per stride rather than per block keeps that cheap.
constexpr int BLOCKS_PER_STRIDE = 4;
constexpr int STRIDE = BLOCKS_PER_STRIDE * DRAW_LANES;
static_assert(STRIDE <= 64, "a stride's acceptances fit in one 64-bit mask");

template <Reduction CUT>
DrawOutcome Draw(const DrawRequest& request) {
  static_assert(DRAW_LANES == 16);
  const LaneConstants lanes = MakeLaneConstants();
  // Values and bounds are at most 32767, so signed 16-bit comparisons serve.
  const __m128i below = _mm_set1_epi16(static_cast<short>(request.Lo));
  // An upper bound of 32768 is out of a 16-bit lane's reach, and every raw
  // value is below it anyway.
  const std::uint32_t highest = request.Lo + request.Span;
  const __m128i above =
      _mm_set1_epi16(static_cast<short>(highest < RAW_VALUE_MASK ? highest : RAW_VALUE_MASK));
  std::uint32_t state = request.State;  // the state at the stride's start
  std::uint64_t steps = 0;
  int filled = 0;
  alignas(16) std::uint16_t values[STRIDE];
  std::uint32_t blockStates[BLOCKS_PER_STRIDE];
  for (;;) {
    std::uint64_t accepted = 0;
    std::uint32_t blockState = state;
    for (int b = 0; b < BLOCKS_PER_STRIDE; ++b) {
      blockStates[b] = blockState;
      const __m128i start = _mm_set1_epi32(static_cast<int>(blockState));
      __m128i states[GROUPS];
      for (int g = 0; g < GROUPS; ++g) {
        states[g] = StatesAhead(start, lanes.Even[g], lanes.Odd[g], lanes.Increment[g]);
      }
      const __m128i first = Reduce<CUT>(RawValues(states[0], states[1]));
      const __m128i second = Reduce<CUT>(RawValues(states[2], states[3]));
      _mm_store_si128(reinterpret_cast<__m128i*>(values + b * DRAW_LANES), first);
      _mm_store_si128(reinterpret_cast<__m128i*>(values + b * DRAW_LANES + 8), second);
      const __m128i rejectFirst =
          _mm_or_si128(_mm_cmplt_epi16(first, below), _mm_cmpgt_epi16(first, above));
      const __m128i rejectSecond =
          _mm_or_si128(_mm_cmplt_epi16(second, below), _mm_cmpgt_epi16(second, above));
      const auto blockAccepted = static_cast<std::uint64_t>(
          ~_mm_movemask_epi8(_mm_packs_epi16(rejectFirst, rejectSecond)) & 0xFFFF);
      accepted |= blockAccepted << (b * DRAW_LANES);
      blockState =
          STEP_JUMPS.Multiplier[DRAW_LANES - 1] * blockState + STEP_JUMPS.Increment[DRAW_LANES - 1];
    }

    // Accepted lanes in order; the state after lane k of a block that
    // started at s is A_{k+1} s + C_{k+1}.
    for (; accepted != 0; accepted &= accepted - 1) {
      const int lane = __builtin_ctzll(accepted);
      request.Results[filled] = values[lane];
      const int k = lane % DRAW_LANES;
      const std::uint32_t after =
          STEP_JUMPS.Multiplier[k] * blockStates[lane / DRAW_LANES] + STEP_JUMPS.Increment[k];
      if (++filled == request.Count) return {after, steps + lane + 1};
    }
    state = blockState;
    steps += STRIDE;
  }
}

}  // namespace

DrawOutcome DrawPortable(const DrawRequest& request) noexcept {
  return DispatchByCut(request.Cut, [&](auto cut) { return Draw<decltype(cut)::value>(request); });
}

}  // namespace mux11
