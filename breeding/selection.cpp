// Roulette selection: the wheel in doubles exactly as the shares are
// defined, the spins drawn in one block, the parents by a slot-owner table.
#include "breeding/selection.h"

#include <algorithm>
#include <bit>

namespace mux11 {

int OwnerOfSpin(std::span<const int> wheel, int spin) noexcept {
  const int population = static_cast<int>(wheel.size());
  int below = 0;  // how many bounds are known to be below the spin
  for (int step = static_cast<int>(std::bit_floor(static_cast<unsigned>(population))); step > 0;
       step /= 2) {
    const int probe = below + step;
    below = (probe <= population && wheel[probe - 1] < spin) ? probe : below;
  }
  return below < population ? below : population - 1;
}

void BuildRouletteWheel(std::span<const double> fitness, const FitnessStatistics& statistics,
                        int wheelSlots, std::span<int> wheel) noexcept {
  /*
   * Each bound is the share plus the previous bound, added as doubles and
   * then truncated: the wheel keeps whole slots only, so the losses add up.
   * The share is (fitness x slots) / (average x relative sum), in that order.
   */
  const double slots = wheelSlots;
  const double denominator = statistics.Average * statistics.RelativeSum;
  const auto shareOf = [&](std::size_t r) { return (fitness[r] * slots) / denominator; };
  /*
   * Truncating each sum makes every bound wait on the one before, through
   * two conversions. Almost always, adding the whole number bound to the
   * share keeps the share's whole part, so the bounds are the running sums
   * of the shares' whole parts, added as integers without the wait; each
   * bound is checked against the exact sum it stands for, and on the rare
   * wheel where one differs, the wheel is built again one bound at a time.
   */
  int bound = 0;
  int inexact = 0;
  // A run of individuals at a time, each step a loop of its own: the
  // divisions do not wait on one another, and neither do the conversions
  // and the checks, so all but the running sum go through vector lanes.
  constexpr std::size_t SHARES_AT_ONCE = 16;
  double shares[SHARES_AT_ONCE];
  int wholes[SHARES_AT_ONCE];
  for (std::size_t first = 0; first < fitness.size(); first += SHARES_AT_ONCE) {
    const std::size_t run = std::min(SHARES_AT_ONCE, fitness.size() - first);
    int* const bounds = &wheel[first];
    for (std::size_t k = 0; k < run; ++k) shares[k] = shareOf(first + k);
    for (std::size_t k = 0; k < run; ++k) wholes[k] = static_cast<int>(shares[k]);
    for (std::size_t k = 0; k < run; ++k) {
      bound += wholes[k];
      bounds[k] = bound;
    }
    // The first bound is its share truncated, which the sum with 0 is too.
    for (std::size_t k = 0; k < run; ++k) {
      const double previous = static_cast<double>(bounds[k] - wholes[k]);
      inexact += static_cast<int>(shares[k] + previous) != bounds[k] ? 1 : 0;
    }
  }
  const bool exact = inexact == 0;
  if (exact) return;
  bound = 0;
  for (std::size_t r = 0; r < fitness.size(); ++r) {
    const double share = shareOf(r);
    bound = static_cast<int>(r == 0 ? share : share + static_cast<double>(bound));
    wheel[r] = bound;
  }
}

template <class S>
void SelectByRoulette(std::span<const double> fitness, const FitnessStatistics& statistics,
                      int wheelSlots, Generator& random, Selection& selection, Population<S>& codes,
                      Scratch<S>& scratch) noexcept {
  const int population = static_cast<int>(codes.size());
  BuildRouletteWheel(fitness, statistics, wheelSlots, selection.RouletteWheel);
  const int lastSlot = selection.RouletteWheel[population - 1];
  RangeMany(random, 1, lastSlot, 0, selection.Spins);

  if (lastSlot <= wheelSlots && !scratch.SlotOwners.empty()) {
    /*
     * The owner of every slot at once: cheaper than a search per spin. Each
     * individual writes its index over its slots in strides of a whole
     * stride, starting at its first slot and spilling past its last one.
     * The individuals after it start no later than where it stopped, so
     * they overwrite the spill: a slot ends up with the owner whose slots
     * hold it, and an individual without slots leaves nothing behind.
     */
    int first = 1;
    for (int r = 0; r < population; ++r) {
      const int last = selection.RouletteWheel[r];
      int slot = first;
      do {
        std::fill_n(&scratch.SlotOwners[slot], SLOT_OWNER_STRIDE, static_cast<std::uint16_t>(r));
        slot += SLOT_OWNER_STRIDE;
      } while (slot <= last);
      first = last + 1;
    }
    for (int k = 0; k < population; ++k) {
      selection.SelectedParents[k] = scratch.SlotOwners[selection.Spins[k]];
    }
  } else {
    for (int k = 0; k < population; ++k) {
      selection.SelectedParents[k] = OwnerOfSpin(selection.RouletteWheel, selection.Spins[k]);
    }
  }
  // The new population is in spin order, built beside the old one.
  for (int k = 0; k < population; ++k) {
    scratch.NextCodes[k] = codes[selection.SelectedParents[k]];
  }
  codes.swap(scratch.NextCodes);
}

#define MUX11_INSTANTIATE(K, L)                                                       \
  template void SelectByRoulette<Shape<K, L>>(                                        \
      std::span<const double>, const FitnessStatistics&, int, Generator&, Selection&, \
      Population<Shape<K, L>>&, Scratch<Shape<K, L>>&) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
