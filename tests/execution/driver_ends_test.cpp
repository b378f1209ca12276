// The ends of an execution other than its completion: a refused heap block,
// state that cannot be allocated, a results file that cannot be opened (its
// runs go on, its end is no success), and console input that ends before a
// file name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>

#include "command_line/exit_status.h"
#include "core/heap_blocks.h"
#include "driver/experiment.h"
#include "execution/transcripts.h"
#include "support/default_experiment.h"
#include "support/files.h"
#include "support/memory_sources.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

// One block refused; its name in test listings.
struct Refusal {
  HeapBlock Block;
};

void PrintTo(const Refusal& refusal, std::ostream* os) {
  *os << NameOf(refusal.Block);
}

class RefusedBlockTest : public ::testing::TestWithParam<Refusal> {};

// Every block is first requested in generation 0 of run 0 (this seed's first
// population has valid individuals): the message, with no line break, is the
// last output, the status is 1, and the results file keeps what was written
// up to then, the header.
TEST_P(RefusedBlockTest, StopsWithTheBlocksMessage) {
  const HeapBlock block = GetParam().Block;
  TempDir dir;
  const std::string name = dir.File("out.txt");
  RefusingMemory refusing{UseOf(block)};
  const MemorySource memory = RefusingSource(refusing);
  const Transcript transcript =
      RunOnConsole(AccountSettings(InstructionSet::Baseline), name + "\ny\n", memory);
  EXPECT_EQ(transcript.Status, EXIT_STOPPED);
  EXPECT_EQ(transcript.Out, std::string(FILE_NAME_PROMPT) + RunLine(0) + GenerationLine(0) +
                                std::string(OutOfMemoryMessage(block)));
  EXPECT_EQ(transcript.Err, "");
  EXPECT_EQ(ReadFileBytes(name), HEADER);
  EXPECT_EQ(transcript.Unread, "\ny\n");
}

INSTANTIATE_TEST_SUITE_P(Blocks, RefusedBlockTest,
                         ::testing::Values(Refusal{HeapBlock::NumMinTerminaisCrom},
                                           Refusal{HeapBlock::NumMinTerminaisGene},
                                           Refusal{HeapBlock::CasosFitness},
                                           Refusal{HeapBlock::Respostas}),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                           return std::string(NameOf(info.param.Block));
                         });

// Memory for the execution's own records refused: a message on the error
// stream and status 1, not an abort.
TEST(StateRecordsTest, RefusedStateStopsWithAMessage) {
  TempDir dir;
  const std::string name = dir.File("out.txt");
  RefusingMemory refusing{MemoryUse::StateRecords};
  const MemorySource memory = RefusingSource(refusing);
  const Transcript transcript =
      RunOnConsole(AccountSettings(InstructionSet::Baseline), name + "\ny\n", memory);
  EXPECT_EQ(transcript.Status, EXIT_STOPPED);
  EXPECT_NE(transcript.Err, "");
  EXPECT_EQ(transcript.Out.find(RunLine(0)), std::string::npos) << "no run started";
}

// Input that ends before a word: the prompt, a message, status 2, and no
// file made in the working folder.
TEST(FileNameTest, InputEndingBeforeTheNameRunsNothing) {
  for (const std::string typed : {"", "  \n\t"}) {
    TempDir dir;
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    const Transcript transcript = RunOnConsole(AccountSettings(InstructionSet::Baseline), typed);
    std::filesystem::current_path(here);
    EXPECT_EQ(transcript.Status, EXIT_USAGE) << '"' << typed << '"';
    EXPECT_EQ(transcript.Out, FILE_NAME_PROMPT) << '"' << typed << '"';
    EXPECT_NE(transcript.Err, "") << '"' << typed << '"';
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << '"' << typed << '"';
  }
}

// "mux11: cannot open NAME for appending: REASON; ...": the error stream's
// last word on a results file that could not be opened.
std::string UnopenedFileLine(const std::string& name, int error) {
  return "mux11: cannot open " + name + " for appending: " + std::strerror(error) +
         "; the account of this execution is in no file\n";
}

// The committed console with the open failure reported after the prompt and
// after every run's line (this seed re-creates no population, so a new
// population is the start of a run).
std::string ConsoleWithOpenFailures(const std::string& name) {
  const std::string failure = OpenFailureMessage(name);
  std::string expected = AccountConsole();
  if (expected.rfind(FILE_NAME_PROMPT, 0) != 0) return "";
  expected.insert(FILE_NAME_PROMPT.size(), failure);
  for (int run = 0; run < NUM_RUNS; ++run) {
    const std::string line = RunLine(run);
    const std::size_t at = expected.find(line);
    if (at == std::string::npos) return "";
    expected.insert(at + line.size(), failure);
  }
  return expected;
}

// A results file that cannot be opened, and the reason the system gives.
struct Unopenable {
  const char* Shows;
  const char* Typed;  // relative to the test's folder, which is the working folder
  int Reason;
  bool NeedsPermissions;  // only a user other than root is refused
};

void PrintTo(const Unopenable& row, std::ostream* os) {
  *os << row.Shows;
}

class UnopenableFileTest : public ::testing::TestWithParam<Unopenable> {};

// The runs go on as before, the failure on the console at the start and at
// every new population; at the end the error stream names the file and the
// reason, and the status says the account is incomplete: it is in no file.
TEST_P(UnopenableFileTest, RunsOnAndEndsIncomplete) {
  const Unopenable& row = GetParam();
  if (row.NeedsPermissions && geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  TempDir dir;
  std::filesystem::create_directory(dir.Path() / "read-only");
  std::filesystem::permissions(dir.Path() / "read-only", std::filesystem::perms::owner_read |
                                                             std::filesystem::perms::owner_exec);
  const auto here = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  const Transcript transcript =
      RunOnConsole(AccountSettings(WidestInstructionSet()), std::string(row.Typed) + "\ny\n");
  std::filesystem::current_path(here);

  EXPECT_EQ(transcript.Status, EXIT_WRITE_FAILED);
  EXPECT_EQ(transcript.Err, UnopenedFileLine(row.Typed, row.Reason));
  EXPECT_EQ(FirstDifference(transcript.Out, ConsoleWithOpenFailures(row.Typed)), "");
  EXPECT_EQ(transcript.Unread, "\n");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "absent"));
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "~"));
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path() / "read-only"));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Files, UnopenableFileTest, ::testing::Values(
    Unopenable{"MissingFolder", "absent/out.txt", ENOENT, false},
    Unopenable{"AFolder", "read-only", EISDIR, false},
    Unopenable{"HomeTildeTypedLiterally", "~/out.txt", ENOENT, false},
    Unopenable{"ReadOnlyFolder", "read-only/out.txt", EACCES, true}),
    [](const ::testing::TestParamInfo<Unopenable>& info) { return std::string(info.param.Shows); });
// clang-format on

// Stopped at the prompt, the execution keeps the status of the stop, and the
// error stream still says the file could not be opened.
TEST(UnopenableFileStopTest, StopAtThePromptKeepsStatusOne) {
  TempDir dir;
  const std::string name = dir.File("absent/out.txt");
  const Transcript transcript =
      RunOnConsole(AccountSettings(WidestInstructionSet()), name + "\nn\n");
  EXPECT_EQ(transcript.Status, EXIT_STOPPED);
  EXPECT_EQ(transcript.Err, UnopenedFileLine(name, ENOENT));
  EXPECT_TRUE(transcript.Out.ends_with(CONTINUE_PROMPT));
}

}  // namespace
}  // namespace mux11::test
