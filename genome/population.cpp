#include "genome/population.h"

#include <fstream>

#include "driver/experiment.h"
#include "genome/alphabet.h"
#include "genome/random_number.h"
#include "report/console.h"

namespace mux11 {
namespace {

// Genes are one terminal each: a head of one position and no tail.
constexpr int HEAD_LENGTH = 1;
constexpr int TAIL_LENGTH = 0;
constexpr int FUNCTION_COUNT = 0;

// Symbol of every code, first match in the tables winning; NO_TERMINAL for
// a code the tables do not hold. Codes beyond the table are searched for.
struct SymbolOfCode {
  int Symbol[CODE_TABLE_SIZE];
  const int* Codes;
  const char* Symbols;
  int Entries;
};

SymbolOfCode MakeSymbolOfCode(const int* codeTable, const char* symbolTable, int entries) {
  SymbolOfCode lookup{{}, codeTable, symbolTable, entries};
  for (int& symbol : lookup.Symbol) symbol = NO_TERMINAL;
  for (int t = entries - 1; t >= 0; --t) {
    if (codeTable[t] >= 0 && codeTable[t] < CODE_TABLE_SIZE) {
      lookup.Symbol[codeTable[t]] = static_cast<unsigned char>(symbolTable[t]);
    }
  }
  return lookup;
}

inline int LookUpSymbol(const SymbolOfCode& lookup, int code) {
  if (static_cast<unsigned>(code) < CODE_TABLE_SIZE) return lookup.Symbol[code];
  for (int t = 0; t < lookup.Entries; ++t) {
    if (lookup.Codes[t] == code) return static_cast<unsigned char>(lookup.Symbols[t]);
  }
  return NO_TERMINAL;
}

}  // namespace

void CreateInitialPopulation(std::ostream& console, const char* fileName, int populationSize,
                             int genesPerChromosome, int headLength, int tailLength,
                             int functionCount, int terminalCount, const int* codeTable,
                             const char* symbolTable, int* codesOut, char* symbolsOut) {
  std::ofstream file(fileName, std::ios::out | std::ios::app);
  if (!file.is_open()) ReportOpenFailure(console, fileName);

  const int positions = populationSize * genesPerChromosome * (headLength + tailLength);
  const int alphabetSize = functionCount + terminalCount;
  RandomNumber random;
  random.RangeMany(1, alphabetSize, 0, codesOut, positions);

  const SymbolOfCode lookup = MakeSymbolOfCode(codeTable, symbolTable, alphabetSize);
  for (int k = 0; k < positions; ++k) {
    const int symbol = LookUpSymbol(lookup, codesOut[k]);
    if (symbol != NO_TERMINAL) symbolsOut[k] = static_cast<char>(symbol);
  }
}

void CreatePopulation(Experiment& ex) {
  CreateInitialPopulation(*ex.ConsoleOut, ex.FileName.c_str(), POPULATION_SIZE, NUM_GENES,
                          HEAD_LENGTH, TAIL_LENGTH, FUNCTION_COUNT, NUM_TERMINALS, ex.TerminalCodes,
                          ex.TerminalSymbols, &ex.PopulationCodes[0][0],
                          &ex.PopulationSymbols[0][0]);
}

void MapSymbolsToCodes(Experiment& ex, int individual) {
  for (int j = 0; j < NUM_GENES; ++j) {
    const int t = TerminalIndexOfSymbol(ex, ex.PopulationSymbols[individual][j]);
    if (t != NO_TERMINAL) ex.PopulationCodes[individual][j] = ex.TerminalCodes[t];
  }
}

void MapCodesToSymbols(Experiment& ex) {
  const SymbolOfCode lookup = MakeSymbolOfCode(ex.TerminalCodes, ex.TerminalSymbols, NUM_TERMINALS);
  const auto* codes = reinterpret_cast<const int*>(&ex.PopulationCodes);
  auto* symbols = reinterpret_cast<char*>(&ex.PopulationSymbols);
  for (int k = 0; k < POPULATION_GENES; ++k) {
    const auto code = static_cast<unsigned>(codes[k]);
    const int symbol =
        code < CODE_TABLE_SIZE ? lookup.Symbol[code] : LookUpSymbol(lookup, codes[k]);
    if (symbol != NO_TERMINAL) symbols[k] = static_cast<char>(symbol);
  }
}

}  // namespace mux11
