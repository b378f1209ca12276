// The population in its two forms, integer codes (the master copy) and
// symbols (its mirror), and the creation of random populations.
#pragma once

#include <iosfwd>

namespace mux11 {

struct Experiment;

// Fills codesOut and symbolsOut (row-major, individual by individual, gene by
// gene) with codes drawn from 1 to functionCount + terminalCount. The results
// file is opened for appending and closed again, writing nothing; a failure to
// open it is reported on `console`, and the population is made all the same.
void CreateInitialPopulation(std::ostream& console, const char* fileName, int populationSize,
                             int genesPerChromosome, int headLength, int tailLength,
                             int functionCount, int terminalCount, const int* codeTable,
                             const char* symbolTable, int* codesOut, char* symbolsOut);

// CreateInitialPopulation with the experiment's fixed arguments.
void CreatePopulation(Experiment& ex);

// Rebuilds row `individual` of PopulationCodes from PopulationSymbols.
void MapSymbolsToCodes(Experiment& ex, int individual);

// Rebuilds all of PopulationSymbols from PopulationCodes.
void MapCodesToSymbols(Experiment& ex);

}  // namespace mux11
