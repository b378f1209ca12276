#include "genome/random_number.h"

#include <array>
#include <bit>

namespace mux11 {
namespace {

// The process-wide generator state; 1 until the driver seeds it.
std::uint32_t GeneratorState = 1;
#ifdef MUX11_COUNT_STEPS
std::uint64_t GeneratorSteps = 0;
#endif

constexpr std::uint32_t MULTIPLIER = 214013u;
constexpr std::uint32_t INCREMENT = 2531011u;
constexpr int LARGEST_DRAWABLE_HI = 32768;
constexpr int LARGEST_RAW_VALUE = 32767;

// Candidates are computed this many steps ahead at once: after k steps the
// state is A_k * s + C_k, so the lanes do not wait on one another.
constexpr int LOOKAHEAD = 16;

struct StepJumps {
  std::array<std::uint32_t, LOOKAHEAD> multiplier;  // A_{k+1}
  std::array<std::uint32_t, LOOKAHEAD> increment;   // C_{k+1}
};

constexpr StepJumps MakeStepJumps() {
  StepJumps jumps{};
  std::uint32_t a = 1;
  std::uint32_t c = 0;
  for (int k = 0; k < LOOKAHEAD; ++k) {
    a = a * MULTIPLIER;
    c = c * MULTIPLIER + INCREMENT;
    jumps.multiplier[k] = a;
    jumps.increment[k] = c;
  }
  return jumps;
}

constexpr StepJumps JUMPS = MakeStepJumps();

inline void CountSteps([[maybe_unused]] std::uint64_t steps) {
#ifdef MUX11_COUNT_STEPS
  GeneratorSteps += steps;
#endif
}

inline std::uint32_t RawValue(std::uint32_t state) { return (state >> 16) & 0x7FFFu; }

// The cascade 30000, 20000, 10000, 1000, 100, 10 (cut short by class) leaves
// the raw value modulo its last modulus, since each modulus divides the one
// before; 0 stands for the class that keeps the raw value whole.
int ClassModulus(int hi) {
  if (hi <= 9) return 10;
  if (hi <= 99) return 100;
  if (hi <= 999) return 1000;
  if (hi <= 9999) return 10000;
  return 0;
}

template <std::uint32_t MODULUS>
inline std::uint32_t Reduce(std::uint32_t raw) {
  if constexpr (MODULUS == 0) {
    return raw;
  } else {
    return raw % MODULUS;
  }
}

// Reduced candidates of the next LOOKAHEAD steps from `state` and the mask of
// those inside the interval.
template <std::uint32_t MODULUS>
inline std::uint32_t Candidates(std::uint32_t state, std::uint32_t lo, std::uint32_t span,
                                std::uint32_t* values) {
  std::uint32_t accepted = 0;
  for (int k = 0; k < LOOKAHEAD; ++k) {
    const std::uint32_t value = Reduce<MODULUS>(RawValue(JUMPS.multiplier[k] * state + JUMPS.increment[k]));
    values[k] = value;
    accepted |= static_cast<std::uint32_t>(value - lo <= span) << k;
  }
  return accepted;
}

inline std::uint32_t Advance(std::uint32_t state, int steps) {
  return JUMPS.multiplier[steps - 1] * state + JUMPS.increment[steps - 1];
}

template <std::uint32_t MODULUS>
void DrawMany(std::uint32_t lo, std::uint32_t hi, int* results, int count) {
  const std::uint32_t span = hi - lo;
  std::uint32_t state = GeneratorState;
  std::uint32_t values[LOOKAHEAD];
  int filled = 0;
  while (filled < count) {
    const std::uint32_t accepted = Candidates<MODULUS>(state, lo, span, values);
    if (filled + std::popcount(accepted) < count) {
      // Every lane is written at an index below `count`; rejected lanes are
      // overwritten by the next accepted one.
      for (int k = 0; k < LOOKAHEAD; ++k) {
        results[filled] = static_cast<int>(values[k]);
        filled += static_cast<int>((accepted >> k) & 1u);
      }
      state = Advance(state, LOOKAHEAD);
      CountSteps(LOOKAHEAD);
      continue;
    }
    // The last result lies in this block: stop right after its step.
    for (int k = 0; k < LOOKAHEAD; ++k) {
      if ((accepted >> k) & 1u) {
        results[filled++] = static_cast<int>(values[k]);
        if (filled == count) {
          state = Advance(state, k + 1);
          CountSteps(static_cast<std::uint64_t>(k) + 1);
          break;
        }
      }
    }
  }
  GeneratorState = state;
}

void DrawManyByClass(int lo, int hi, int* results, int count) {
  const auto low = static_cast<std::uint32_t>(lo);
  const auto high = static_cast<std::uint32_t>(hi);
  switch (ClassModulus(hi)) {
    case 10:
      return DrawMany<10>(low, high, results, count);
    case 100:
      return DrawMany<100>(low, high, results, count);
    case 1000:
      return DrawMany<1000>(low, high, results, count);
    case 10000:
      return DrawMany<10000>(low, high, results, count);
    default:
      return DrawMany<0>(low, high, results, count);
  }
}

// True when the class chosen by hi can produce a value of [lo, hi]. Any other
// request would reject every candidate for ever, so it takes no step.
bool CanDraw(int lo, int hi) { return hi <= LARGEST_DRAWABLE_HI && hi >= 0 && lo <= hi && lo <= LARGEST_RAW_VALUE; }

}  // namespace

void RandomNumber::Seed(std::uint32_t seed) { GeneratorState = seed; }

int RandomNumber::Next() {
  GeneratorState = GeneratorState * MULTIPLIER + INCREMENT;
  CountSteps(1);
  return static_cast<int>(RawValue(GeneratorState));
}

int RandomNumber::Range(int lo, int hi, int fallback) {
  int result = fallback;
  RangeMany(lo, hi, fallback, &result, 1);
  return result;
}

void RandomNumber::RangeMany(int lo, int hi, int fallback, int* results, int count) {
  if (count <= 0) return;
  if (!CanDraw(lo, hi)) {
    for (int k = 0; k < count; ++k) results[k] = fallback;
    return;
  }
  // Reduced values are never negative, so a negative lo accepts from 0.
  DrawManyByClass(lo < 0 ? 0 : lo, hi, results, count);
}

std::uint32_t RandomNumber::State() { return GeneratorState; }

std::uint64_t RandomNumber::StepsTaken() {
#ifdef MUX11_COUNT_STEPS
  return GeneratorSteps;
#else
  return 0;
#endif
}

}  // namespace mux11
