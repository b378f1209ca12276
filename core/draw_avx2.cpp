// Computes steps ahead with AVX2 and POPCNT; called only when the processor has them.
#include <immintrin.h>

#include <array>

#include "core/draw_kernels.h"

namespace mux11 {
namespace {

// Eight 32-bit lanes to a register: a block of DRAW_LANES candidates is two
// groups, and a stride of two blocks four groups.
constexpr int GROUP = 8;
constexpr int GROUPS = 2 * DRAW_LANES / GROUP;
constexpr int STRIDE = GROUPS * GROUP;

// For each 8-bit acceptance mask, the lanes it accepts in order, one byte
// each, the rest 0: the permutation that packs them to the front.
constexpr std::array<std::uint64_t, 256> MakePackingTable() {
  std::array<std::uint64_t, 256> table{};
  for (unsigned mask = 0; mask < 256; ++mask) {
    int packed = 0;
    for (unsigned lane = 0; lane < GROUP; ++lane) {
      if ((mask >> lane & 1u) != 0) table[mask] |= std::uint64_t{lane} << (8 * packed++);
    }
  }
  return table;
}
alignas(64) constexpr std::array<std::uint64_t, 256> PACKING = MakePackingTable();

inline __m256i Packed(__m256i lanes, __m256i permutation) {
  return _mm256_permutevar8x32_epi32(lanes, permutation);
}

inline __m256i PermutationFor(unsigned mask) {
  return _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&PACKING[mask])));
}

// Raw values are 15 bits with zero upper halves, so 16-bit multiplies take
// the remainders within each 32-bit lane and leave the upper halves zero.
template <Reduction CUT>
inline __m256i Reduce(__m256i raw) {
  if constexpr (CUT == Reduction::Whole) {
    return raw;
  } else {
    constexpr DivisionByMultiply DIVIDE = DIVISION_FOR<CUT>;
    static_assert(DIVIDE.Multiplier <= 0xFFFFu && DIVIDE.Shift >= 16);
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(raw, _mm256_set1_epi32(DIVIDE.Multiplier)),
                          static_cast<int>(DIVIDE.Shift - 16));
    return _mm256_sub_epi32(raw, _mm256_mullo_epi16(quotient, _mm256_set1_epi32(DIVIDE.Divisor)));
  }
}

// The first `accepted` lanes of `packed` at `target`, where `room` values
// fit. With room for a whole register it is stored whole, the lanes past the
// accepted ones to be overwritten by the next group's; near the end of the
// results it goes through a buffer, so nothing past the last is written.
inline void StoreAccepted(int* target, __m256i packed, int accepted, int room) {
  if (room >= GROUP) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target), packed);
    return;
  }
  alignas(32) std::uint32_t buffer[GROUP];
  _mm256_store_si256(reinterpret_cast<__m256i*>(buffer), packed);
  for (int k = 0; k < accepted; ++k) target[k] = static_cast<int>(buffer[k]);
}

// The lane of the n-th (from 1) set bit of `mask`.
inline int NthSetLane(unsigned mask, int n) {
  for (int k = 1; k < n; ++k) mask &= mask - 1;
  return __builtin_ctz(mask);
}

template <Reduction CUT>
DrawOutcome Draw(const DrawRequest& request) {
  static_assert(STRIDE == 2 * DRAW_LANES, "a stride is two blocks of the step jumps");
  // Lane k of group g holds the state after 8g + k + 1 steps from the
  // stride's start; every group moves a whole stride at once, so the four
  // multiplications of a stride never wait on each other.
  const std::uint32_t blockMultiplier = STEP_JUMPS.Multiplier[DRAW_LANES - 1];
  const std::uint32_t blockIncrement = STEP_JUMPS.Increment[DRAW_LANES - 1];
  const __m256i strideMultiplier =
      _mm256_set1_epi32(static_cast<int>(blockMultiplier * blockMultiplier));
  const __m256i strideIncrement =
      _mm256_set1_epi32(static_cast<int>(blockMultiplier * blockIncrement + blockIncrement));
  __m256i states[GROUPS];
  {
    const __m256i start = _mm256_set1_epi32(static_cast<int>(request.State));
    const __m256i firstMultiplier =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(STEP_JUMPS.Multiplier.data()));
    const __m256i firstIncrement =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(STEP_JUMPS.Increment.data()));
    const __m256i secondMultiplier =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(STEP_JUMPS.Multiplier.data() + GROUP));
    const __m256i secondIncrement =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(STEP_JUMPS.Increment.data() + GROUP));
    states[0] = _mm256_add_epi32(_mm256_mullo_epi32(start, firstMultiplier), firstIncrement);
    states[1] = _mm256_add_epi32(_mm256_mullo_epi32(start, secondMultiplier), secondIncrement);
    const __m256i nextBlock = _mm256_set1_epi32(static_cast<int>(blockMultiplier));
    const __m256i nextIncrement = _mm256_set1_epi32(static_cast<int>(blockIncrement));
    states[2] = _mm256_add_epi32(_mm256_mullo_epi32(states[0], nextBlock), nextIncrement);
    states[3] = _mm256_add_epi32(_mm256_mullo_epi32(states[1], nextBlock), nextIncrement);
  }
  // Accepted when value - lo >= 0 and value - (hi + 1) < 0: the sign bits
  // of the two differences.
  const __m256i lo = _mm256_set1_epi32(static_cast<int>(request.Lo));
  const __m256i aboveHi = _mm256_set1_epi32(static_cast<int>(request.Lo + request.Span + 1));
  const __m256i rawMask = _mm256_set1_epi32(static_cast<int>(RAW_VALUE_MASK));
  int* const results = request.Results;
  const int count = request.Count;
  std::uint64_t steps = 0;  // at the stride's start
  int filled = 0;
  const auto valuesOf = [&](int g) {
    return Reduce<CUT>(_mm256_and_si256(_mm256_srli_epi32(states[g], RAW_VALUE_SHIFT), rawMask));
  };
  const auto acceptanceOf = [&](__m256i values) {
    const __m256i accepted =
        _mm256_andnot_si256(_mm256_sub_epi32(values, lo), _mm256_sub_epi32(values, aboveHi));
    return static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(accepted)));
  };
  // Stores the accepted lanes of a group and moves past them.
  const auto store = [&](__m256i values, unsigned mask, int acceptedCount, int room) {
    StoreAccepted(results + filled, Packed(values, PermutationFor(mask)), acceptedCount, room);
    filled += acceptedCount;
  };
  for (;;) {
    __m256i later[GROUPS];
    for (int g = 0; g < GROUPS; ++g) {
      later[g] = _mm256_add_epi32(_mm256_mullo_epi32(states[g], strideMultiplier), strideIncrement);
    }
    if (count - filled > STRIDE) {
      // More results are wanted than the stride has candidates: no group can
      // end the request, and each has room for a whole register.
      for (int g = 0; g < GROUPS; ++g) {
        const __m256i values = valuesOf(g);
        const unsigned mask = acceptanceOf(values);
        store(values, mask, _mm_popcnt_u32(mask), GROUP);
      }
    } else {
      for (int g = 0; g < GROUPS; ++g) {
        const __m256i values = valuesOf(g);
        const unsigned mask = acceptanceOf(values);
        const int acceptedCount = _mm_popcnt_u32(mask);
        const int room = count - filled;
        if (acceptedCount < room) {
          store(values, mask, acceptedCount, room);
          continue;
        }
        // The last value lies in this group: keep the lanes up to it and stop
        // the state right after its step.
        const int lastLane = NthSetLane(mask, room);
        const unsigned kept = mask & ((2u << lastLane) - 1u);
        store(values, kept, room, room);
        alignas(32) std::uint32_t laneStates[GROUP];
        _mm256_store_si256(reinterpret_cast<__m256i*>(laneStates), states[g]);
        return {laneStates[lastLane], steps + static_cast<std::uint64_t>(GROUP * g + lastLane + 1)};
      }
    }
    for (int g = 0; g < GROUPS; ++g) states[g] = later[g];
    steps += STRIDE;
  }
}

}  // namespace

DrawOutcome DrawAvx2(const DrawRequest& request) noexcept {
  return DispatchByCut(request.Cut, [&](auto cut) { return Draw<decltype(cut)::value>(request); });
}

}  // namespace mux11
