// Sampling of distinct individuals: draws until enough differ.
#include "breeding/sampling.h"

#include <algorithm>
#include <cmath>

namespace mux11 {
namespace {

// Later rounds are drawn ahead only when this many entries are still
// missing: fewer are most often found in one or two rounds of their own.
constexpr int FEWEST_MISSING_TO_DRAW_AHEAD = 8;

// A draw ahead asks for this many times the draws it expects to need, so
// that it rarely falls short and needs another call.
constexpr double DRAWS_AHEAD_MARGIN = 1.5;
constexpr double EULER_GAMMA = 0.5772156649;

// H(n) = 1 + 1/2 + ... + 1/n, closely enough for a count of draws.
double HarmonicNumber(int n) noexcept {
  return n < 1 ? 0.0 : std::log(n) + 0.5 / n + EULER_GAMMA;
}

// The draws to ask for to find `missing` new individuals when `fresh` of
// `population` are new: each new one is expected to take population / fresh
// draws as fresh goes down one by one, population x (H(fresh) - H(fresh -
// missing)) in all, with the margin. The count only decides how many calls
// the draws take, never which values come out.
int DrawsToAskFor(int population, int fresh, int missing) noexcept {
  const double expected =
      static_cast<double>(population) * (HarmonicNumber(fresh) - HarmonicNumber(fresh - missing));
  return static_cast<int>(DRAWS_AHEAD_MARGIN * expected) + FEWEST_MISSING_TO_DRAW_AHEAD;
}

}  // namespace

void SampleDistinct(Generator& random, std::span<std::uint8_t> taken, std::span<int> ahead,
                    std::span<int> sample) noexcept {
  std::fill(sample.begin(), sample.end(), 0);
  // More entries than individuals could never be filled.
  const int population = static_cast<int>(taken.size());
  const auto wanted = static_cast<int>(std::min(sample.size(), taken.size()));
  if (wanted == 0) return;
  std::fill(taken.begin(), taken.end(), 0);
  int accepted = 0;
  // A draw is always written at the next free entry, which lies at or before
  // its own, and only a new one moves past it (no branch on duplicates,
  // which come at random).
  const auto take = [&](int draw) {
    sample[static_cast<std::size_t>(accepted)] = draw;
    accepted += taken[static_cast<std::size_t>(draw)] != 0 ? 0 : 1;
    taken[static_cast<std::size_t>(draw)] = 1;
  };
  /*
   * The number of draws depends on the duplicates. Each draw passes the
   * previous one as its fallback, which no drawable interval ever returns.
   * Every entry still empty takes at least one more draw, so a round draws
   * as many as there are empty entries, straight into them, and never past
   * the last draw taken.
   *
   * After the first round, many entries missing would take many short
   * rounds (a sample of 174 of 250 takes about a dozen), each a call of its
   * own. Instead, from a copy of the generator, the draws likely needed are
   * drawn ahead and taken until the sample is full. If it fills before the
   * last one, the copy draws again exactly as many as were taken: the same
   * values, and the generator ends where the draws one by one leave it.
   */
  int fallback = 0;
  for (bool firstRound = true; accepted < wanted; firstRound = false) {
    const int missing = wanted - accepted;
    if (firstRound || missing < FEWEST_MISSING_TO_DRAW_AHEAD || ahead.empty()) {
      const std::span<int> round =
          sample.subspan(static_cast<std::size_t>(accepted), static_cast<std::size_t>(missing));
      RangeMany(random, 0, population - 1, fallback, round);
      fallback = round.back();
      for (const int draw : round) take(draw);
      continue;
    }
    const int asked = std::clamp(DrawsToAskFor(population, population - accepted, missing), 1,
                                 static_cast<int>(ahead.size()));
    const Generator start = random;
    const int startFallback = fallback;
    const std::span<int> drawn = ahead.first(static_cast<std::size_t>(asked));
    RangeMany(random, 0, population - 1, fallback, drawn);
    int used = 0;
    while (used < asked && accepted < wanted) take(drawn[static_cast<std::size_t>(used++)]);
    fallback = drawn[static_cast<std::size_t>(used - 1)];
    if (used < asked) {
      random = start;
      RangeMany(random, 0, population - 1, startFallback,
                drawn.first(static_cast<std::size_t>(used)));
    }
  }
}

}  // namespace mux11
