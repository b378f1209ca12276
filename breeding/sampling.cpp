// Distinct individuals by rejection of duplicates, with a flag per individual.
#include "breeding/sampling.h"

#include <algorithm>
#include <array>

#include "core/constants.h"

namespace mux11 {

void SampleDistinct(Generator& random, std::span<int> sample) noexcept {
  std::fill(sample.begin(), sample.end(), 0);
  // More entries than individuals could never be filled.
  const int wanted = static_cast<int>(std::min<std::size_t>(sample.size(), POPULATION_SIZE));
  std::array<bool, POPULATION_SIZE> taken{};
  // The number of draws depends on the duplicates, so they come from a block
  // drawn ahead. Each passes the previous draw as its fallback, which an
  // interval this small never returns.
  DrawsAhead draws = StartDrawsAhead(random, 0, POPULATION_SIZE - 1);
  // Without a branch on duplicates, which come at random: a draw is always
  // written at the next free entry, and only a new one moves past it.
  for (int accepted = 0; accepted < wanted;) {
    const int draw = TakeDraw(draws);
    sample[accepted] = draw;
    accepted += taken[draw] ? 0 : 1;
    taken[draw] = true;
  }
  FinishDrawsAhead(draws);
}

}  // namespace mux11
