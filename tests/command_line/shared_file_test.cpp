// Two executions appending to one results file at the same time: every
// block of each (header, first-solution report, success rate) lands whole
// and in one piece, whatever the order the blocks of the two take. That each
// block is one write is shown by the results file's own tests; this shows
// what it gives two programs sharing a file.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/files.h"
#include "support/run_program.h"
#include "support/texts.h"

namespace mux11 {
namespace {

// The account of the committed seed: its header, its report, its success
// rate, as three blocks.
struct AccountBlocks {
  std::string Header;
  std::string Report;
  std::string Rate;
};

AccountBlocks CommittedBlocks() {
  const std::string account =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  const std::size_t report = test::HEADER.size();
  const std::size_t rate = account.find(test::SUCCESS_RATE_PREFIX);
  if (account.rfind(test::HEADER, 0) != 0 || rate == std::string::npos) return {};
  return {account.substr(0, report), account.substr(report, rate - report), account.substr(rate)};
}

TEST(SharedResultsFile, TwoExecutionsAtOnceNeverMixInsideABlock) {
  const AccountBlocks blocks = CommittedBlocks();
  ASSERT_FALSE(blocks.Report.empty());
  const test::TempDir folder;
  const std::string file = folder.File("shared.txt");
  // The same seed twice: the two write the same blocks at nearly the same
  // moments, the likeliest way for them to collide.
  test::StartedProgram first =
      test::StartProgram(MUX11_PROGRAM, {"--seed", "20261213"}, file + "\n");
  test::StartedProgram second =
      test::StartProgram(MUX11_PROGRAM, {"--seed", "20261213"}, file + "\n");
  EXPECT_EQ(test::FinishProgram(first).Status, 0);
  EXPECT_EQ(test::FinishProgram(second).Status, 0);

  // The file must read as the blocks one after another; each execution
  // writes its header, then its report, then its rate, so at every point
  // there are at least as many headers as reports, and reports as rates.
  const std::string shared = test::ReadFileBytes(file);
  std::string_view rest = shared;
  int headers = 0;
  int reports = 0;
  int rates = 0;
  while (!rest.empty()) {
    if (rest.starts_with(blocks.Header)) {
      ++headers;
      rest.remove_prefix(blocks.Header.size());
    } else if (rest.starts_with(blocks.Report)) {
      ++reports;
      rest.remove_prefix(blocks.Report.size());
    } else if (rest.starts_with(blocks.Rate)) {
      ++rates;
      rest.remove_prefix(blocks.Rate.size());
    } else {
      FAIL() << "no whole block at byte " << shared.size() - rest.size() << ": \""
             << rest.substr(0, rest.find('\n')) << "\"";
    }
    ASSERT_TRUE(headers >= reports && reports >= rates)
        << "a block before its execution's header or report";
  }
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(rates, 2);
}

}  // namespace
}  // namespace mux11
