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

DrawOutcome Draw(std::uint32_t state, int lo, int hi, int* results, int count,
                 std::uint32_t* statesAfter, std::uint64_t* stepsAfter) {
  // Reduced values are never negative, so a negative lo accepts from 0.
  const std::uint32_t low = lo < 0 ? 0u : static_cast<std::uint32_t>(lo);
  const DrawRequest request{state,   CutFor(hi), low,         static_cast<std::uint32_t>(hi) - low,
                            results, count,      statesAfter, stepsAfter};
  return ProcessorRunsAvx512Draws() ? DrawAvx512(request) : DrawPortable(request);
}

}  // namespace

void RandomNumber::Seed(std::uint32_t seed) {
  GeneratorState = seed;
}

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
  const DrawOutcome outcome = Draw(GeneratorState, lo, hi, results, count, nullptr, nullptr);
  GeneratorState = outcome.State;
  CountSteps(outcome.Steps);
}

void RandomNumber::BeginDrawsAhead(DrawsAhead& ahead, int lo, int hi) {
  ahead.Lo = lo;
  ahead.Hi = hi;
  ahead.Available = 0;
  ahead.Taken = 0;
}

int RandomNumber::TakeDraw(DrawsAhead& ahead) {
  if (ahead.Taken == ahead.Available) {
    // The whole block was used: the generator moves past it, and the next
    // block is drawn from there.
    EndDrawsAhead(ahead);
    ahead.Taken = 0;
    ahead.Available = DrawsAhead::CAPACITY;
    if (!CanDraw(ahead.Lo, ahead.Hi)) {
      for (int k = 0; k < DrawsAhead::CAPACITY; ++k) {
        ahead.Values[k] = 0;
        ahead.StatesAfter[k] = GeneratorState;
        ahead.StepsAfter[k] = 0;
      }
    } else {
      Draw(GeneratorState, ahead.Lo, ahead.Hi, ahead.Values, DrawsAhead::CAPACITY,
           ahead.StatesAfter, ahead.StepsAfter);
    }
  }
  return ahead.Values[ahead.Taken++];
}

void RandomNumber::EndDrawsAhead(DrawsAhead& ahead) {
  if (ahead.Taken == 0) return;
  GeneratorState = ahead.StatesAfter[ahead.Taken - 1];
  CountSteps(ahead.StepsAfter[ahead.Taken - 1]);
  ahead.Taken = 0;
  ahead.Available = 0;
}

std::uint32_t RandomNumber::State() {
  return GeneratorState;
}

std::uint64_t RandomNumber::StepsTaken() {
#ifdef MUX11_COUNT_STEPS
  return GeneratorSteps;
#else
  return 0;
#endif
}

}  // namespace mux11
