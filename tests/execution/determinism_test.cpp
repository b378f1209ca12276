// Determinism: the same seed gives the same account whether executions run
// one at a time or two at once, and an unattended execution counts the
// successes the results file shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "breeding/record.h"
#include "command_line/exit_status.h"
#include "core/kernels.h"
#include "core/records.h"
#include "driver/experiment.h"
#include "driver/unattended.h"
#include "execution/transcripts.h"
#include "genome/alphabet.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/files.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

struct Account {
  Transcript Console;
  std::string Results;
};

Account Execute(const std::string& folder) {
  Account account;
  const std::string name = folder + "/out.txt";
  account.Console = RunOnConsole(AccountSettings(WidestInstructionSet()), name + "\ny\n");
  account.Results = ReadFileBytes(name);
  return account;
}

// Two executions on two threads at once share nothing: no generator, no
// buffer, no stream. Their accounts are the same to the byte.
TEST(DeterminismTest, TwoExecutionsAtOnceGiveTheSameAccount) {
  TempDir first;
  TempDir second;
  Account a;
  Account b;
  std::thread one([&] { a = Execute(first.Path().string()); });
  std::thread two([&] { b = Execute(second.Path().string()); });
  one.join();
  two.join();

  EXPECT_EQ(a.Console.Status, EXIT_COMPLETED);
  EXPECT_EQ(b.Console.Status, EXIT_COMPLETED);
  EXPECT_EQ(a.Console.Err, "");
  EXPECT_EQ(b.Console.Err, "");
  ASSERT_NE(a.Results, "");
  EXPECT_EQ(FirstDifference(b.Console.Out, a.Console.Out), "") << "console";
  EXPECT_EQ(FirstDifference(b.Results, a.Results), "") << "results file";
  // And the same as one execution on its own gave.
  EXPECT_EQ(FirstDifference(a.Console.Out, AccountConsole()), "") << "console";
  EXPECT_EQ(FirstDifference(a.Results, AccountResults()), "") << "results file";
}

// The success count as the account's last line prints it: "Success rate: 0.33".
int AccountSuccessCount() {
  const std::vector<std::string> lines = SplitLines(AccountResults());
  if (lines.empty() || lines.back().rfind(SUCCESS_RATE_PREFIX, 0) != 0) return -1;
  const double rate = std::strtod(lines.back().c_str() + SUCCESS_RATE_PREFIX.size(), nullptr);
  return static_cast<int>(rate * NUM_RUNS + 0.5);
}

// Where the account's continue prompt came: the run and the generation
// announced last before it.
struct PromptPlace {
  int Run = -1;
  int Generation = -1;
};

PromptPlace AccountPromptPlace() {
  const std::string console = AccountConsole();
  const std::size_t prompt = console.find(CONTINUE_PROMPT);
  PromptPlace place;
  if (prompt == std::string::npos) return place;
  for (const std::string& line : SplitLines(console.substr(0, prompt))) {
    const std::size_t run = line.find("Run N: ");
    if (run != std::string::npos) place.Run = std::stoi(line.substr(run + 7));
    if (line.rfind("Generation N: ", 0) == 0) place.Generation = std::stoi(line.substr(14));
  }
  return place;
}

// The "Solution" line of the account's first-solution report.
std::string AccountSolution() {
  const std::vector<std::string> lines = SplitLines(AccountResults());
  for (std::size_t k = 0; k + REPORT_EXPRESSION_LINE <= lines.size(); ++k) {
    if (lines[k] == REPORT_CASES_TITLE) return lines[k + REPORT_EXPRESSION_LINE - 1];
  }
  return "";
}

// With no console, every answer is "go on": the same draws as the committed
// execution answered "y", so the same successes, the first of them where the
// account reported it, and every run bred to its last generation (the
// account has no exclusion note).
TEST(DeterminismTest, UnattendedExecutionCountsTheAccountsSuccesses) {
  const int expectedCount = AccountSuccessCount();
  ASSERT_EQ(expectedCount, 33);
  const PromptPlace prompt = AccountPromptPlace();
  ASSERT_GE(prompt.Run, 0);
  const std::string solution = AccountSolution();
  ASSERT_EQ(solution.size(), static_cast<std::size_t>(NUM_GENES));

  // What each run's end tells: generations bred, first success, its best.
  struct RunSeen {
    std::size_t Bred = 0;
    int FirstSuccess = NO_SUCCESS;
    std::string Solution;
  };
  std::vector<RunSeen> runs(NUM_RUNS);
  const auto collect = [](void* listener, const RunFacts& facts) noexcept {
    auto& seen = (*static_cast<std::vector<RunSeen>*>(listener))[facts.RunIndex];
    seen.Bred = facts.BestFitness.size();
    seen.FirstSuccess = facts.FirstSuccessGeneration;
    seen.Solution = SymbolsOf(facts.FirstSuccessChromosome, NUM_ADDRESS_BITS);
    return Course::GoOn;
  };
  const ExperimentObserver observer{.Listener = &runs, .RunEnds = collect};
  const std::optional<int> count =
      RunUnattended(Settings{}, ACCOUNT_SEED, WidestInstructionSet(), observer);
  ASSERT_TRUE(count.has_value());
  EXPECT_EQ(*count, expectedCount);

  int succeeded = 0;
  int firstSuccessfulRun = -1;
  for (int run = 0; run < NUM_RUNS; ++run) {
    EXPECT_EQ(runs[run].Bred, static_cast<std::size_t>(NUM_GENERATIONS)) << "run " << run;
    if (runs[run].FirstSuccess == NO_SUCCESS) continue;
    ++succeeded;
    if (firstSuccessfulRun < 0) firstSuccessfulRun = run;
  }
  EXPECT_EQ(succeeded, expectedCount);
  ASSERT_EQ(firstSuccessfulRun, prompt.Run);
  EXPECT_EQ(runs[firstSuccessfulRun].FirstSuccess, prompt.Generation);
  EXPECT_EQ(runs[firstSuccessfulRun].Solution, solution);
}

}  // namespace
}  // namespace mux11::test
