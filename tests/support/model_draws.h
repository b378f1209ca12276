// The generator as a plain sequence of steps, written straight from the
// rules of the draw: one step per candidate, the cascade of remainders picked
// by hi, rejection outside [lo, hi]. The library's draws (ahead, in blocks,
// vectorised) are checked against it, values, state and step count alike.
#pragma once

#include <cstdint>
#include <vector>

#include "core/generator.h"

namespace mux11::test {

class ModelDraws {
 public:
  explicit ModelDraws(std::uint32_t state) : state_(state) {}
  // Continues from where `generator` stands, its step count included, so
  // Steps() can be compared with generator.Steps directly.
  explicit ModelDraws(const Generator& generator)
      : state_(generator.State), steps_(generator.Steps) {}

  // One step: bits 16 to 30 of the new state.
  int Next();
  // Exact draws: with hi up to 32768 the cascade; above it two raw values a
  // candidate. `fallback` is what a caller passes and changes nothing.
  int Range(int lo, int hi, int fallback = 0);
  // Distinct individuals 0..249 in the order accepted, each draw passing the
  // previous one (accepted or not) as its fallback.
  std::vector<int> Sample(int n);

  [[nodiscard]] std::uint32_t State() const { return state_; }
  [[nodiscard]] std::uint64_t Steps() const { return steps_; }

 private:
  std::uint32_t state_;
  std::uint64_t steps_ = 0;
};

// The state after `steps` plain steps from `state`.
[[nodiscard]] std::uint32_t StateAfterSteps(std::uint32_t state, std::uint64_t steps);

}  // namespace mux11::test
