// The state every layer shares, one record per lifetime: the execution, the
// run and the generation, for one shape of the problem. Sizes that the
// settings choose (the population, the generations, the cases) are sized
// once per execution. The driver owns the records and hands each phase the
// parts it reads and writes; breeding keeps its own working records.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "core/generator.h"
#include "core/heap_blocks.h"
#include "core/settings.h"
#include "core/shape.h"

namespace mux11 {

// A gene holds one terminal code, 1 to TERMINALS (code 0 names no terminal).
template <class S>
using Chromosome = std::array<std::uint8_t, S::GENES>;
// Dimensions::Population chromosomes.
template <class S>
using Population = std::vector<Chromosome<S>>;

/*
 * Values on the fitness cases, one bit per case. The cases come in blocks,
 * one block per address, and block m lives in lane m: bit b of Block[m] is
 * the value on case m x CasesPerBlock + b. Bits from CasesPerBlock on are 0
 * in fitness cases and carry no meaning in derived values. With a block in a
 * lane of its own, a block's hits are one popcount and a perfect block is
 * one comparison. The lanes follow one another with no gap, so a row of
 * terminals is BLOCKS x TERMINALS lanes in a row.
 */
inline constexpr int MAX_CASES_PER_BLOCK = 32;
template <class S>
struct alignas(S::BLOCKS * sizeof(std::uint32_t) < 32 ? S::BLOCKS * sizeof(std::uint32_t)
                                                      : 32) CaseBits {
  std::array<std::uint32_t, S::BLOCKS> Block;
};

// The lanes of the cases' first CasesPerBlock bits.
[[nodiscard]] constexpr std::uint32_t BlockCaseMask(int casesPerBlock) noexcept {
  return casesPerBlock >= MAX_CASES_PER_BLOCK ? ~0u : (1u << casesPerBlock) - 1u;
}

// The generation's fitness cases: each terminal's value (in code order:
// the address bits, then the data inputs) on every case.
template <class S>
struct FitnessCases {
  std::array<CaseBits<S>, S::TERMINALS> Input;
};

// Fitness cases of any shape, for those who only read them.
struct CasesView {
  const std::uint32_t* Lanes;  // terminal t, block m: Lanes[t x Blocks + m]
  int Terminals;
  int Blocks;
  int CasesPerBlock;
};

template <class S>
[[nodiscard]] CasesView ViewOf(const FitnessCases<S>& cases, int casesPerBlock) noexcept {
  static_assert(sizeof(CaseBits<S>) == S::BLOCKS * sizeof(std::uint32_t), "lanes in a row");
  return CasesView{cases.Input[0].Block.data(), S::TERMINALS, S::BLOCKS, casesPerBlock};
}

// The value (0 or 1) of terminal `terminal` (from 0) on case `fitnessCase`.
[[nodiscard]] constexpr int CaseValue(const CasesView& cases, int fitnessCase,
                                      int terminal) noexcept {
  const std::uint32_t lane =
      cases.Lanes[terminal * cases.Blocks + fitnessCase / cases.CasesPerBlock];
  return static_cast<int>((lane >> (fitnessCase % cases.CasesPerBlock)) & 1u);
}

// Lives as long as the execution.
struct Execution {
  Dimensions Size;
  Generator Random;
  MemorySource Memory;       // the heap blocks of every pass
  int RunIndex = 0;          // 0 to Runs - 1
  int SuccessCount = 0;      // runs with a perfect generation best
  bool PerfectSeen = false;  // a generation best has scored MaxFitness
};

// The record of a run, Generations entries each: entry g is written when
// generation g breeds.
template <class S>
struct RunRecord {
  std::vector<int> BestFitness;  // 0 to MaxFitness
  std::vector<int> FitnessSum;   // the population's, in index order
  std::vector<Chromosome<S>> BestChromosome;
  int GenerationsBred = 0;
};

// Lives as long as a run.
template <class S>
struct Run {
  Population<S> Individuals;  // the chromosomes as codes
  RunRecord<S> Record;
  int GenerationIndex = 0;
};

// Rewritten before it is read in every generation, Population entries each.
template <class S>
struct Generation {
  std::vector<std::uint8_t> Valid;  // 1: holds all TERMINALS terminals
  int ValidCount = 0;
  FitnessCases<S> Cases;
  std::vector<CaseBits<S>> Outputs;  // 0 on every case for an invalid individual
  std::vector<double> Fitness;       // whole numbers, 0 to MaxFitness
  int BestIndex = 0;                 // the last of the highest
  int BestFitness = 0;
};

// Sizes `run` and `generation` for `size`; the run record is cleared.
template <class S>
void SizeRecords(const Dimensions& size, Run<S>& run, Generation<S>& generation) {
  run.Individuals.assign(static_cast<std::size_t>(size.Population), Chromosome<S>{});
  run.Record.BestFitness.assign(static_cast<std::size_t>(size.Generations), 0);
  run.Record.FitnessSum.assign(static_cast<std::size_t>(size.Generations), 0);
  run.Record.BestChromosome.assign(static_cast<std::size_t>(size.Generations), Chromosome<S>{});
  run.Record.GenerationsBred = 0;
  run.GenerationIndex = 0;
  generation.Valid.assign(static_cast<std::size_t>(size.Population), 0);
  generation.Outputs.assign(static_cast<std::size_t>(size.Population), CaseBits<S>{});
  generation.Fitness.assign(static_cast<std::size_t>(size.Population), 0.0);
}

}  // namespace mux11
