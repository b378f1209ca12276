#include "breeding/selection.h"

#include <cstring>

#include "driver/experiment.h"
#include "genome/population.h"
#include "genome/random_number.h"

namespace mux11 {
namespace {

// A spin belongs to the first individual whose bound reaches it (the bounds
// never decrease). A binary search without branches: spins are random, so a
// branch on each comparison would be mispredicted half the time.
int OwnerOfSpin(const int* wheel, int spin) {
  int below = 0;  // how many bounds are known to be below the spin
  for (int step = 128; step > 0; step /= 2) {
    const int probe = below + step;
    below = (probe <= POPULATION_SIZE && wheel[probe - 1] < spin) ? probe : below;
  }
  return below < POPULATION_SIZE ? below : POPULATION_SIZE - 1;
}

// The owner of every slot of the wheel at once: cheaper than a search per
// spin when the wheel is no larger than its 2500 slots. False for a wheel
// that is larger (the search then serves).
bool MapSlotOwners(const int* wheel, std::uint8_t* owners) {
  static_assert(POPULATION_SIZE <= 256, "an owner is kept in one byte");
  if (wheel[POPULATION_SIZE - 1] > WHEEL_SLOT_COUNT) return false;
  int slot = 1;
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    for (; slot <= wheel[r]; ++slot) owners[slot] = static_cast<std::uint8_t>(r);
  }
  return true;
}

}  // namespace

void ReinsertElite(Experiment& ex, int generation) {
  if (generation < 1 || generation > NUM_GENERATIONS) return;
  std::memcpy(ex.PopulationSymbols[0], ex.GenerationBestChromosome[generation - 1], NUM_GENES);
  MapSymbolsToCodes(ex, 0);
}

void ComputeFitnessStatistics(Experiment& ex) {
  double sum = 0.0;
  for (double fitness : ex.Fitness) sum += fitness;
  ex.AverageFitness = sum * AVERAGING_FACTOR;
  if (ex.AverageFitness == 0.0) return;
  double relativeSum = 0.0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    ex.RelativeFitness[i] = ex.Fitness[i] / ex.AverageFitness;
    relativeSum += ex.RelativeFitness[i];
  }
  ex.RelativeFitnessSum = relativeSum;
}

void RecordGeneration(Experiment& ex, int generation) {
  if (generation < 0 || generation >= NUM_GENERATIONS) return;
  ex.GenerationBestFitness[generation] = static_cast<double>(ex.BestFitness);
  std::memcpy(ex.GenerationBestChromosome[generation], ex.PopulationSymbols[ex.BestIndex],
              NUM_GENES);
}

void SelectByRoulette(Experiment& ex) {
  // Each bound is the share plus the previous bound, added as doubles and
  // then truncated: the wheel keeps whole slots only, so the losses add up.
  const double denominator = ex.AverageFitness * ex.RelativeFitnessSum;
  int bound = 0;
  for (int r = 0; r < POPULATION_SIZE; ++r) {
    const double share = (ex.Fitness[r] * WHEEL_SLOTS) / denominator;
    bound = static_cast<int>(r == 0 ? share : share + static_cast<double>(bound));
    ex.RouletteWheel[r] = bound;
  }

  const int lastSlot = ex.RouletteWheel[POPULATION_SIZE - 1];
  RandomNumber random;
  random.RangeMany(1, lastSlot, 0, ex.Spins, POPULATION_SIZE);

  if (MapSlotOwners(ex.RouletteWheel, ex.SlotOwners)) {
    for (int k = 0; k < POPULATION_SIZE; ++k) ex.SelectedParents[k] = ex.SlotOwners[ex.Spins[k]];
  } else {
    for (int k = 0; k < POPULATION_SIZE; ++k) {
      ex.SelectedParents[k] = OwnerOfSpin(ex.RouletteWheel, ex.Spins[k]);
    }
  }
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    const int* parent = ex.PopulationCodes[ex.SelectedParents[k]];
    for (int j = 0; j < NUM_GENES; ++j) {
      ex.SelectionBuffer[k][j] = static_cast<std::uint16_t>(parent[j]);
    }
  }
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    for (int j = 0; j < NUM_GENES; ++j) ex.PopulationCodes[k][j] = ex.SelectionBuffer[k][j];
  }
}

}  // namespace mux11
