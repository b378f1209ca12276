// The state every layer shares, one record per lifetime: the execution, the
// run and the generation. The driver owns them and hands each phase the
// parts it reads and writes; breeding keeps its own working records.
#pragma once

#include <array>
#include <cstdint>

#include "core/constants.h"
#include "core/generator.h"
#include "core/heap_blocks.h"

namespace mux11 {

// A gene holds one terminal code, 1 to 11 (code 0 names no terminal).
using Chromosome = std::array<std::uint8_t, NUM_GENES>;
using Population = std::array<Chromosome, POPULATION_SIZE>;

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

// Lives as long as the execution.
struct Execution {
  Generator Random;
  MemorySource Memory;       // the heap blocks of every pass
  int RunIndex = 0;          // 0 to NUM_RUNS - 1
  int SuccessCount = 0;      // runs with a perfect generation best
  bool PerfectSeen = false;  // a generation best has scored MAX_FITNESS
};

// The record of a run: entry g is written when generation g breeds.
struct RunRecord {
  std::array<int, NUM_GENERATIONS> BestFitness{};  // 0 to MAX_FITNESS
  std::array<int, NUM_GENERATIONS> FitnessSum{};   // the population's, in index order
  std::array<Chromosome, NUM_GENERATIONS> BestChromosome{};
  int GenerationsBred = 0;  // entries written, 0 to NUM_GENERATIONS
};

// Lives as long as a run.
struct Run {
  Population Individuals;  // the chromosomes as codes
  RunRecord Record;
  int GenerationIndex = 0;
};

// Rewritten before it is read in every generation.
struct Generation {
  std::array<bool, POPULATION_SIZE> Valid;  // holds all NUM_TERMINALS terminals
  int ValidCount;
  std::array<CaseBits, POPULATION_SIZE> Outputs;  // 0 on every case for an invalid individual
  std::array<double, POPULATION_SIZE> Fitness;    // whole numbers, 0 to MAX_FITNESS
  int BestIndex;                                  // the last of the highest
  int BestFitness;
};

}  // namespace mux11
