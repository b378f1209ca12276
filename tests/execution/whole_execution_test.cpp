// A whole execution from seed 20261213, compared byte for byte with the
// committed console transcript and results file. Every kernel must give the
// same account: the baseline one for draws and evaluation, and the widest
// this processor runs.
//
// After an intended change of behaviour, regenerate the two files with
//   MUX11_UPDATE_FIXTURES=1 ctest --test-dir build -R WholeExecution
// and read the difference through before committing it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "command_line/exit_status.h"
#include "core/kernels.h"
#include "driver/experiment.h"
#include "execution/transcripts.h"
#include "support/files.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

enum class Kernels { Baseline, Widest };

void PrintTo(Kernels kernels, std::ostream* os) {
  *os << (kernels == Kernels::Baseline ? "baseline kernels" : "widest kernels");
}

InstructionSet SetOf(Kernels kernels) {
  return kernels == Kernels::Baseline ? InstructionSet::Baseline : WidestInstructionSet();
}

class WholeExecutionTest : public ::testing::TestWithParam<Kernels> {};

TEST_P(WholeExecutionTest, MatchesTheCommittedAccount) {
  const InstructionSet kernels = SetOf(GetParam());
  if (GetParam() == Kernels::Widest && kernels == InstructionSet::Baseline) {
    GTEST_SKIP() << "this processor runs no wider kernel than the baseline";
  }
  TempDir dir;
  const std::string name = dir.File("out.txt");
  const Transcript transcript = RunOnConsole(AccountSettings(kernels), name + "\ny\n");
  const std::string results = ReadFileBytes(name);
  EXPECT_EQ(transcript.Status, EXIT_COMPLETED);
  EXPECT_EQ(transcript.Err, "");
  EXPECT_EQ(transcript.Unread, "\n");

  if (UpdatingFixtures() && GetParam() == Kernels::Baseline) {
    UpdateAccount(transcript.Out, results);
  }
  const std::string console = AccountConsole();
  const std::string account = AccountResults();
  ASSERT_FALSE(console.empty());
  ASSERT_FALSE(account.empty());
  EXPECT_EQ(FirstDifference(transcript.Out, console), "") << "console, " << NameOf(kernels);
  EXPECT_EQ(FirstDifference(results, account), "") << "results file, " << NameOf(kernels);
}

INSTANTIATE_TEST_SUITE_P(Kernels, WholeExecutionTest,
                         ::testing::Values(Kernels::Baseline, Kernels::Widest),
                         [](const ::testing::TestParamInfo<Kernels>& info) {
                           return std::string(info.param == Kernels::Baseline ? "Baseline"
                                                                              : "Widest");
                         });

// The account up to the end of its first-solution report; empty when it
// has none.
std::string ThroughTheReport(const std::string& results) {
  const std::size_t report = results.find("\n" + std::string(REPORT_CASES_TITLE) + "\n");
  if (report == std::string::npos) return "";
  std::size_t end = report + 1;
  for (int line = 0; line < REPORT_LINES; ++line) {
    end = results.find('\n', end);
    if (end == std::string::npos) return "";
    ++end;
  }
  return results.substr(0, end);
}

// Declining at the prompt ends the execution there: the console ends with
// the prompt and the results file with the first-solution report, both
// exactly as far as the completed execution had got at that point.
TEST(WholeExecutionStopTest, AnswerNoStopsRightAfterTheReport) {
  TempDir dir;
  const std::string name = dir.File("out.txt");
  const Transcript transcript =
      RunOnConsole(AccountSettings(WidestInstructionSet()), name + "\nn\n");
  EXPECT_EQ(transcript.Status, EXIT_STOPPED);
  EXPECT_EQ(transcript.Err, "");
  EXPECT_EQ(transcript.Unread, "\n");

  const std::string console = AccountConsole();
  const std::size_t prompt = console.find(CONTINUE_PROMPT);
  ASSERT_NE(prompt, std::string::npos) << "the account has a continue prompt";
  EXPECT_EQ(FirstDifference(transcript.Out, console.substr(0, prompt + CONTINUE_PROMPT.size())),
            "");

  const std::string expectedResults = ThroughTheReport(AccountResults());
  ASSERT_FALSE(expectedResults.empty()) << "the account has a first-solution report";
  EXPECT_EQ(FirstDifference(ReadFileBytes(name), expectedResults), "");
}

}  // namespace
}  // namespace mux11::test
