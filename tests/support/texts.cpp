// The texts that depend on a number or a name.
#include "support/texts.h"

#include <cstring>
#include <stdexcept>

#include "support/default_experiment.h"

namespace mux11::test {

std::string RunLine(int runIndex) {
  return "Run N: " + std::to_string(runIndex) + "\n";
}

std::string GenerationLine(int generationIndex) {
  return "Generation N: " + std::to_string(generationIndex) + "\n";
}

std::string OpenFailureMessage(std::string_view fileName) {
  return "Unable to open " + std::string(fileName) + " for appending.\n";
}

// at() throws std::out_of_range for a block value beyond the table instead of reading past it.
std::string_view OutOfMemoryMessage(HeapBlock block) {
  return OUT_OF_MEMORY_MESSAGES.at(static_cast<std::size_t>(block));
}

// The reason is the system's text for the errno value, so the expected bytes depend on the
// platform's C library.
std::string WriteFailureMessage(std::string_view fileName, int error) {
  return "mux11: cannot write to " + std::string(fileName) + ": " + std::strerror(error) +
         "; the results file is incomplete\n";
}

std::string SuccessRateLine(std::string_view printedRate) {
  return std::string(SUCCESS_RATE_PREFIX) + std::string(printedRate) + "\n";
}

// Throws unless there are exactly NUM_CASES case lines. The pieces add up to REPORT_LINES: 2 title
// lines, 160 cases, 3 empty lines, the solution's title, an empty line, the tree's title, 3
// levels, the expression and 3 empty lines make 175.
std::string FirstSolutionReport(const std::vector<std::string>& caseLines,
                                std::string_view solution) {
  if (caseLines.size() != NUM_CASES) throw std::invalid_argument("a report shows 160 cases");
  std::string report;
  report.append(REPORT_CASES_TITLE).append("\n");
  report.append(REPORT_CASES_HEADING).append("\n");
  for (const std::string& line : caseLines) report.append(line).append("\n");
  report.append("\n\n\n");
  report.append(REPORT_SOLUTION_TITLE).append("\n\n");
  report.append(REPORT_TREE_TITLE).append("\n");
  for (std::string_view level : REPORT_TREE_LEVELS) report.append(level).append("\n");
  report.append(solution).append("\n");
  report.append("\n\n\n");
  return report;
}

}  // namespace mux11::test
