// The symbol alphabet: terminal symbols and their codes, in code order.
#pragma once

#include "genome/constants.h"

namespace mux11 {

struct Experiment;

// The code of a symbol is its index plus 1; code 0 names no symbol.
inline constexpr char TERMINAL_SYMBOLS[NUM_TERMINALS + 1] = "abc12345678";
inline constexpr char LINKING_SYMBOL = 'I';
inline constexpr char EMPTY_SLOT = '#';
inline constexpr int NO_TERMINAL = -1;
// Codes are small integers; a table of this many entries covers every code
// an alphabet of 11 terminals can hold.
inline constexpr int CODE_TABLE_SIZE = 256;

// Fills TerminalSymbols and TerminalCodes.
void SetUpAlphabet(Experiment& ex);

// Index of `symbol` in TerminalSymbols (first match), or NO_TERMINAL.
int TerminalIndexOfSymbol(const Experiment& ex, char symbol);

// The same answer for every character at once; the phases that look up every
// gene of the population derive their own tables from it.
struct TerminalLookup {
  signed char Index[256];
  int operator[](char symbol) const { return Index[static_cast<unsigned char>(symbol)]; }
};
TerminalLookup MakeTerminalLookup(const Experiment& ex);

}  // namespace mux11
