// Range, RangeMany and draws ahead on a Generator value.
#include "core/generator.h"

#include "core/draw_kernels.h"

namespace mux11 {
namespace {

constexpr int LARGEST_RAW_VALUE = static_cast<int>(RAW_VALUE_MASK);

// The cascade 30000, 20000, 10000, 1000, 100, 10 (cut short by the size of
// hi) leaves the raw value modulo its last modulus, since each modulus
// divides the one before.
Reduction CutFor(int hi) noexcept {
  if (hi <= 9) return Reduction::Mod10;
  if (hi <= 99) return Reduction::Mod100;
  if (hi <= 999) return Reduction::Mod1000;
  if (hi <= 9999) return Reduction::Mod10000;
  return Reduction::Whole;
}

// True when the cut chosen by hi can produce a value of [lo, hi]. Any other
// request would reject every candidate for ever, so it takes no step.
bool CanCut(int lo, int hi) noexcept {
  return hi <= LARGEST_DRAWABLE_HI && hi >= 0 && lo <= hi && lo <= LARGEST_RAW_VALUE;
}

// Exact draws of small bounds go through the kernels, many steps at once.
bool UsesCut(const Generator& generator, int hi) noexcept {
  return generator.Mode == DrawMode::Exact && hi <= LARGEST_DRAWABLE_HI;
}

bool CanDraw(const Generator& generator, int lo, int hi) noexcept {
  if (UsesCut(generator, hi)) return CanCut(lo, hi);
  return lo >= 0 && lo <= hi && std::int64_t{hi} - lo + 1 <= TWO_VALUE_RANGE;
}

/*
 * Unbiased draws, one candidate at a time: a candidate below the largest
 * multiple of the count is accepted, so every value comes from the same
 * number of raw values. One raw value serves up to 32768 values in uniform
 * mode; beyond that, or above the cut's reach in exact mode, two raw values
 * make a candidate of 30 bits.
 */
DrawOutcome DrawUnbiased(const Generator& generator, int lo, int hi,
                         std::span<int> results) noexcept {
  const std::int64_t count = std::int64_t{hi} - lo + 1;
  const bool oneValue = generator.Mode == DrawMode::Uniform && count <= LARGEST_DRAWABLE_HI;
  const std::int64_t range = oneValue ? std::int64_t{LARGEST_DRAWABLE_HI} : TWO_VALUE_RANGE;
  const std::int64_t limit = range - range % count;
  Generator stepper{generator.State, 0, generator.Draw, generator.Mode};
  for (std::size_t k = 0; k < results.size(); ++k) {
    std::int64_t candidate = 0;
    do {
      candidate = Next(stepper);
      if (!oneValue) candidate = candidate * LARGEST_DRAWABLE_HI + Next(stepper);
    } while (candidate >= limit);
    results[k] = lo + static_cast<int>(candidate % count);
  }
  return DrawOutcome{stepper.State, stepper.Steps};
}

DrawOutcome Draw(const Generator& generator, int lo, int hi, std::span<int> results) noexcept {
  if (!UsesCut(generator, hi)) return DrawUnbiased(generator, lo, hi, results);
  // Reduced values are never negative, so a negative lo accepts from 0.
  const std::uint32_t low = lo < 0 ? 0u : static_cast<std::uint32_t>(lo);
  const DrawRequest request{generator.State,
                            CutFor(hi),
                            low,
                            static_cast<std::uint32_t>(hi) - low,
                            results.data(),
                            static_cast<int>(results.size())};
  return generator.Draw(request);
}

}  // namespace

int Next(Generator& generator) noexcept {
  generator.State = generator.State * GENERATOR_MULTIPLIER + GENERATOR_INCREMENT;
  ++generator.Steps;
  return static_cast<int>((generator.State >> RAW_VALUE_SHIFT) & RAW_VALUE_MASK);
}

int Range(Generator& generator, int lo, int hi, int fallback) noexcept {
  int result = fallback;
  RangeMany(generator, lo, hi, fallback, std::span<int>(&result, 1));
  return result;
}

void RangeMany(Generator& generator, int lo, int hi, int fallback,
               std::span<int> results) noexcept {
  if (results.empty()) return;
  if (!CanDraw(generator, lo, hi)) {
    for (int& result : results) result = fallback;
    return;
  }
  const DrawOutcome outcome = Draw(generator, lo, hi, results);
  generator.State = outcome.State;
  generator.Steps += outcome.Steps;
}

}  // namespace mux11

namespace mux11 {

DrawKernel DrawKernelFor(InstructionSet set) noexcept {
  switch (set) {
    case InstructionSet::Avx512:
      return DrawAvx512;
    case InstructionSet::Avx2:
      return DrawAvx2;
    case InstructionSet::Baseline:
      break;
  }
  return DrawPortable;
}

}  // namespace mux11
