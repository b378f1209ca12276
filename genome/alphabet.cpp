#include "genome/alphabet.h"

#include <cstring>

#include "driver/experiment.h"

namespace mux11 {

void SetUpAlphabet(Experiment& ex) {
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    ex.TerminalSymbols[t] = TERMINAL_SYMBOLS[t];
    ex.TerminalCodes[t] = t + 1;
  }
}

int TerminalIndexOfSymbol(const Experiment& ex, char symbol) {
  for (int t = 0; t < NUM_TERMINALS; ++t) {
    if (ex.TerminalSymbols[t] == symbol) return t;
  }
  return NO_TERMINAL;
}

TerminalLookup MakeTerminalLookup(const Experiment& ex) {
  TerminalLookup lookup;
  std::memset(lookup.Index, NO_TERMINAL, sizeof lookup.Index);
  for (int t = NUM_TERMINALS - 1; t >= 0; --t) {
    lookup.Index[static_cast<unsigned char>(ex.TerminalSymbols[t])] = static_cast<signed char>(t);
  }
  return lookup;
}

}  // namespace mux11
