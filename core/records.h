// The state of an execution, one record per lifetime: the execution, the
// run, the generation, and the operators' scratch. The driver owns them and
// hands each phase the parts it reads and writes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "core/constants.h"
#include "core/generator.h"
#include "core/heap_blocks.h"
#include "core/kernels.h"

namespace mux11 {

// A gene holds one terminal code, 1 to 11 (code 0 names no terminal).
using Chromosome = std::array<std::uint8_t, NUM_GENES>;
using Population = std::array<Chromosome, POPULATION_SIZE>;
// A chromosome as its 27 symbols, with no terminator.
using ChromosomeSymbols = std::array<char, NUM_GENES>;

/*
 * Values on the fitness cases, one bit per case. The cases come in blocks of
 * 20, one block per address, and block k lives in lane k: bit b of Block[k]
 * is the value on case k * CASES_PER_BLOCK + b. Bits 20 to 31 of every lane
 * are 0 in fitness cases and carry no meaning in derived values. With a
 * block in a lane of its own, a block's hits are one popcount and a perfect
 * block is one comparison.
 */
inline constexpr std::uint32_t BLOCK_CASE_MASK = (1u << CASES_PER_BLOCK) - 1u;
static_assert(CASES_PER_BLOCK <= 32);
struct alignas(32) CaseBits {
  std::array<std::uint32_t, NUM_BLOCKS> Block;
};

// The generation's fitness cases: each terminal's value (in code order: a, b,
// c, data inputs 1 to 8) on the 160 cases. Held in the pCasosFitness block.
struct FitnessCases {
  std::array<CaseBits, NUM_TERMINALS> Input;
};
static_assert(sizeof(FitnessCases) <= HEAP_BLOCK_BYTES[static_cast<int>(HeapBlock::CasosFitness)]);

// The value (0 or 1) of terminal `terminal` (0 to 10) on case `fitnessCase`.
[[nodiscard]] constexpr int CaseValue(const FitnessCases& cases, int fitnessCase,
                                      int terminal) noexcept {
  const auto lane = cases.Input[terminal].Block[fitnessCase / CASES_PER_BLOCK];
  return static_cast<int>((lane >> (fitnessCase % CASES_PER_BLOCK)) & 1u);
}

// The results file. Writes to a file that could not be opened are dropped.
struct FileClose {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
struct ResultsFile {
  std::unique_ptr<std::FILE, FileClose> Stream;  // null when it could not be opened
  int Error = 0;  // errno of the first failed write or close; 0 while all went well
};

// Lives as long as the execution.
struct Execution {
  std::string FileName;  // as typed; a long name is kept whole
  ResultsFile Results;
  Generator Random;               // its Kernels serve the evaluation too: one setting for both
  int RunIndex = 0;               // 0 to 99
  int SuccessCount = 0;           // runs with a perfect generation best
  bool SolutionReported = false;  // the first-solution report is written once
  std::optional<HeapBlock> RefusedBlock;  // tests only: requests for it fail
};

// The record of a run: entry g is written when generation g breeds.
struct RunRecord {
  std::array<double, NUM_GENERATIONS> GenerationBestFitness{};
  std::array<double, NUM_GENERATIONS> GenerationAverageFitness{};
  std::array<ChromosomeSymbols, NUM_GENERATIONS> GenerationBestChromosome{};
  int GenerationsBred = 0;  // entries written, 0 to 400
};

// Lives as long as a run.
struct Run {
  Population Codes;  // the master copy; symbols are derived where shown
  RunRecord Record;
  int GenerationIndex = 0;
};

struct FitnessStatistics {
  double Average;      // the sum of fitness in index order, times 0.004
  double RelativeSum;  // fitness / average summed in index order; 0 when the average is 0
};

// Roulette selection's working values.
struct Selection {
  std::array<int, POPULATION_SIZE> RouletteWheel;    // each individual's upper slot, cumulative
  std::array<int, POPULATION_SIZE> Spins;            // 1 to the last slot
  std::array<int, POPULATION_SIZE> SelectedParents;  // the owner of each spin's slot
};

// Rewritten before it is read in every generation.
struct Generation {
  std::array<bool, POPULATION_SIZE> Valid;  // holds all 11 terminals
  int ValidCount;
  std::array<CaseBits, POPULATION_SIZE> Outputs;  // 0 on every case for an invalid individual
  std::array<double, POPULATION_SIZE> Fitness;    // whole numbers, 0 to 1600
  int BestIndex;                                  // the last of the highest
  int BestFitness;
  FitnessStatistics Statistics;
  Selection Roulette;
};

// Selection fills its slot-owner table this many slots at a time.
inline constexpr int SLOT_OWNER_STRIDE = 16;

// The operators' working storage, reused every generation.
struct Scratch {
  Population Codes;  // the population being built
  // Owner of each wheel slot 1..2500, with room for the fill's last stride.
  std::array<std::uint8_t, WHEEL_SLOT_COUNT + 1 + SLOT_OWNER_STRIDE> SlotOwners;
};
static_assert(POPULATION_SIZE <= 256, "an owner is kept in one byte");

}  // namespace mux11
