// The one random sequence of an execution: a linear congruential generator
// whose raw values are cut down to their last decimal digits and filtered by
// rejection. The number and order of raw steps is part of the behaviour:
// every caller relies on drawing exactly what the one-by-one procedure draws.
#pragma once

#include <cstdint>
#include <span>

#include "core/kernels.h"
#include "core/settings.h"

namespace mux11 {

inline constexpr std::uint32_t GENERATOR_MULTIPLIER = 214013u;
inline constexpr std::uint32_t GENERATOR_INCREMENT = 2531011u;
inline constexpr int RAW_VALUE_BITS = 15;
inline constexpr std::uint32_t RAW_VALUE_MASK = (1u << RAW_VALUE_BITS) - 1u;  // 0..32767
inline constexpr int RAW_VALUE_SHIFT = 16;
// Exact draws up to this hi reduce one raw value to its last digits; above
// it, and in uniform mode above this many values, a candidate is two raw
// values.
inline constexpr int LARGEST_DRAWABLE_HI = 1 << RAW_VALUE_BITS;
// Two raw values make a candidate of 30 bits.
inline constexpr std::int64_t TWO_VALUE_RANGE = std::int64_t{1} << (2 * RAW_VALUE_BITS);

struct DrawRequest;
struct DrawOutcome;
// Computes a block of bounded draws many steps at a time (core/draw_kernels.h).
using DrawKernel = DrawOutcome (*)(const DrawRequest& request) noexcept;
// The kernel every x86-64 processor runs.
DrawOutcome DrawPortable(const DrawRequest& request) noexcept;

// The draw kernel for an instruction set the processor runs.
[[nodiscard]] DrawKernel DrawKernelFor(InstructionSet set) noexcept;

// A value, not a service: copying it is a snapshot of the sequence, and two
// experiments with two generators never meet.
struct Generator {
  std::uint32_t State = 1;  // 1 until seeded
  std::uint64_t Steps = 0;  // raw steps taken since seeding
  // Computes steps ahead; every kernel takes the same steps.
  DrawKernel Draw = DrawPortable;
  DrawMode Mode = DrawMode::Exact;
};

[[nodiscard]] constexpr Generator SeededGenerator(std::uint32_t seed,
                                                  DrawKernel draw = DrawPortable,
                                                  DrawMode mode = DrawMode::Exact) noexcept {
  return Generator{seed, 0, draw, mode};
}

// One step: bits 16 to 30 of the new state, a value in 0..32767.
int Next(Generator& generator) noexcept;

// An integer of [lo, hi], 0 <= lo <= hi, candidates drawn until one is
// accepted. Exact mode, hi up to 32768: the raw value reduced to its last one
// to four decimal digits (chosen by the size of hi), values outside the
// interval thrown away, each costing one step. Uniform mode, up to 32768
// values: one raw value r, accepted below the largest multiple of the count,
// lo + r mod count. Either mode beyond that: two raw values (the first
// times 32768 plus the second), accepted and reduced the same way, each
// candidate costing two steps. An interval no candidate can reach takes no
// step, and `fallback` comes back.
int Range(Generator& generator, int lo, int hi, int fallback) noexcept;

// Exactly the draws of results.size() successive Range calls, each passing
// the previous result as its fallback (the first passes `fallback`).
void RangeMany(Generator& generator, int lo, int hi, int fallback, std::span<int> results) noexcept;

}  // namespace mux11
