// The results file: header, first-solution report, exclusion notes and the
// success rate, every line flushed and checked.
#include "report/results_file.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/shape.h"
#include "genome/alphabet.h"

namespace mux11 {
namespace {

// The results file is ISO-8859-1: these are the single bytes of c-cedilla,
// a-tilde and i-acute, never their UTF-8 forms.
constexpr std::string_view EXCLUSION_NOTE =
    "Popula\xE7\xE3o exclu\xED"
    "da!";
constexpr int BLANK_LINES_AROUND_SOLUTION = 3;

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

// The linking tree drawn level by level, one IF at the top and three times
// as many on each level below.
bool WriteTreeLevels(ResultsFile& file, int levels) noexcept {
  for (int level = 0, width = 1; level < levels; ++level, width *= LINK_ARITY) {
    if (!WriteLine(file, std::string(static_cast<std::size_t>(width), LINKING_SYMBOL))) {
      return false;
    }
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

std::vector<std::string> FurtherSettingLines(const Settings& settings, const Dimensions& size) {
  const Settings defaults;
  std::vector<std::string> lines;
  if (settings.AddressBits != defaults.AddressBits) {
    lines.push_back("Address bits: " + std::to_string(size.AddressBits));
  }
  // Levels and the wheel follow the address bits and the population unless
  // set otherwise.
  if (size.Levels != size.AddressBits) lines.push_back("Levels: " + std::to_string(size.Levels));
  if (settings.CasesPerAddress != defaults.CasesPerAddress) {
    lines.push_back("Cases per address: " + std::to_string(size.CasesPerBlock));
  }
  if (size.WheelSlots != 10 * size.Population) {
    lines.push_back("Wheel slots: " + std::to_string(size.WheelSlots));
  }
  const auto rateLine = [&lines](const char* name, Rate rate, Rate fallback, int count,
                                 const char* counted) {
    if (rate == fallback) return;
    lines.push_back(std::string(name) + ": " + RateText(rate) + " (" + std::to_string(count) +
                    " " + counted + ")");
  };
  rateLine("Mutation rate", settings.MutationRate, defaults.MutationRate, size.Mutations,
           "point mutations");
  rateLine("Transposition rate", settings.TranspositionRate, defaults.TranspositionRate,
           size.Transpositions, "individuals");
  rateLine("One-point recombination rate", settings.OnePointRate, defaults.OnePointRate,
           size.OnePointParents, "parents");
  rateLine("Gene recombination rate", settings.GeneRecombinationRate,
           defaults.GeneRecombinationRate, size.GeneRecombinationParents, "parents");
  if (settings.Draws != defaults.Draws) lines.push_back("Draws: uniform");
  return lines;
}

bool WriteHeader(ResultsFile& file, const Dimensions& size,
                 std::span<const std::string> furtherSettings) noexcept {
  char numbers[4][48];
  std::snprintf(numbers[0], sizeof numbers[0], "Number of runs: %d", size.Runs);
  std::snprintf(numbers[1], sizeof numbers[1], "Number of generations: %d", size.Generations);
  std::snprintf(numbers[2], sizeof numbers[2], "Population size: %d", size.Population);
  std::snprintf(numbers[3], sizeof numbers[3], "Maximum fitness: %d", size.MaxFitness);
  // "I", then every terminal, each followed by two blanks.
  std::string symbols(1, LINKING_SYMBOL);
  symbols += "  ";
  for (int code = 1; code <= size.Terminals; ++code) {
    symbols += SymbolOfCode(static_cast<std::uint8_t>(code), size.AddressBits);
    symbols += "  ";
  }
  if (!WriteLines(file, {numbers[0], numbers[1], numbers[2], numbers[3]})) return false;
  for (const std::string& line : furtherSettings) {
    if (!WriteLine(file, line)) return false;
  }
  return WriteLines(file, {"", "Function and terminal set: ", symbols,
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

bool WriteFirstSolution(ResultsFile& file, const CasesView& cases,
                        std::span<const std::uint8_t> solution, const Dimensions& size) noexcept {
  // The column heading is the terminals in field order and one blank.
  if (!WriteLines(file, {"Fitness cases: ", TerminalList(size.AddressBits) + " "})) return false;
  std::string line(static_cast<std::size_t>(size.Terminals), '0');
  for (int c = 0; c < size.Cases; ++c) {
    for (int t = 0; t < size.Terminals; ++t) {
      line[t] = static_cast<char>('0' + CaseValue(cases, c, t));
    }
    if (!WriteLine(file, line)) return false;
  }
  char fitnessLine[64];
  std::snprintf(fitnessLine, sizeof fitnessLine, "Your solution with maximum fitness %d:",
                size.MaxFitness);
  return WriteBlankLines(file, BLANK_LINES_AROUND_SOLUTION) &&
         WriteLines(file, {fitnessLine, "", "Expression Tree: "}) &&
         WriteTreeLevels(file, size.Levels) &&
         WriteLine(file, SymbolsOf(solution, size.AddressBits)) &&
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
