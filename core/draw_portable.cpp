// Computes steps ahead with plain integer code: runs on any x86-64 processor.
#include <bit>

#include "core/draw_kernels.h"

namespace mux11 {
namespace {

inline std::uint32_t RawValue(std::uint32_t state) {
  return (state >> RAW_VALUE_SHIFT) & RAW_VALUE_MASK;
}

template <Reduction CUT>
inline std::uint32_t Reduce(std::uint32_t raw) {
  if constexpr (CUT == Reduction::Mod10) return raw % 10u;
  if constexpr (CUT == Reduction::Mod100) return raw % 100u;
  if constexpr (CUT == Reduction::Mod1000) return raw % 1000u;
  if constexpr (CUT == Reduction::Mod10000) return raw % 10000u;
  return raw;
}

template <Reduction CUT>
DrawOutcome Draw(const DrawRequest& request) {
  std::uint32_t state = request.State;
  std::uint64_t steps = 0;
  int filled = 0;
  std::uint32_t values[DRAW_LANES];
  std::uint32_t states[DRAW_LANES];
  for (;;) {
    std::uint32_t accepted = 0;
    for (int k = 0; k < DRAW_LANES; ++k) {
      states[k] = STEP_JUMPS.Multiplier[k] * state + STEP_JUMPS.Increment[k];
      const std::uint32_t value = Reduce<CUT>(RawValue(states[k]));
      values[k] = value;
      accepted |= static_cast<std::uint32_t>(value - request.Lo <= request.Span) << k;
    }
    if (request.StatesAfter != nullptr) {
      for (int k = 0, kept = filled; k < DRAW_LANES && kept < request.Count; ++k) {
        if (((accepted >> k) & 1u) == 0) continue;
        request.StatesAfter[kept] = states[k];
        request.StepsAfter[kept++] = static_cast<std::uint32_t>(steps + k + 1);
      }
    }
    if (filled + std::popcount(accepted) < request.Count) {
      // Every lane is written below Count; a rejected lane is overwritten by
      // the next accepted one.
      for (int k = 0; k < DRAW_LANES; ++k) {
        request.Results[filled] = static_cast<int>(values[k]);
        filled += static_cast<int>((accepted >> k) & 1u);
      }
      state = STEP_JUMPS.Multiplier[DRAW_LANES - 1] * state + STEP_JUMPS.Increment[DRAW_LANES - 1];
      steps += DRAW_LANES;
      continue;
    }
    // The last value lies in this block: the state stops right after it.
    for (int k = 0;; ++k) {
      if (((accepted >> k) & 1u) == 0) continue;
      request.Results[filled++] = static_cast<int>(values[k]);
      if (filled == request.Count) return {states[k], steps + k + 1};
    }
  }
}

}  // namespace

DrawOutcome DrawPortable(const DrawRequest& request) noexcept {
  return DispatchByCut(request.Cut, [&](auto cut) { return Draw<decltype(cut)::value>(request); });
}

}  // namespace mux11
