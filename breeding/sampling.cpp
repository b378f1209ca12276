// Distinct individuals by rejection of duplicates, with a flag per individual.
#include "breeding/sampling.h"

#include <algorithm>

namespace mux11 {

void SampleDistinct(Generator& random, std::span<std::uint8_t> taken,
                    std::span<int> sample) noexcept {
  std::fill(sample.begin(), sample.end(), 0);
  // More entries than individuals could never be filled.
  const int population = static_cast<int>(taken.size());
  const auto wanted = static_cast<int>(std::min(sample.size(), taken.size()));
  if (wanted == 0) return;
  std::fill(taken.begin(), taken.end(), 0);
  /*
   * The number of draws depends on the duplicates. Every entry still empty
   * takes at least one more draw, so a round draws as many as there are
   * empty entries, straight into them, and never past the last draw taken.
   * The round's draws are then packed towards the front, new ones kept:
   * a draw is always written at the next free entry, which lies at or
   * before its own, and only a new one moves past it (no branch on
   * duplicates, which come at random). Each draw passes the previous one as
   * its fallback, which no drawable interval ever returns.
   */
  int accepted = 0;
  int fallback = 0;
  while (accepted < wanted) {
    const std::span<int> round = sample.subspan(static_cast<std::size_t>(accepted),
                                                static_cast<std::size_t>(wanted - accepted));
    RangeMany(random, 0, population - 1, fallback, round);
    fallback = round.back();
    for (const int draw : round) {
      sample[static_cast<std::size_t>(accepted)] = draw;
      accepted += taken[static_cast<std::size_t>(draw)] != 0 ? 0 : 1;
      taken[static_cast<std::size_t>(draw)] = 1;
    }
  }
}

}  // namespace mux11
