#include "genome/random_number.h"

#include "genome/draw_kernels.h"

namespace mux11 {
namespace {

// The process-wide generator state; 1 until the driver seeds it.
std::uint32_t GeneratorState = 1;
#ifdef MUX11_COUNT_STEPS
std::uint64_t GeneratorSteps = 0;
#endif

constexpr int LARGEST_DRAWABLE_HI = 32768;
constexpr int LARGEST_RAW_VALUE = 32767;

inline void CountSteps([[maybe_unused]] std::uint64_t steps) {
#ifdef MUX11_COUNT_STEPS
  GeneratorSteps += steps;
#endif
}

// The cascade 30000, 20000, 10000, 1000, 100, 10 (cut short by the size of
// hi) leaves the raw value modulo its last modulus, since each modulus
// divides the one before.
Reduction CutFor(int hi) {
  if (hi <= 9) return Reduction::Mod10;
  if (hi <= 99) return Reduction::Mod100;
  if (hi <= 999) return Reduction::Mod1000;
  if (hi <= 9999) return Reduction::Mod10000;
  return Reduction::Whole;
}

// True when the cut chosen by hi can produce a value of [lo, hi]. Any other
// request would reject every candidate for ever, so it takes no step.
bool CanDraw(int lo, int hi) {
  return hi <= LARGEST_DRAWABLE_HI && hi >= 0 && lo <= hi && lo <= LARGEST_RAW_VALUE;
}

}  // namespace

void RandomNumber::Seed(std::uint32_t seed) { GeneratorState = seed; }

int RandomNumber::Next() {
  GeneratorState = GeneratorState * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
  CountSteps(1);
  return static_cast<int>((GeneratorState >> 16) & 0x7FFFu);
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
  const std::uint32_t low = lo < 0 ? 0u : static_cast<std::uint32_t>(lo);
  const DrawRequest request{GeneratorState, CutFor(hi), low, static_cast<std::uint32_t>(hi) - low,
                            results, count};
  const DrawOutcome outcome =
      ProcessorRunsAvx512Draws() ? DrawAvx512(request) : DrawPortable(request);
  GeneratorState = outcome.State;
  CountSteps(outcome.Steps);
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
