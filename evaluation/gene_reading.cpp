#include "evaluation/gene_reading.h"

#include <cstdint>
#include <cstring>

#include "driver/experiment.h"
#include "genome/alphabet.h"

namespace mux11 {

void ReadGenes(Experiment& ex) {
  // A gene is one terminal, a whole expression by itself; its second slot
  // stays empty. Flat loops over the whole population, which the compiler
  // turns into vector moves.
  const auto* symbols = reinterpret_cast<const char*>(&ex.PopulationSymbols);
  const auto* codes = reinterpret_cast<const int*>(&ex.PopulationCodes);
  auto* slots = reinterpret_cast<char*>(&ex.ExpressionSlots);
  auto* values = reinterpret_cast<double*>(&ex.NodeValues);
  for (int k = 0; k < POPULATION_GENES; ++k) {
    slots[SLOTS_PER_GENE * k] = symbols[k];
    slots[SLOTS_PER_GENE * k + 1] = EMPTY_SLOT;
  }
  for (int k = 0; k < POPULATION_GENES; ++k) {
    values[SLOTS_PER_GENE * k] = static_cast<double>(codes[k]);
    values[SLOTS_PER_GENE * k + 1] = 0.0;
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

  // The bit of each character's terminal (first match), 0 for a character
  // that is no terminal.
  const TerminalLookup terminalOf = MakeTerminalLookup(ex);
  std::uint16_t terminalBit[256];
  for (int c = 0; c < 256; ++c) {
    const int t = terminalOf.Index[c];
    terminalBit[c] = t == NO_TERMINAL ? 0 : static_cast<std::uint16_t>(1u << t);
  }
  constexpr std::uint32_t ALL_TERMINALS = (1u << NUM_TERMINALS) - 1u;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    // A gene's slots are read up to the first empty one.
    std::uint32_t found = 0;
    for (const auto& gene : ex.ExpressionSlots[i]) {
      const auto first = static_cast<unsigned char>(gene[0]);
      const auto second = static_cast<unsigned char>(gene[1]);
      found |= terminalBit[first];
      // The second slot counts only behind a filled first one; it is empty
      // but for expressions longer than one terminal.
      if (second != static_cast<unsigned char>(EMPTY_SLOT) &&
          first != static_cast<unsigned char>(EMPTY_SLOT)) {
        found |= terminalBit[second];
      }
    }
    std::int16_t* present = ex.pNumMinTerminaisCrom + i * NUM_TERMINALS;
    for (int t = 0; t < NUM_TERMINALS; ++t)
      present[t] = static_cast<std::int16_t>((found >> t) & 1u);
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
