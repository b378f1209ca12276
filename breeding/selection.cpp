// Roulette selection: the wheel in doubles exactly as the shares are
// defined, the spins drawn in one block, the parents by a slot-owner table.
#include "breeding/selection.h"

#include <cstring>

namespace mux11 {
namespace {

// A spin belongs to the first individual whose bound reaches it (the bounds
// never decrease). A binary search without branches, for a wheel larger
// than its slot table.
int OwnerOfSpin(const std::array<int, POPULATION_SIZE>& wheel, int spin) noexcept {
  int below = 0;  // how many bounds are known to be below the spin
  for (int step = 128; step > 0; step /= 2) {
    const int probe = below + step;
    below = (probe <= POPULATION_SIZE && wheel[probe - 1] < spin) ? probe : below;
  }
  return below < POPULATION_SIZE ? below : POPULATION_SIZE - 1;
}

}  // namespace

void BuildRouletteWheel(const std::array<double, POPULATION_SIZE>& fitness,
                        const FitnessStatistics& statistics,
                        std::array<int, POPULATION_SIZE>& wheel) noexcept {
  /*
   * Each bound is the share plus the previous bound, added as doubles and
   * then truncated: the wheel keeps whole slots only, so the losses add up.
   * The share is (fitness x 2500) / (average x relative sum), in that order.
   */
  const double denominator = statistics.Average * statistics.RelativeSum;
  int bound = 0;
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    const double share = (fitness[r] * WHEEL_SLOTS) / denominator;
    bound = static_cast<int>(r == 0 ? share : share + static_cast<double>(bound));
    wheel[r] = bound;
  }
}

void SelectByRoulette(const std::array<double, POPULATION_SIZE>& fitness,
                      const FitnessStatistics& statistics, Generator& random, Selection& selection,
                      Population& codes, Scratch& scratch) noexcept {
  BuildRouletteWheel(fitness, statistics, selection.RouletteWheel);
  const int lastSlot = selection.RouletteWheel[POPULATION_SIZE - 1];
  RangeMany(random, 1, lastSlot, 0, selection.Spins);

  if (lastSlot <= WHEEL_SLOT_COUNT) {
    /*
     * The owner of every slot at once: cheaper than a search per spin. Each
     * individual writes its index over its slots in strides of a whole
     * stride, starting at its first slot and spilling past its last one.
     * The individuals after it start no later than where it stopped, so
     * they overwrite the spill: a slot ends up with the owner whose slots
     * hold it, and an individual without slots leaves nothing behind.
     */
    int first = 1;
    for (int r = 0; r < POPULATION_SIZE; ++r) {
      const int last = selection.RouletteWheel[r];
      int slot = first;
      do {
        std::memset(&scratch.SlotOwners[slot], r, SLOT_OWNER_STRIDE);
        slot += SLOT_OWNER_STRIDE;
      } while (slot <= last);
      first = last + 1;
    }
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      selection.SelectedParents[k] = scratch.SlotOwners[selection.Spins[k]];
    }
  } else {
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      selection.SelectedParents[k] = OwnerOfSpin(selection.RouletteWheel, selection.Spins[k]);
    }
  }
  // The new population is in spin order, built beside the old one.
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    scratch.NextCodes[k] = codes[selection.SelectedParents[k]];
  }
  codes = scratch.NextCodes;
}

}  // namespace mux11
