// Writes that fail in the middle of an execution: the results file's reader
// going away before the first-solution report, and a console whose output
// cannot be written at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "command_line/exit_status.h"
#include "core/heap_blocks.h"
#include "driver/experiment.h"
#include "execution/transcripts.h"
#include "support/files.h"
#include "support/memory_console.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

// Seed 14 finds its first perfect individual in generation 127 of run 0, and
// re-creates no population before it: the results file is opened once at
// the start and once for run 0's population, and written next by the report.
constexpr std::uint32_t EARLY_SOLUTION_SEED = 14;
constexpr int EARLY_SOLUTION_GENERATION = 127;

// The reading end of a pipe that is the results file. It takes what has been
// written when the first heap block is requested (the header has been
// written by then, the report not yet) and goes away.
struct LeavingReader {
  int Descriptor = -1;
  std::string Read;
};

std::byte* ObtainAfterTheReaderLeft(void* context, MemoryUse use, std::size_t bytes) noexcept {
  auto& reader = *static_cast<LeavingReader*>(context);
  if (use != MemoryUse::StateRecords && reader.Descriptor >= 0) {
    char buffer[4096];
    ssize_t got = 0;
    while ((got = ::read(reader.Descriptor, buffer, sizeof buffer)) > 0) {
      reader.Read.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(reader.Descriptor);
    reader.Descriptor = -1;
  }
  const MemorySource system = SystemMemory();
  return system.Obtain(system.Context, use, bytes);
}

void ReleaseToTheSystem(void*, MemoryUse use, std::byte* memory) noexcept {
  const MemorySource system = SystemMemory();
  system.Release(system.Context, use, memory);
}

// SIGPIPE ignored while it lives, as the program's main ignores it: a write
// into a pipe without a reader then fails with EPIPE instead of ending the
// process.
struct BrokenPipesFail {
  BrokenPipesFail() : Previous(std::signal(SIGPIPE, SIG_IGN)) {}
  ~BrokenPipesFail() { std::signal(SIGPIPE, Previous); }
  BrokenPipesFail(const BrokenPipesFail&) = delete;
  BrokenPipesFail& operator=(const BrokenPipesFail&) = delete;
  void (*Previous)(int);
};

// The report cannot be written: the execution stops right there, before the
// question, with the file's name and the reason on the error stream and
// status 3; the file got what was written before, the header, whole.
TEST(FailedReportTest, StopsWhereTheWriteFailed) {
  TempDir dir;
  const std::string name = dir.File("results.fifo");
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0) << std::strerror(errno);
  LeavingReader reader;
  // Opened first and without waiting, so the program's own opening finds a
  // reader and does not wait either.
  reader.Descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader.Descriptor, 0) << std::strerror(errno);
  const MemorySource memory{ObtainAfterTheReaderLeft, ReleaseToTheSystem, &reader};

  ExperimentSettings settings = AccountSettings(InstructionSet::Baseline);
  settings.Seed = EARLY_SOLUTION_SEED;
  const BrokenPipesFail brokenPipesFail;
  const Transcript transcript = RunOnConsole(settings, name + "\ny\n", memory);

  EXPECT_EQ(transcript.Status, EXIT_WRITE_FAILED);
  EXPECT_EQ(transcript.Err, WriteFailureMessage(name, EPIPE));
  std::string console = std::string(FILE_NAME_PROMPT) + RunLine(0);
  for (int g = 0; g <= EARLY_SOLUTION_GENERATION; ++g) console += GenerationLine(g);
  EXPECT_EQ(FirstDifference(transcript.Out, console), "") << "no question after the report";
  EXPECT_EQ(transcript.Unread, "\ny\n");
  EXPECT_EQ(reader.Read, HEADER);
}

// How an execution whose standard output cannot be written ends.
struct LostConsole {
  const char* Shows;
  bool FileOpens;
  const char* Answer;  // typed at the prompt
  int Status;
  bool ResultsWhole;  // the results file is the committed account
};

void PrintTo(const LostConsole& row, std::ostream* os) {
  *os << row.Shows;
}

class LostConsoleTest : public ::testing::TestWithParam<LostConsole> {};

// The experiment runs on without its console; at the end the error stream
// names standard output and the reason. Only an execution that would have
// been a success turns into status 4: a stop or an incomplete results file
// keeps its own status, with the lost console told after its message.
TEST_P(LostConsoleTest, RunsOnAndTellsAtTheEnd) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  const LostConsole& row = GetParam();
  TempDir dir;
  const std::string name = dir.File(row.FileOpens ? "out.txt" : "absent/out.txt");
  MemoryConsole memory(name + "\n" + row.Answer + "\n");
  std::ofstream full("/dev/full");
  ASSERT_TRUE(full.is_open());
  Console console{memory.In, full, memory.Err, false};
  const int status =
      RunExperiment(AccountSettings(WidestInstructionSet()), console, SystemMemory());

  EXPECT_EQ(status, row.Status);
  std::string err =
      "mux11: cannot write to standard output: " + std::string(std::strerror(ENOSPC)) + "\n";
  if (!row.FileOpens) {
    err = "mux11: cannot open " + name + " for appending: " + std::strerror(ENOENT) +
          "; the account of this execution is in no file\n" + err;
  }
  EXPECT_EQ(memory.Err.str(), err);
  if (row.ResultsWhole) {
    EXPECT_EQ(FirstDifference(ReadFileBytes(name), AccountResults()), "");
  }
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Ends, LostConsoleTest, ::testing::Values(
    LostConsole{"Completed", true, "y", EXIT_STDOUT_FAILED, true},
    LostConsole{"FileUnopened", false, "y", EXIT_WRITE_FAILED, false},
    LostConsole{"StoppedAtThePrompt", true, "n", EXIT_STOPPED, false}),
    [](const ::testing::TestParamInfo<LostConsole>& info) { return std::string(info.param.Shows); });
// clang-format on

}  // namespace
}  // namespace mux11::test
