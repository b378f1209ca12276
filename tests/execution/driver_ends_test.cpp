// The ends of an execution other than its completion: a refused heap block,
// state that cannot be allocated, a results file that cannot be opened, and
// console input that ends before a file name.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "core/constants.h"
#include "core/heap_blocks.h"
#include "driver/exit_status.h"
#include "driver/experiment.h"
#include "execution/transcripts.h"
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

// A results file in a folder that does not exist: the failure is reported
// at start and at every new population, and otherwise the console is the
// committed one, the whole execution through (this seed re-creates no
// population, so a new population is the start of a run).
TEST(UnopenableFileTest, ReportedAtStartAndAtEveryNewPopulation) {
  TempDir dir;
  const std::string name = dir.File("absent/out.txt");
  const Transcript transcript =
      RunOnConsole(AccountSettings(WidestInstructionSet()), name + "\ny\n");
  EXPECT_EQ(transcript.Status, EXIT_COMPLETED);
  EXPECT_EQ(transcript.Err, "");
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent")));

  const std::string failure = OpenFailureMessage(name);
  std::string expected = AccountConsole();
  ASSERT_EQ(expected.rfind(FILE_NAME_PROMPT, 0), 0u);
  expected.insert(FILE_NAME_PROMPT.size(), failure);
  for (int run = 0; run < NUM_RUNS; ++run) {
    const std::string line = RunLine(run);
    const std::size_t at = expected.find(line);
    ASSERT_NE(at, std::string::npos) << line;
    expected.insert(at + line.size(), failure);
  }
  EXPECT_EQ(FirstDifference(transcript.Out, expected), "");
}

}  // namespace
}  // namespace mux11::test
