// The kernels behind RangeMany. Each takes the generator state,
// fills `results` with `count` accepted values and says where the state ends
// and how many raw steps were taken: exactly the steps of the one-by-one
// procedure, computed several at a time (after k steps the state is
// A_k * s + C_k). One kernel runs on any x86-64 processor; the others use
// AVX2 or AVX-512 and are called only when the processor has them.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "core/generator.h"

namespace mux11 {

// How the raw value is cut down: its last 1 to 4 decimal digits, or whole.
enum class Reduction { Mod10, Mod100, Mod1000, Mod10000, Whole };

struct DrawRequest {
  std::uint32_t State;
  Reduction Cut;
  std::uint32_t Lo;    // at least 0
  std::uint32_t Span;  // hi - lo
  int* Results;
  int Count;  // at least 1
};

struct DrawOutcome {
  std::uint32_t State;
  std::uint64_t Steps;
};

DrawOutcome DrawAvx2(const DrawRequest& request) noexcept;
DrawOutcome DrawAvx512(const DrawRequest& request) noexcept;

// Candidates are computed this many steps ahead at once.
inline constexpr int DRAW_LANES = 16;

struct StepJumps {
  std::array<std::uint32_t, DRAW_LANES> Multiplier;  // A_{k+1}
  std::array<std::uint32_t, DRAW_LANES> Increment;   // C_{k+1}
};

constexpr StepJumps MakeStepJumps() {
  StepJumps jumps{};
  std::uint32_t a = 1;
  std::uint32_t c = 0;
  for (int k = 0; k < DRAW_LANES; ++k) {
    a = a * GENERATOR_MULTIPLIER;
    c = c * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
    jumps.Multiplier[k] = a;
    jumps.Increment[k] = c;
  }
  return jumps;
}

inline constexpr StepJumps STEP_JUMPS = MakeStepJumps();

// Raw values have 15 bits, so r / d = (r * m) >> s with a 32-bit product.
struct DivisionByMultiply {
  std::uint32_t Divisor;
  std::uint32_t Multiplier;
  std::uint32_t Shift;
};
inline constexpr DivisionByMultiply DIVIDE_BY_10{10, 26215, 18};
inline constexpr DivisionByMultiply DIVIDE_BY_100{100, 5243, 19};
inline constexpr DivisionByMultiply DIVIDE_BY_1000{1000, 33555, 25};
inline constexpr DivisionByMultiply DIVIDE_BY_10000{10000, 6711, 26};

// The division that leaves the remainder a cut keeps (not for Whole).
template <Reduction CUT>
inline constexpr DivisionByMultiply DIVISION_FOR = CUT == Reduction::Mod10     ? DIVIDE_BY_10
                                                   : CUT == Reduction::Mod100  ? DIVIDE_BY_100
                                                   : CUT == Reduction::Mod1000 ? DIVIDE_BY_1000
                                                                               : DIVIDE_BY_10000;

// Calls kernel(std::integral_constant<Reduction, cut>) for the request's
// cut, so each kernel is compiled once per cut.
template <typename Kernel>
inline DrawOutcome DispatchByCut(Reduction cut, Kernel kernel) {
  switch (cut) {
    case Reduction::Mod10:
      return kernel(std::integral_constant<Reduction, Reduction::Mod10>{});
    case Reduction::Mod100:
      return kernel(std::integral_constant<Reduction, Reduction::Mod100>{});
    case Reduction::Mod1000:
      return kernel(std::integral_constant<Reduction, Reduction::Mod1000>{});
    case Reduction::Mod10000:
      return kernel(std::integral_constant<Reduction, Reduction::Mod10000>{});
    case Reduction::Whole:
      break;
  }
  return kernel(std::integral_constant<Reduction, Reduction::Whole>{});
}

}  // namespace mux11
