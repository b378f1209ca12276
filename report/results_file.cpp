// The results file: header, first-solution report, exclusion notes and the
// success rate, each block built in memory and appended with one checked
// write.
#include "report/results_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "core/settings_table.h"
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
// Created files get what the user's umask leaves of read and write for all,
// as a shell's redirection gives.
constexpr mode_t NEW_FILE_MODE = 0666;

// The lines of one block, each with its line break, before they are written.
using Block = std::string;

bool Failed(ResultsFile& file, int error) noexcept {
  if (file.Error == 0) file.Error = error != 0 ? error : EIO;
  return false;
}

/*
 * One write(2) for the whole block: O_APPEND puts it at the end of the file
 * as it is at that moment, in one piece, whatever other executions append to
 * the same file. A short write (a disk filling up, a signal) is followed by
 * the rest; the next write then reports why the disk refused it.
 */
bool WriteBlock(ResultsFile& file, std::string_view bytes) noexcept {
  while (!bytes.empty()) {
    const ssize_t written = ::write(file.Descriptor, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return Failed(file, errno);
    }
    if (written == 0) return Failed(file, EIO);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// Builds a block with `build` and writes it. Nothing is built for a file that
// could not be opened. A block is a few kilobytes at most; memory refused for
// it is a write that failed.
template <typename Build>
bool WriteBuilt(ResultsFile& file, Build build) noexcept {
  if (!IsOpen(file)) return true;
  try {
    Block block;
    build(block);
    return WriteBlock(file, block);
  } catch (const std::bad_alloc&) {
    return Failed(file, ENOMEM);
  }
}

void AddLine(Block& block, std::string_view text) {
  block.append(text);
  block.push_back('\n');
}

void AddLines(Block& block, std::initializer_list<std::string_view> lines) {
  for (const std::string_view line : lines) AddLine(block, line);
}

void AddBlankLines(Block& block, int count) {
  for (int k = 0; k < count; ++k) AddLine(block, "");
}

// The linking tree drawn level by level, one IF at the top and three times
// as many on each level below.
void AddTreeLevels(Block& block, int levels) {
  for (int level = 0, width = 1; level < levels; ++level, width *= LINK_ARITY) {
    AddLine(block, std::string(static_cast<std::size_t>(width), LINKING_SYMBOL));
  }
}

// `lines` as one block.
bool WriteLines(ResultsFile& file, std::initializer_list<std::string_view> lines) noexcept {
  return WriteBuilt(file, [lines](Block& block) { AddLines(block, lines); });
}

bool WriteLine(ResultsFile& file, std::string_view text) noexcept {
  return WriteLines(file, {text});
}

int OpenForAppending(const std::string& name) noexcept {
  int descriptor = -1;
  do {
    descriptor = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, NEW_FILE_MODE);
  } while (descriptor < 0 && errno == EINTR);
  return descriptor;
}

}  // namespace

ResultsFile::ResultsFile(ResultsFile&& other) noexcept
    : Descriptor(std::exchange(other.Descriptor, -1)),
      OpenError(other.OpenError),
      Error(other.Error) {}

ResultsFile& ResultsFile::operator=(ResultsFile&& other) noexcept {
  if (this != &other) {
    if (Descriptor >= 0) ::close(Descriptor);
    Descriptor = std::exchange(other.Descriptor, -1);
    OpenError = other.OpenError;
    Error = other.Error;
  }
  return *this;
}

ResultsFile::~ResultsFile() {
  if (Descriptor >= 0) ::close(Descriptor);
}

ResultsFile OpenResultsFile(const std::string& name) noexcept {
  ResultsFile file;
  file.Descriptor = OpenForAppending(name);
  if (!IsOpen(file)) file.OpenError = errno != 0 ? errno : EIO;
  return file;
}

bool CanOpenForAppending(const std::string& name) noexcept {
  const int descriptor = OpenForAppending(name);
  if (descriptor < 0) return false;
  ::close(descriptor);
  return true;
}

std::vector<std::string> FurtherSettingLines(const Settings& settings, const Dimensions& size) {
  std::vector<std::string> lines;
  // What differs is what ChangedSettings says differs: a follower only when
  // it leaves what it follows, a rate by its value. A row without a label is
  // shown by the header's own numbers.
  for (const SettingText& changed : ChangedSettings(settings)) {
    const SettingRow* row = FindSetting(changed.Name);
    if (row == nullptr || row->Label.empty()) continue;
    std::string line = std::string(row->Label) + ": " + changed.Value;
    if (row->Count != nullptr) {
      line += " (" + std::to_string(row->Count(size)) + " " + std::string(row->Counted) + ")";
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

bool WriteHeader(ResultsFile& file, const Dimensions& size,
                 std::span<const std::string> furtherSettings) noexcept {
  return WriteBuilt(file, [&size, furtherSettings](Block& block) {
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
    AddLines(block, {numbers[0], numbers[1], numbers[2], numbers[3]});
    for (const std::string& line : furtherSettings) AddLine(block, line);
    AddLines(block, {"", "Function and terminal set: ", symbols,
                     "(I- if (x,y,z) function: if x is 1, y is evaluated, otherwise z "
                     "is evaluated)",
                     ""});
  });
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
  return WriteBuilt(file, [&cases, solution, &size](Block& block) {
    // The column heading is the terminals in field order and one blank.
    AddLines(block, {"Fitness cases: ", TerminalList(size.AddressBits) + " "});
    std::string line(static_cast<std::size_t>(size.Terminals), '0');
    for (int c = 0; c < size.Cases; ++c) {
      for (int t = 0; t < size.Terminals; ++t) {
        line[t] = static_cast<char>('0' + CaseValue(cases, c, t));
      }
      AddLine(block, line);
    }
    char fitnessLine[64];
    std::snprintf(fitnessLine, sizeof fitnessLine,
                  "Your solution with maximum fitness %d:", size.MaxFitness);
    AddBlankLines(block, BLANK_LINES_AROUND_SOLUTION);
    AddLines(block, {fitnessLine, "", "Expression Tree: "});
    AddTreeLevels(block, size.Levels);
    AddLine(block, SymbolsOf(solution, size.AddressBits));
    AddBlankLines(block, BLANK_LINES_AROUND_SOLUTION);
  });
}

bool CloseResultsFile(ResultsFile& file) noexcept {
  const int descriptor = std::exchange(file.Descriptor, -1);
  if (descriptor < 0) return true;
  // The descriptor is gone whatever close says; a failure is a write that
  // did not reach the file.
  if (::close(descriptor) != 0) return Failed(file, errno);
  return true;
}

}  // namespace mux11
