#include "report/results_file.h"

#include <cstdio>
#include <ostream>

#include "driver/experiment.h"
#include "genome/alphabet.h"

namespace mux11 {
namespace {

// The results file is ISO-8859-1: these are the single bytes of c-cedilla,
// a-tilde and i-acute, never their UTF-8 forms.
constexpr const char EXCLUSION_NOTE[] =
    "Popula\xE7\xE3o exclu\xED"
    "da!";
constexpr int BLANK_LINES_AROUND_SOLUTION = 3;

void EndLine(std::ostream& file) {
  file << '\n' << std::flush;
}

void BlankLines(std::ostream& file, int count) {
  for (int k = 0; k < count; ++k) EndLine(file);
}

}  // namespace

void WriteHeader(Experiment& ex) {
  std::ostream& file = ex.ResultsFile;
  file << "Number of runs: " << NUM_RUNS;
  EndLine(file);
  file << "Number of generations: " << NUM_GENERATIONS;
  EndLine(file);
  file << "Population size: " << POPULATION_SIZE;
  EndLine(file);
  file << "Maximum fitness: " << MAX_FITNESS;
  EndLine(file);
  EndLine(file);
  file << "Function and terminal set: ";
  EndLine(file);
  file << LINKING_SYMBOL << "  ";
  for (char symbol : ex.TerminalSymbols) file << symbol << "  ";
  EndLine(file);
  file << "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z is evaluated)";
  EndLine(file);
  EndLine(file);
}

void WriteExclusion(Experiment& ex) {
  ex.ResultsFile << EXCLUSION_NOTE;
  EndLine(ex.ResultsFile);
  EndLine(ex.ResultsFile);
}

void WriteSuccessRate(Experiment& ex, double successRate) {
  char rate[32];
  std::snprintf(rate, sizeof rate, "%g", successRate);
  ex.ResultsFile << "Success rate: " << rate;
  EndLine(ex.ResultsFile);
}

void WriteFirstSolution(Experiment& ex) {
  std::ostream& file = ex.ResultsFile;
  file << "Fitness cases: ";
  EndLine(file);
  file << "abc12345678 ";
  EndLine(file);
  for (int c = 0; c < NUM_CASES; ++c) {
    for (std::uint16_t value : ex.pCasosFitness[c].Values) file << value;
    EndLine(file);
  }
  BlankLines(file, BLANK_LINES_AROUND_SOLUTION);
  file << "Your solution with maximum fitness " << MAX_FITNESS << ":";
  EndLine(file);
  EndLine(file);
  file << "Expression Tree: ";
  EndLine(file);
  // The three levels of the linking tree, then its 27 leaves.
  file << "I";
  EndLine(file);
  file << "III";
  EndLine(file);
  file << "IIIIIIIII";
  EndLine(file);
  for (const auto& gene : ex.ExpressionSlots[ex.BestIndex]) {
    for (char slot : gene) {
      if (slot != EMPTY_SLOT) file << slot;
    }
  }
  EndLine(file);
  BlankLines(file, BLANK_LINES_AROUND_SOLUTION);
}

}  // namespace mux11
