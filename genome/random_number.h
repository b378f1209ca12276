// The one random sequence of the experiment: a linear congruential generator
// whose raw values are cut down by a cascade of remainders and filtered by
// rejection. The number and order of raw values consumed is part of the
// behaviour: every caller relies on drawing exactly what the procedure draws.
#pragma once

#include <cstdint>

namespace mux11 {

// Values of successive Range(lo, hi, ·) calls drawn ahead in blocks, for
// callers whose number of calls depends on the values (a redraw loop, a
// sampling that throws duplicates away). Between BeginDrawsAhead and
// EndDrawsAhead nothing else may draw; EndDrawsAhead leaves the generator
// exactly where the calls actually taken would have left it.
struct DrawsAhead {
  static constexpr int CAPACITY = 64;
  int Lo = 0;
  int Hi = 0;
  int Available = 0;
  int Taken = 0;
  int Values[CAPACITY];
  std::uint32_t StatesAfter[CAPACITY];
  std::uint64_t StepsAfter[CAPACITY];
};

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

  // Range(lo, hi, ·) call by call through a block drawn ahead; lo and hi must
  // be an interval Range can draw from.
  void BeginDrawsAhead(DrawsAhead& ahead, int lo, int hi);
  int TakeDraw(DrawsAhead& ahead);
  void EndDrawsAhead(DrawsAhead& ahead);

  // Read-only views for tests and benchmarks.
  static std::uint32_t State();
  // Raw steps taken since the program started; counted only in builds made
  // with MUX11_COUNT_STEPS, zero otherwise.
  static std::uint64_t StepsTaken();
};

}  // namespace mux11
