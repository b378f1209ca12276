// A whole execution from a fixed seed, compared byte for byte with the
// committed console transcript and results file. The same account must come
// out of every evaluation kernel.
//
// After an intended change of behaviour, regenerate the two files with
//   MUX11_UPDATE_FIXTURES=1 ctest -R WholeExecution
// and read them through before committing: the structural checks below run
// on every execution, fixture or not.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "driver/experiment.h"
#include "driver/run_experiment.h"
#include "evaluation/link_kernels.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ReadFileBytes;
using testing::SplitLines;
using testing::TempDir;

constexpr std::uint32_t SEED = 20261213;
const std::string CONSOLE_FIXTURE =
    std::string(MUX11_FIXTURES_DIR) + "/execution_seed20261213.console.txt";
const std::string RESULTS_FIXTURE =
    std::string(MUX11_FIXTURES_DIR) + "/execution_seed20261213.results.txt";

using testing::HEADER;
constexpr char EXCLUSION[] =
    "Popula\xE7\xE3o exclu\xED"
    "da!\n\n";
constexpr char CONTINUE_PROMPT[] =
    "A solution has been found!\nDo you want to continue to see the success rate?\nY or N? - ";
constexpr int REPORT_LINES = 175;

struct Execution {
  int Status = -1;
  std::string Console;
  std::string Errors;
  std::string Results;
};

Execution Execute(VectorWidth width, const std::string& answer) {
  TempDir dir;
  const std::string name = dir.File("out.txt");
  auto ex = std::make_unique<Experiment>();
  ex->Width = width;
  std::istringstream in(name + "\n" + answer + "\n");
  std::ostringstream out;
  std::ostringstream err;
  Execution execution;
  execution.Status = RunExperiment(*ex, SEED, in, out, err);
  execution.Console = out.str();
  execution.Errors = err.str();
  execution.Results = ReadFileBytes(name);
  return execution;
}

bool UpdatingFixtures() {
  const char* update = std::getenv("MUX11_UPDATE_FIXTURES");
  return update != nullptr && std::string(update) == "1";
}

void WriteFixture(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
  ASSERT_TRUE(file.good()) << path;
}

// The results file of a completed or stopped execution: header, exclusion
// notes, at most one 175-line report, and the success rate when completed.
struct ResultsLayout {
  int Exclusions = 0;
  int Reports = 0;
  bool SuccessRate = false;
};

ResultsLayout CheckResultsLayout(const std::string& results) {
  ResultsLayout layout;
  EXPECT_EQ(results.rfind(HEADER, 0), 0u) << "the file starts with the header";
  std::vector<std::string> lines = SplitLines(results.substr(std::string(HEADER).size()));
  std::size_t k = 0;
  while (k < lines.size()) {
    if (lines[k] ==
        "Popula\xE7\xE3o exclu\xED"
        "da!") {
      EXPECT_LT(k + 1, lines.size());
      if (k + 1 < lines.size()) {
        EXPECT_EQ(lines[k + 1], "");
      }
      ++layout.Exclusions;
      k += 2;
    } else if (lines[k] == "Fitness cases: ") {
      ++layout.Reports;
      EXPECT_LE(k + REPORT_LINES, lines.size());
      if (k + REPORT_LINES > lines.size()) return layout;
      EXPECT_EQ(lines[k + 1], "abc12345678 ");
      for (int c = 0; c < NUM_CASES; ++c) {
        const std::string& caseLine = lines[k + 2 + c];
        EXPECT_TRUE(std::regex_match(caseLine, std::regex("[01]{11}"))) << caseLine;
        const int block = c / CASES_PER_BLOCK;
        const std::string address = {static_cast<char>('0' + (block >> 2)),
                                     static_cast<char>('0' + ((block >> 1) & 1)),
                                     static_cast<char>('0' + (block & 1))};
        EXPECT_EQ(caseLine.substr(0, 3), address) << "case " << c;
      }
      EXPECT_EQ(lines[k + 165], "Your solution with maximum fitness 1600:");
      EXPECT_EQ(lines[k + 167], "Expression Tree: ");
      EXPECT_EQ(lines[k + 168], "I");
      EXPECT_EQ(lines[k + 169], "III");
      EXPECT_EQ(lines[k + 170], "IIIIIIIII");
      const std::string& expression = lines[k + 171];
      EXPECT_TRUE(std::regex_match(expression, std::regex("[abc1-8]{27}"))) << expression;
      // The expression and the cases belong together: it answers every one
      // of them with the data input the address selects.
      for (int c = 0; c < NUM_CASES && expression.size() == NUM_GENES; ++c) {
        const std::string& caseLine = lines[k + 2 + c];
        std::int16_t genes[NUM_GENES];
        for (int j = 0; j < NUM_GENES; ++j) {
          genes[j] = static_cast<std::int16_t>(caseLine[testing::CodeOf(expression[j]) - 1] - '0');
        }
        EXPECT_EQ(testing::LinkTreeOutput(genes), caseLine[3 + c / CASES_PER_BLOCK] - '0')
            << "case " << c << ": " << caseLine;
      }
      for (int blank : {162, 163, 164, 166, 172, 173, 174}) EXPECT_EQ(lines[k + blank], "");
      k += REPORT_LINES;
    } else if (lines[k].rfind("Success rate: ", 0) == 0) {
      EXPECT_EQ(k + 1, lines.size()) << "the success rate is the last line";
      EXPECT_TRUE(std::regex_match(lines[k], std::regex("Success rate: (0|1|0\\.[0-9]{1,2})")))
          << lines[k];
      layout.SuccessRate = true;
      ++k;
    } else {
      ADD_FAILURE() << "unexpected line in the results file: " << lines[k];
      return layout;
    }
  }
  EXPECT_LE(layout.Reports, 1);
  return layout;
}

// The console of an execution: the file-name prompt, then every run with its
// generation lines. A generation is announced again only when its population
// was re-created, and a run ends early only when its population died out.
struct ConsoleLayout {
  int Runs = 0;
  int ShortRuns = 0;
  int Repeats = 0;
  int Prompts = 0;
};

ConsoleLayout CheckConsoleLayout(const std::string& console, bool completed) {
  ConsoleLayout layout;
  const std::string start = "Enter file name: ";
  EXPECT_EQ(console.rfind(start + "Run N: 0\n", 0), 0u);
  std::string rest = console.substr(start.size());
  // The prompt has no line break of its own; count it and take it out.
  for (auto at = rest.find(CONTINUE_PROMPT); at != std::string::npos;
       at = rest.find(CONTINUE_PROMPT)) {
    ++layout.Prompts;
    EXPECT_TRUE(at == 0 || rest[at - 1] == '\n');
    rest.erase(at, std::string(CONTINUE_PROMPT).size());
  }
  int run = -1;
  int generation = -1;
  for (const std::string& line : SplitLines(rest)) {
    int number = 0;
    if (std::sscanf(line.c_str(), "Run N: %d", &number) == 1 &&
        line == "Run N: " + std::to_string(number)) {
      EXPECT_EQ(number, run + 1);
      if (run >= 0 && generation != NUM_GENERATIONS - 1) ++layout.ShortRuns;
      run = number;
      generation = -1;
      ++layout.Runs;
    } else if (std::sscanf(line.c_str(), "Generation N: %d", &number) == 1 &&
               line == "Generation N: " + std::to_string(number)) {
      EXPECT_TRUE(number == generation || number == generation + 1)
          << "run " << run << ": generation " << number << " after " << generation;
      layout.Repeats += number == generation;
      generation = number;
    } else {
      ADD_FAILURE() << "unexpected console line: " << line;
      break;
    }
  }
  if (completed) {
    EXPECT_EQ(layout.Runs, NUM_RUNS);
    if (generation != NUM_GENERATIONS - 1) ++layout.ShortRuns;
  }
  return layout;
}

enum class Kernel { Portable, Widest };

void PrintTo(Kernel kernel, std::ostream* os) {
  *os << (kernel == Kernel::Portable ? "portable kernel" : "widest kernel");
}

class WholeExecutionTest : public ::testing::TestWithParam<Kernel> {};

TEST_P(WholeExecutionTest, MatchesTheCommittedAccount) {
  const VectorWidth width =
      GetParam() == Kernel::Portable ? VectorWidth::Portable : WidestVectorWidth();
  if (GetParam() == Kernel::Widest && width == VectorWidth::Portable) {
    GTEST_SKIP() << "no wider kernel on this processor";
  }
  const Execution execution = Execute(width, "y");
  EXPECT_EQ(execution.Status, EXIT_COMPLETED);
  EXPECT_EQ(execution.Errors, "");

  const ResultsLayout results = CheckResultsLayout(execution.Results);
  const ConsoleLayout console = CheckConsoleLayout(execution.Console, true);
  EXPECT_TRUE(results.SuccessRate);
  EXPECT_EQ(results.Reports, 1) << "this seed finds a perfect individual";
  EXPECT_EQ(console.Prompts, results.Reports);
  EXPECT_EQ(console.ShortRuns, results.Exclusions);

  if (UpdatingFixtures() && GetParam() == Kernel::Portable) {
    WriteFixture(CONSOLE_FIXTURE, execution.Console);
    WriteFixture(RESULTS_FIXTURE, execution.Results);
  }
  // Compared as whole strings, the first difference would be lost in
  // megabytes of output: report the first line that differs instead.
  const std::string expectedConsole = ReadFileBytes(CONSOLE_FIXTURE);
  const std::string expectedResults = ReadFileBytes(RESULTS_FIXTURE);
  ASSERT_FALSE(expectedConsole.empty()) << CONSOLE_FIXTURE;
  ASSERT_FALSE(expectedResults.empty()) << RESULTS_FIXTURE;
  for (const auto& [actual, expected, what] :
       {std::tuple{&execution.Console, &expectedConsole, "console"},
        std::tuple{&execution.Results, &expectedResults, "results file"}}) {
    if (*actual == *expected) continue;
    const std::vector<std::string> actualLines = SplitLines(*actual);
    const std::vector<std::string> expectedLines = SplitLines(*expected);
    std::size_t line = 0;
    while (line < actualLines.size() && line < expectedLines.size() &&
           actualLines[line] == expectedLines[line]) {
      ++line;
    }
    ADD_FAILURE() << "the " << what << " differs from line " << line + 1 << ": got \""
                  << (line < actualLines.size() ? actualLines[line] : "<end>") << "\", expected \""
                  << (line < expectedLines.size() ? expectedLines[line] : "<end>") << "\"";
  }
}

INSTANTIATE_TEST_SUITE_P(Kernels, WholeExecutionTest,
                         ::testing::Values(Kernel::Portable, Kernel::Widest),
                         [](const ::testing::TestParamInfo<Kernel>& info) {
                           return info.param == Kernel::Portable ? std::string("Portable")
                                                                 : std::string("Widest");
                         });

// Declining at the prompt ends the execution there: status 1, the console
// ends with the prompt, and the results file ends right after the report,
// both exactly as far as the completed execution had got at that point.
TEST(WholeExecutionStopTest, AnswerNoStopsAfterTheReport) {
  const Execution execution = Execute(WidestVectorWidth(), "n");
  EXPECT_EQ(execution.Status, EXIT_STOPPED);
  EXPECT_EQ(execution.Errors, "");
  const std::string prompt = CONTINUE_PROMPT;
  ASSERT_GE(execution.Console.size(), prompt.size());
  EXPECT_EQ(execution.Console.substr(execution.Console.size() - prompt.size()), prompt);

  const ResultsLayout results = CheckResultsLayout(execution.Results);
  EXPECT_EQ(results.Reports, 1);
  EXPECT_FALSE(results.SuccessRate);
  const std::vector<std::string> lines = SplitLines(execution.Results);
  ASSERT_GE(lines.size(), static_cast<std::size_t>(REPORT_LINES));
  EXPECT_EQ(lines[lines.size() - REPORT_LINES], "Fitness cases: ");
  const ConsoleLayout console = CheckConsoleLayout(execution.Console, false);
  EXPECT_EQ(console.Prompts, 1);

  const std::string expectedConsole = ReadFileBytes(CONSOLE_FIXTURE);
  const std::string expectedResults = ReadFileBytes(RESULTS_FIXTURE);
  EXPECT_EQ(expectedConsole.compare(0, execution.Console.size(), execution.Console), 0)
      << "the stopped console is not the start of the committed one";
  EXPECT_EQ(expectedResults.compare(0, execution.Results.size(), execution.Results), 0)
      << "the stopped results file is not the start of the committed one";
}

}  // namespace
}  // namespace mux11
