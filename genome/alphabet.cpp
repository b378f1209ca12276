// Mappings between a chromosome's codes and its symbols.
#include "genome/alphabet.h"

namespace mux11 {

ChromosomeSymbols SymbolsOf(const Chromosome& codes) noexcept {
  ChromosomeSymbols symbols;
  for (int j = 0; j < NUM_GENES; ++j) symbols[j] = SymbolOfCode(codes[j]);
  return symbols;
}

}  // namespace mux11
