// Breeding's own records: the generation's fitness statistics, the roulette
// wheel and the operators' scratch, all rewritten every generation.
#pragma once

#include <array>
#include <cstdint>

#include "core/constants.h"
#include "core/records.h"

namespace mux11 {

struct FitnessStatistics {
  int FitnessSum;      // whole numbers added, so exact: 0 to POPULATION_SIZE x MAX_FITNESS
  double Average;      // the sum of fitness in index order, times AVERAGING_FACTOR
  double RelativeSum;  // fitness / average summed in index order; 0 when the average is 0
};

// Roulette selection's working values.
struct Selection {
  std::array<int, POPULATION_SIZE> RouletteWheel;    // each individual's upper slot, cumulative
  std::array<int, POPULATION_SIZE> Spins;            // 1 to the last slot
  std::array<int, POPULATION_SIZE> SelectedParents;  // the owner of each spin's slot
};

// Selection fills its slot-owner table this many slots at a time.
inline constexpr int SLOT_OWNER_STRIDE = 16;

// The operators' working storage, reused every generation.
struct Scratch {
  Population NextCodes;  // the population being built
  // Owner of each wheel slot 1..WHEEL_SLOT_COUNT, with room for the fill's last stride.
  std::array<std::uint8_t, WHEEL_SLOT_COUNT + 1 + SLOT_OWNER_STRIDE> SlotOwners;
};
static_assert(POPULATION_SIZE <= 256, "an owner is kept in one byte");

// Lives as long as a generation, beside the shared Generation record.
struct Breeding {
  FitnessStatistics Statistics;
  Selection Roulette;
};

}  // namespace mux11
