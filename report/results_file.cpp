// The results file: header, first-solution report, exclusion notes and the
// success rate, every line flushed and checked.
#include "report/results_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string_view>

#include "genome/alphabet.h"

namespace mux11 {
namespace {

// The results file is ISO-8859-1: these are the single bytes of c-cedilla,
// a-tilde and i-acute, never their UTF-8 forms.
constexpr std::string_view EXCLUSION_NOTE =
    "Popula\xE7\xE3o exclu\xED"
    "da!";
constexpr int BLANK_LINES_AROUND_SOLUTION = 3;
// The linking tree drawn level by level, one IF at the top and three times
// as many on each level below: 1, 3 and 9.
constexpr int LEAF_LEVEL_WIDTH = NUM_GENES / LINK_ARITY;
constexpr std::array<char, LEAF_LEVEL_WIDTH> LEAF_LEVEL = [] {
  std::array<char, LEAF_LEVEL_WIDTH> level{};
  level.fill(LINKING_SYMBOL);
  return level;
}();

// Writes `text` and a line break, then flushes: the file is complete up to
// its last line at any moment.
bool WriteLine(ResultsFile& file, std::string_view text) noexcept {
  std::FILE* stream = file.Stream.get();
  if (stream == nullptr) return true;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stream) != text.size() ||
      std::fputc('\n', stream) == EOF || std::fflush(stream) == EOF) {
    if (file.Error == 0) file.Error = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

bool WriteLines(ResultsFile& file, std::initializer_list<std::string_view> lines) noexcept {
  for (const std::string_view line : lines) {
    if (!WriteLine(file, line)) return false;
  }
  return true;
}

bool WriteBlankLines(ResultsFile& file, int count) noexcept {
  for (int k = 0; k < count; ++k) {
    if (!WriteLine(file, "")) return false;
  }
  return true;
}

bool WriteTreeLevels(ResultsFile& file) noexcept {
  for (int width = 1; width <= LEAF_LEVEL_WIDTH; width *= LINK_ARITY) {
    if (!WriteLine(file, std::string_view(LEAF_LEVEL.data(), width))) return false;
  }
  return true;
}

}  // namespace

ResultsFile OpenResultsFile(const std::string& name) noexcept {
  ResultsFile file;
  file.Stream.reset(std::fopen(name.c_str(), "a"));
  return file;
}

bool CanOpenForAppending(const std::string& name) noexcept {
  std::FILE* stream = std::fopen(name.c_str(), "a");
  if (stream == nullptr) return false;
  std::fclose(stream);
  return true;
}

bool WriteHeader(ResultsFile& file) noexcept {
  char numbers[4][48];
  std::snprintf(numbers[0], sizeof numbers[0], "Number of runs: %d", NUM_RUNS);
  std::snprintf(numbers[1], sizeof numbers[1], "Number of generations: %d", NUM_GENERATIONS);
  std::snprintf(numbers[2], sizeof numbers[2], "Population size: %d", POPULATION_SIZE);
  std::snprintf(numbers[3], sizeof numbers[3], "Maximum fitness: %d", MAX_FITNESS);
  // "I", then every terminal, each followed by two blanks.
  char symbols[3 * (NUM_TERMINALS + 1) + 1];
  int length = 0;
  symbols[length++] = LINKING_SYMBOL;
  for (const char symbol : TERMINAL_SYMBOLS) {
    symbols[length++] = ' ';
    symbols[length++] = ' ';
    symbols[length++] = symbol;
  }
  symbols[length++] = ' ';
  symbols[length++] = ' ';
  return WriteLines(file, {numbers[0], numbers[1], numbers[2], numbers[3], "",
                           "Function and terminal set: ", std::string_view(symbols, length),
                           "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z "
                           "is evaluated)",
                           ""});
}

bool WriteExclusion(ResultsFile& file) noexcept {
  return WriteLines(file, {EXCLUSION_NOTE, ""});
}

bool WriteSuccessRate(ResultsFile& file, double successRate) noexcept {
  char line[48];
  std::snprintf(line, sizeof line, "Success rate: %g", successRate);
  return WriteLine(file, line);
}

bool WriteFirstSolution(ResultsFile& file, const FitnessCases& cases,
                        const Chromosome& solution) noexcept {
  const ChromosomeSymbols symbols = SymbolsOf(solution);
  // The column heading is the terminals in field order and one blank.
  char heading[NUM_TERMINALS + 2];
  for (int t = 0; t < NUM_TERMINALS; ++t) heading[t] = TERMINAL_SYMBOLS[t];
  heading[NUM_TERMINALS] = ' ';
  if (!WriteLines(file, {"Fitness cases: ", std::string_view(heading, NUM_TERMINALS + 1)})) {
    return false;
  }
  for (int c = 0; c < NUM_CASES; ++c) {
    char line[NUM_TERMINALS];
    for (int t = 0; t < NUM_TERMINALS; ++t) {
      line[t] = static_cast<char>('0' + CaseValue(cases, c, t));
    }
    if (!WriteLine(file, std::string_view(line, NUM_TERMINALS))) return false;
  }
  char fitnessLine[64];
  std::snprintf(fitnessLine, sizeof fitnessLine,
                "Your solution with maximum fitness %d:", MAX_FITNESS);
  return WriteBlankLines(file, BLANK_LINES_AROUND_SOLUTION) &&
         WriteLines(file, {fitnessLine, "", "Expression Tree: "}) && WriteTreeLevels(file) &&
         WriteLine(file, std::string_view(symbols.data(), symbols.size())) &&
         WriteBlankLines(file, BLANK_LINES_AROUND_SOLUTION);
}

bool CloseResultsFile(ResultsFile& file) noexcept {
  std::FILE* stream = file.Stream.release();
  if (stream == nullptr) return true;
  errno = 0;
  if (std::fclose(stream) == EOF) {
    if (file.Error == 0) file.Error = errno != 0 ? errno : EIO;
    return false;
  }
  return true;
}

}  // namespace mux11
