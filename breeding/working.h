// Breeding's own records: the generation's fitness statistics, the roulette
// wheel and the operators' scratch, all sized once per execution and
// rewritten every generation.
#pragma once

#include <cstdint>
#include <vector>

#include "core/records.h"
#include "core/settings.h"

namespace mux11 {

struct FitnessStatistics {
  int FitnessSum;      // whole numbers added, so exact: 0 to Population x MaxFitness
  double Average;      // the sum of fitness in index order, times AveragingFactor
  double RelativeSum;  // fitness / average summed in index order; 0 when the average is 0
};

// Roulette selection's working values, Population entries each.
struct Selection {
  std::vector<int> RouletteWheel;    // each individual's upper slot, cumulative
  std::vector<int> Spins;            // 1 to the last slot
  std::vector<int> SelectedParents;  // the owner of each spin's slot
};

// Selection fills its slot-owner table this many slots at a time: three
// times a wheel's slots per individual at the defaults, so the fill rarely
// goes round twice and its branch is predicted.
inline constexpr int SLOT_OWNER_STRIDE = 32;
// Wheels of more slots find each spin's owner by a search instead of a table.
inline constexpr int LARGEST_SLOT_TABLE = 1 << 20;

// The operators' draws and samples.
struct OperatorBuffers {
  std::vector<int> Positions;       // point mutation's positions, Mutations entries
  std::vector<int> Sample;          // distinct individuals, up to the largest count
  std::vector<int> Genes;           // a gene or point per sampled individual or pair
  std::vector<std::uint8_t> Taken;  // 1: the individual is in the sample so far
  std::vector<int> Ahead;           // sampling's draws ahead of need, one per individual
};

// The operators' working storage, reused every generation.
template <class S>
struct Scratch {
  Population<S> NextCodes;  // the population being built
  // Owner of each wheel slot 1..WheelSlots, with room for the fill's last
  // stride; empty when the wheel is larger than LARGEST_SLOT_TABLE.
  std::vector<std::uint16_t> SlotOwners;
  OperatorBuffers Operators;
};

// Lives as long as a generation, beside the shared Generation record.
struct Breeding {
  FitnessStatistics Statistics;
  Selection Roulette;
};

// Sizes the records for `size`.
template <class S>
void SizeBreeding(const Dimensions& size, Breeding& breeding, Scratch<S>& scratch) {
  const auto population = static_cast<std::size_t>(size.Population);
  breeding.Roulette.RouletteWheel.assign(population, 0);
  breeding.Roulette.Spins.assign(population, 0);
  breeding.Roulette.SelectedParents.assign(population, 0);
  scratch.NextCodes.assign(population, Chromosome<S>{});
  scratch.SlotOwners.assign(size.WheelSlots <= LARGEST_SLOT_TABLE
                                ? static_cast<std::size_t>(size.WheelSlots) + 1 + SLOT_OWNER_STRIDE
                                : 0,
                            0);
  OperatorBuffers& operators = scratch.Operators;
  operators.Positions.assign(static_cast<std::size_t>(size.Mutations), 0);
  operators.Sample.assign(population, 0);
  operators.Genes.assign(population, 0);
  operators.Taken.assign(population, 0);
  operators.Ahead.assign(population, 0);
}

}  // namespace mux11
