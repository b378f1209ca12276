// Distinct individuals by rejection of duplicates, with a flag per individual.
#include "breeding/sampling.h"

#include <algorithm>

namespace mux11 {

void SampleDistinct(Generator& random, std::span<std::uint8_t> taken,
                    std::span<int> sample) noexcept {
  std::fill(sample.begin(), sample.end(), 0);
  // More entries than individuals could never be filled.
  const int population = static_cast<int>(taken.size());
  const int wanted = static_cast<int>(std::min(sample.size(), taken.size()));
  if (wanted == 0) return;
  std::fill(taken.begin(), taken.end(), 0);
  // The number of draws depends on the duplicates, so they come from a block
  // drawn ahead. Each passes the previous draw as its fallback, which no
  // drawable interval ever returns.
  DrawsAhead draws = StartDrawsAhead(random, 0, population - 1);
  // Without a branch on duplicates, which come at random: a draw is always
  // written at the next free entry, and only a new one moves past it.
  for (int accepted = 0; accepted < wanted;) {
    const int draw = TakeDraw(draws);
    sample[accepted] = draw;
    accepted += taken[draw] != 0 ? 0 : 1;
    taken[draw] = 1;
  }
  FinishDrawsAhead(draws);
}

}  // namespace mux11
