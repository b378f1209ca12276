// The best of repeated timings, in processor time and wall time, for the
// whole-process benchmarks.
#pragma once

#include <time.h>

#include <algorithm>
#include <chrono>

namespace mux11::bench {

// Processor time and wall time, so a busy shared machine shows in the gap
// between them rather than in the figures.
struct Times {
  double Processor = 1e300;  // seconds
  double Wall = 1e300;       // seconds
};

// Seconds of processor time on `clock` (the thread's or the process's).
inline double ProcessorSeconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Runs `work`, keeps in `best` the best of it and this run, processor time
// read on `clock`, and returns what `work` returned.
template <typename Work>
auto Timed(Times& best, clockid_t clock, Work work) {
  const double processorStart = ProcessorSeconds(clock);
  const auto wallStart = std::chrono::steady_clock::now();
  const auto result = work();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
  best.Processor = std::min(best.Processor, ProcessorSeconds(clock) - processorStart);
  best.Wall = std::min(best.Wall, wall);
  return result;
}

}  // namespace mux11::bench
