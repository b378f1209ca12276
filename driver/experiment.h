// All state of one execution in one record, grouped by how long it stays
// meaningful. Every phase reads and writes members of this record and keeps
// nothing of its own between calls.
#pragma once

#include <cstdint>
#include <fstream>
#include <iosfwd>
#include <string>

#include "breeding/selection.h"
#include "driver/heap_blocks.h"
#include "evaluation/fitness_case.h"
#include "evaluation/link_kernels.h"
#include "genome/constants.h"

namespace mux11 {

struct Experiment {
  // --- Whole execution ---
  std::string FileName;  // as typed; a long name is kept whole
  std::ofstream ResultsFile;
  char TerminalSymbols[NUM_TERMINALS];
  int TerminalCodes[NUM_TERMINALS];
  int RunIndex;
  int SuccessCount;
  bool SolutionReported;
  long GenerationsPassed = 0;  // passes through a generation, repeated ones included

  std::istream* ConsoleIn = nullptr;
  std::ostream* ConsoleOut = nullptr;
  std::ostream* ConsoleErr = nullptr;
  VectorWidth Width = VectorWidth::Portable;  // main picks the widest the processor has
  HeapBlock RefusedBlock = HeapBlock::None;   // tests only: requests for it fail

  // --- One run ---
  int PopulationCodes[POPULATION_SIZE][NUM_GENES];
  char PopulationSymbols[POPULATION_SIZE][NUM_GENES];
  double GenerationBestFitness[NUM_GENERATIONS];
  char GenerationBestChromosome[NUM_GENERATIONS][NUM_GENES];
  int GenerationIndex;

  // --- One generation ---
  char ExpressionSlots[POPULATION_SIZE][NUM_GENES][SLOTS_PER_GENE];
  double NodeValues[POPULATION_SIZE][NUM_GENES][SLOTS_PER_GENE];
  char ValidityFlags[POPULATION_SIZE];
  std::int16_t ProgramOutputs[POPULATION_SIZE][NUM_CASES];
  // Each terminal's value on every case (and a column of zeros), and the
  // column each gene copies into pRespostas.
  alignas(64) std::int16_t TerminalColumns[NUM_COLUMNS][NUM_CASES];
  std::uint8_t GeneColumns[POPULATION_SIZE][NUM_GENES];
  bool LinkDescending = false;  // the order the next evaluation visits individuals

  double Fitness[POPULATION_SIZE];
  int BestFitness;
  int BestIndex;

  double AverageFitness;
  double RelativeFitness[POPULATION_SIZE];
  double RelativeFitnessSum;
  int RouletteWheel[POPULATION_SIZE];
  int Spins[POPULATION_SIZE];
  int SelectedParents[POPULATION_SIZE];
  std::uint8_t SlotOwners[WHEEL_SLOT_COUNT + 1];  // owner of each wheel slot 1..2500
  std::uint16_t SelectionBuffer[POPULATION_SIZE][NUM_GENES];
  int TranspositionBuffer[POPULATION_SIZE][NUM_GENES];
  std::uint16_t OnePointBuffer[POPULATION_SIZE][NUM_GENES];
  std::uint16_t GeneRecombinationBuffer[POPULATION_SIZE][NUM_GENES];

  // The generation's heap blocks; null when not held.
  std::int16_t* pNumMinTerminaisCrom = nullptr;  // [POPULATION_SIZE][NUM_TERMINALS]
  std::int16_t* pNumMinTerminaisGene = nullptr;  // [POPULATION_SIZE][NUM_GENES][NUM_TERMINALS]
  FitnessCase* pCasosFitness = nullptr;          // [NUM_CASES]
  std::int16_t* pRespostas = nullptr;            // [POPULATION_SIZE][NUM_GENES][NUM_CASES]
};

}  // namespace mux11
