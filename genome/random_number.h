// The one random sequence of the experiment: a linear congruential generator
// whose raw values are cut down by a cascade of remainders and filtered by
// rejection. The number and order of raw values consumed is part of the
// behaviour: every caller relies on drawing exactly what the procedure draws.
#pragma once

#include <cstdint>

namespace mux11 {

class RandomNumber {
 public:
  // Sets the process-wide state; the only way the state is ever set.
  static void Seed(std::uint32_t seed);

  // One step of the generator: a value in 0..32767.
  int Next();

  // An integer of [lo, hi]. The raw value is reduced to its last one to four
  // decimal digits, chosen by the size of hi, and values outside the interval
  // are thrown away, each costing one step. With hi above 32768, or an
  // interval the reduction can never reach, no step is taken and `fallback`
  // comes back unchanged.
  int Range(int lo, int hi, int fallback);

  // Exactly the draws of `count` successive Range calls, each passing the
  // previous result as its fallback (the first passes `fallback`).
  void RangeMany(int lo, int hi, int fallback, int* results, int count);

  // Read-only views for tests and benchmarks.
  static std::uint32_t State();
  // Raw steps taken since the program started; counted only in builds made
  // with MUX11_COUNT_STEPS, zero otherwise.
  static std::uint64_t StepsTaken();
};

}  // namespace mux11
