// Mappings between a chromosome's codes and its symbols.
#include "genome/alphabet.h"

namespace mux11 {

ChromosomeSymbols SymbolsOf(const Chromosome& codes) noexcept {
  ChromosomeSymbols symbols;
  for (int j = 0; j < NUM_GENES; ++j) symbols[j] = SymbolOfCode(codes[j]);
  return symbols;
}

void MapSymbolsToCodes(const ChromosomeSymbols& symbols, Chromosome& codes) noexcept {
  for (int j = 0; j < NUM_GENES; ++j) {
    const std::uint8_t code = CodeOfSymbol(symbols[j]);
    if (code != NO_CODE) codes[j] = code;
  }
}

}  // namespace mux11
