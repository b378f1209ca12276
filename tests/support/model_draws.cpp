// The plain model of the generator's draws.
#include "support/model_draws.h"

#include <algorithm>

namespace mux11::test {

int ModelDraws::Next() {
  state_ = state_ * 214013u + 2531011u;
  ++steps_;
  return static_cast<int>((state_ >> 16) & 0x7FFFu);
}

int ModelDraws::Range(int lo, int hi, int /*fallback*/) {
  if (hi > 32768) {
    // Two raw values make a candidate of 30 bits, accepted below the largest
    // multiple of the count.
    const long long count = static_cast<long long>(hi) - lo + 1;
    const long long range = 1LL << 30;
    for (;;) {
      const long long first = Next();
      const long long candidate = first * 32768 + Next();
      if (candidate < range - range % count) return lo + static_cast<int>(candidate % count);
    }
  }
  // The cascade as the rules list it, not reduced to one remainder, so the
  // model does not share the library's shortcut.
  static const std::vector<int> CASCADES[] = {
      {30000, 20000, 10000, 1000, 100, 10},
      {30000, 20000, 10000, 1000, 100},
      {30000, 20000, 10000, 1000},
      {30000, 20000, 10000},
      {},
  };
  const std::vector<int>& cascade = hi <= 9      ? CASCADES[0]
                                    : hi <= 99   ? CASCADES[1]
                                    : hi <= 999  ? CASCADES[2]
                                    : hi <= 9999 ? CASCADES[3]
                                                 : CASCADES[4];
  for (;;) {
    int r = Next();
    for (int m : cascade) {
      if (r >= m) r %= m;
    }
    if (r >= lo && r <= hi) return r;
  }
}

std::vector<int> ModelDraws::Sample(int n) {
  std::vector<int> accepted;
  int draw = 0;
  while (static_cast<int>(accepted.size()) < n) {
    draw = Range(0, 249, draw);
    if (std::find(accepted.begin(), accepted.end(), draw) == accepted.end()) {
      accepted.push_back(draw);
    }
  }
  return accepted;
}

std::uint32_t StateAfterSteps(std::uint32_t state, std::uint64_t steps) {
  ModelDraws model(state);
  for (std::uint64_t k = 0; k < steps; ++k) model.Next();
  return model.State();
}

}  // namespace mux11::test
