#include "evaluation/gene_reading.h"

#include <cstdint>
#include <cstring>

#include "driver/experiment.h"
#include "genome/alphabet.h"

namespace mux11 {

void ReadGenes(Experiment& ex) {
  std::memset(ex.ExpressionSlots, EMPTY_SLOT, sizeof ex.ExpressionSlots);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    for (int j = 0; j < NUM_GENES; ++j) {
      // A gene is one terminal, a whole expression by itself; its second
      // slot stays empty.
      ex.ExpressionSlots[i][j][0] = ex.PopulationSymbols[i][j];
      ex.NodeValues[i][j][0] = static_cast<double>(ex.PopulationCodes[i][j]);
      ex.NodeValues[i][j][1] = 0.0;
    }
  }
}

bool CheckTerminalCoverage(Experiment& ex, int& validCount) {
  validCount = 0;
  constexpr std::size_t CROM_ENTRIES = POPULATION_SIZE * NUM_TERMINALS;
  constexpr std::size_t GENE_ENTRIES = POPULATION_SIZE * NUM_GENES * NUM_TERMINALS;
  ex.pNumMinTerminaisCrom = static_cast<std::int16_t*>(
      ObtainBlock(ex, HeapBlock::NumMinTerminaisCrom, CROM_ENTRIES * sizeof(std::int16_t)));
  if (ex.pNumMinTerminaisCrom == nullptr) return false;
  std::memset(ex.pNumMinTerminaisCrom, 0, CROM_ENTRIES * sizeof(std::int16_t));
  ex.pNumMinTerminaisGene = static_cast<std::int16_t*>(
      ObtainBlock(ex, HeapBlock::NumMinTerminaisGene, GENE_ENTRIES * sizeof(std::int16_t)));
  if (ex.pNumMinTerminaisGene == nullptr) {
    ReleaseBlock(ex.pNumMinTerminaisCrom);
    return false;
  }
  // The per-gene table is kept clear: a gene of one terminal needs no
  // per-gene count.
  std::memset(ex.pNumMinTerminaisGene, 0, GENE_ENTRIES * sizeof(std::int16_t));

  const TerminalLookup lookup = MakeTerminalLookup(ex);
  constexpr std::uint32_t ALL_TERMINALS = (1u << NUM_TERMINALS) - 1u;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // One bit per terminal found; a slot holding no terminal adds none.
    std::uint32_t found = 0;
    for (int j = 0; j < NUM_GENES; ++j) {
      for (char slot : ex.ExpressionSlots[i][j]) {
        if (slot == EMPTY_SLOT) break;
        const int t = lookup[slot];
        found |= t == NO_TERMINAL ? 0u : 1u << t;
      }
    }
    std::int16_t* present = ex.pNumMinTerminaisCrom + i * NUM_TERMINALS;
    for (int t = 0; t < NUM_TERMINALS; ++t) present[t] = static_cast<std::int16_t>((found >> t) & 1u);
    if (found != ALL_TERMINALS) {
      std::memset(ex.ExpressionSlots[i], EMPTY_SLOT, sizeof ex.ExpressionSlots[i]);
    }
  }

  ReleaseBlock(ex.pNumMinTerminaisCrom);
  ReleaseBlock(ex.pNumMinTerminaisGene);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (ex.ExpressionSlots[i][0][0] != EMPTY_SLOT) ++validCount;
  }
  return true;
}

}  // namespace mux11
