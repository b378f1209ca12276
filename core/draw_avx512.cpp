// Built with AVX-512F and BW, BMI2 and POPCNT; called only when the processor has them.
#include <immintrin.h>

#include "core/draw_kernels.h"

namespace mux11 {
namespace {

// Written with a vector type rather than the shift intrinsics, whose
// internal undefined operand GCC 12 reports as uninitialised.
typedef std::uint32_t UnsignedLanes __attribute__((vector_size(64)));
inline __m512i ShiftRight(__m512i value, int bits) {
  return reinterpret_cast<__m512i>(reinterpret_cast<UnsignedLanes>(value) >> bits);
}
typedef std::uint16_t UnsignedHalves __attribute__((vector_size(64)));
inline __m512i ShiftRight16(__m512i value, int bits) {
  return reinterpret_cast<__m512i>(reinterpret_cast<UnsignedHalves>(value) >> bits);
}

// Raw values are 15 bits with zero upper halves, so 16-bit multiplies
// (AVX-512BW: one operation each, against two for a 32-bit multiply) take
// the remainders within each 32-bit lane and leave the upper halves zero.
template <Reduction CUT>
inline __m512i Reduce(__m512i raw) {
  if constexpr (CUT == Reduction::Whole) {
    return raw;
  } else {
    constexpr DivisionByMultiply DIVIDE = DIVISION_FOR<CUT>;
    static_assert(DIVIDE.Multiplier <= 0xFFFFu && DIVIDE.Shift >= 16);
    const __m512i quotient = ShiftRight16(
        _mm512_mulhi_epu16(raw, _mm512_set1_epi32(static_cast<int>(DIVIDE.Multiplier))),
        static_cast<int>(DIVIDE.Shift - 16));
    return _mm512_sub_epi32(
        raw, _mm512_mullo_epi16(quotient, _mm512_set1_epi32(static_cast<int>(DIVIDE.Divisor))));
  }
}

// The `count` accepted lanes of `values` (marked in `kept`), packed to the
// front and stored at `target`, where `room` values fit. Compressed in a
// register, never straight to memory: a compressing store is microcoded and
// slow on some processors. With room for a whole register it is stored
// whole, the lanes past the accepted ones to be overwritten by the next
// block's; near the end only the accepted lanes are written.
inline void StorePacked(int* target, __mmask16 kept, __m512i values, int count, int room) {
  const __m512i packed = _mm512_maskz_compress_epi32(kept, values);
  if (room >= DRAW_LANES) {
    _mm512_storeu_si512(target, packed);
  } else {
    _mm512_mask_storeu_epi32(target, static_cast<__mmask16>(_bzhi_u32(0xFFFFu, count)), packed);
  }
}

template <Reduction CUT>
DrawOutcome Draw(const DrawRequest& request) {
  static_assert(DRAW_LANES == 16);
  const __m512i laneMultiplier = _mm512_loadu_si512(STEP_JUMPS.Multiplier.data());
  const __m512i laneIncrement = _mm512_loadu_si512(STEP_JUMPS.Increment.data());
  const __m512i blockMultiplier =
      _mm512_set1_epi32(static_cast<int>(STEP_JUMPS.Multiplier[DRAW_LANES - 1]));
  const __m512i blockIncrement =
      _mm512_set1_epi32(static_cast<int>(STEP_JUMPS.Increment[DRAW_LANES - 1]));
  const __m512i lo = _mm512_set1_epi32(static_cast<int>(request.Lo));
  const __m512i span = _mm512_set1_epi32(static_cast<int>(request.Span));
  const __m512i rawMask = _mm512_set1_epi32(static_cast<int>(RAW_VALUE_MASK));

  // Lane k holds the state after k + 1 steps from the block's start.
  __m512i states = _mm512_add_epi32(
      _mm512_mullo_epi32(_mm512_set1_epi32(static_cast<int>(request.State)), laneMultiplier),
      laneIncrement);
  std::uint64_t steps = 0;
  int filled = 0;
  int room = request.Count;  // results still to find
  const auto store = [&](__mmask16 kept, __m512i values, int count) {
    StorePacked(request.Results + filled, kept, values, count, room);
  };
  // Two blocks of 16 steps are in flight at once, each advanced 32 steps at
  // a time, so the multiplications of one do not wait on the other's.
  const std::uint32_t pairMultiplier =
      STEP_JUMPS.Multiplier[DRAW_LANES - 1] * STEP_JUMPS.Multiplier[DRAW_LANES - 1];
  const std::uint32_t pairIncrement =
      STEP_JUMPS.Multiplier[DRAW_LANES - 1] * STEP_JUMPS.Increment[DRAW_LANES - 1] +
      STEP_JUMPS.Increment[DRAW_LANES - 1];
  const __m512i advanceMultiplier = _mm512_set1_epi32(static_cast<int>(pairMultiplier));
  const __m512i advanceIncrement = _mm512_set1_epi32(static_cast<int>(pairIncrement));
  __m512i nextStates =
      _mm512_add_epi32(_mm512_mullo_epi32(states, blockMultiplier), blockIncrement);
  DrawOutcome outcome{};
  // Takes the block whose states are in `states`; true once the last value
  // was found in it.
  const auto takeBlock = [&]() {
    const __m512i values =
        Reduce<CUT>(_mm512_and_si512(ShiftRight(states, RAW_VALUE_SHIFT), rawMask));
    const __mmask16 accepted = _mm512_cmple_epu32_mask(_mm512_sub_epi32(values, lo), span);
    const int acceptedCount = _mm_popcnt_u32(accepted);
    if (acceptedCount < room) {
      store(accepted, values, acceptedCount);
      filled += acceptedCount;
      room -= acceptedCount;
      steps += DRAW_LANES;
      return false;
    }
    // The last value lies in this block: keep the lanes up to it and stop the
    // state right after its step.
    const unsigned lastLane = __builtin_ctz(_pdep_u32(1u << (room - 1), accepted));
    const __mmask16 kept = static_cast<__mmask16>(accepted & ((2u << lastLane) - 1u));
    store(kept, values, room);
    alignas(64) std::uint32_t laneStates[DRAW_LANES];
    _mm512_store_si512(laneStates, states);
    outcome = {laneStates[lastLane], steps + lastLane + 1};
    return true;
  };
  for (;;) {
    const __m512i laterStates = nextStates;
    const __m512i advancedStates =
        _mm512_add_epi32(_mm512_mullo_epi32(states, advanceMultiplier), advanceIncrement);
    nextStates =
        _mm512_add_epi32(_mm512_mullo_epi32(laterStates, advanceMultiplier), advanceIncrement);
    if (takeBlock()) return outcome;
    states = laterStates;
    if (takeBlock()) return outcome;
    states = advancedStates;
  }
}

}  // namespace

DrawOutcome DrawAvx512(const DrawRequest& request) noexcept {
  return DispatchByCut(request.Cut, [&](auto cut) { return Draw<decltype(cut)::value>(request); });
}

}  // namespace mux11
