// The console dialogue, byte for byte: the file-name prompt, progress lines,
// messages and the continue prompt.
#include "report/console.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/memory_console.h"
#include "support/texts.h"

namespace mux11 {
namespace {

using test::MemoryConsole;

TEST(AskFileNameTest, PromptsWithoutLineBreakAndReadsOneWord) {
  MemoryConsole console("  \n  results.txt\ny\n");
  std::string name;
  ASSERT_TRUE(AskFileName(console.View, name));
  EXPECT_EQ(name, "results.txt");
  EXPECT_EQ(console.Out.str(), test::FILE_NAME_PROMPT);
  EXPECT_EQ(console.Err.str(), "");
}

// What follows the word on its line stays in the input for the continue
// prompt.
TEST(AskFileNameTest, RestOfTheLineStaysUnread) {
  MemoryConsole console("first.txt second.txt\nmore\n");
  std::string name;
  ASSERT_TRUE(AskFileName(console.View, name));
  EXPECT_EQ(name, "first.txt");
  EXPECT_EQ(console.Unread(), " second.txt\nmore\n");
}

TEST(AskFileNameTest, LongNameIsKeptWhole) {
  const std::string typed(150, 'q');
  MemoryConsole console(typed + "\n");
  std::string name;
  ASSERT_TRUE(AskFileName(console.View, name));
  EXPECT_EQ(name, typed);
}

TEST(AskFileNameTest, InputEndingFirstIsNoName) {
  for (const char* typed : {"", "   \n\n  "}) {
    MemoryConsole console(typed);
    std::string name;
    EXPECT_FALSE(AskFileName(console.View, name)) << '"' << typed << '"';
    EXPECT_EQ(console.Out.str(), test::FILE_NAME_PROMPT);
  }
}

// The answer is the first character typed after the file name's word, even
// on the file name's own line.
TEST(AskFileNameTest, AnswerOnTheNameLineReachesTheContinuePrompt) {
  MemoryConsole console("out.txt no\n");
  std::string name;
  ASSERT_TRUE(AskFileName(console.View, name));
  EXPECT_EQ(AskToContinue(console.View), Answer::Stop);
}

TEST(ConsoleMessageTest, OpenFailureNamesTheFile) {
  MemoryConsole console;
  ReportOpenFailure(console.View, "/no/such/folder/results.txt");
  EXPECT_EQ(console.Out.str(), test::OpenFailureMessage("/no/such/folder/results.txt"));
}

// The two failures that are the program's own go to the error stream, each
// a whole line.
TEST(ConsoleMessageTest, WriteFailureNamesTheFileAndTheReason) {
  MemoryConsole console;
  ReportWriteFailure(console.View, "results.txt", ENOSPC);
  EXPECT_EQ(console.Err.str(), test::WriteFailureMessage("results.txt", ENOSPC));
  EXPECT_EQ(console.Out.str(), "");
}

// Said at the end, on the error stream: the name, the reason of the failed
// open, and that the account is in no file.
TEST(ConsoleMessageTest, UnopenedFileNamesTheFileAndTheReason) {
  MemoryConsole console;
  ReportUnopenedFile(console.View, "no/such/results.txt", ENOENT);
  EXPECT_EQ(console.Err.str(), "mux11: cannot open no/such/results.txt for appending: " +
                                   std::string(std::strerror(ENOENT)) +
                                   "; the account of this execution is in no file\n");
  EXPECT_EQ(console.Out.str(), "");
}

// The same words as for --help and --version into a full disk.
TEST(ConsoleMessageTest, StandardOutputFailureNamesTheReason) {
  MemoryConsole console;
  ReportStandardOutputFailure(console.View, EPIPE);
  EXPECT_EQ(console.Err.str(),
            "mux11: cannot write to standard output: " + std::string(std::strerror(EPIPE)) + "\n");
  EXPECT_EQ(console.Out.str(), "");
}

TEST(ConsoleMessageTest, StateOutOfMemoryGoesToTheErrorStream) {
  MemoryConsole console;
  ReportStateOutOfMemory(console.View);
  EXPECT_EQ(console.Err.str(), test::STATE_OUT_OF_MEMORY_MESSAGE);
  EXPECT_EQ(console.Out.str(), "");
}

TEST(ConsoleOutputTest, WrittenConsoleFlushesWithoutError) {
  MemoryConsole console;
  AnnounceRun(console.View, 0);
  EXPECT_TRUE(FlushConsole(console.View));
  EXPECT_EQ(console.View.OutError, 0);
  EXPECT_EQ(console.Out.str(), test::RunLine(0));
}

// A console whose output cannot be written: the texts go on without a
// complaint, the first failure's reason is kept, and the flush at the end
// reports it. Line by line the first line fails; in blocks, the line that
// fills the first block, or else the flush at the end.
TEST(ConsoleOutputTest, FullDeviceKeepsTheFirstReason) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  for (const bool flushEveryLine : {true, false}) {
    std::ofstream full("/dev/full");
    ASSERT_TRUE(full.is_open());
    std::istringstream in;
    std::ostringstream err;
    Console console{in, full, err, flushEveryLine};
    AnnounceRun(console, 0);
    if (flushEveryLine) {
      EXPECT_EQ(console.OutError, ENOSPC);
    }
    for (int g = 0; g < 400; ++g) AnnounceGeneration(console, g);
    ReportOpenFailure(console, "results.txt");
    EXPECT_FALSE(FlushConsole(console)) << "flushed every line: " << flushEveryLine;
    EXPECT_EQ(console.OutError, ENOSPC) << "flushed every line: " << flushEveryLine;
    EXPECT_EQ(err.str(), "") << "the driver tells it, once the execution has ended";
  }
}

struct ProgressRow {
  bool Run;
  int Index;
};

void PrintTo(const ProgressRow& row, std::ostream* os) {
  *os << (row.Run ? "run " : "generation ") << row.Index;
}

class ProgressLineTest : public ::testing::TestWithParam<ProgressRow> {};

// The letter N is part of the text; the number follows it.
TEST_P(ProgressLineTest, LetterNThenTheNumber) {
  for (bool flushEveryLine : {true, false}) {
    MemoryConsole console("", flushEveryLine);
    if (GetParam().Run) {
      AnnounceRun(console.View, GetParam().Index);
    } else {
      AnnounceGeneration(console.View, GetParam().Index);
    }
    console.Out.flush();
    EXPECT_EQ(console.Out.str(), GetParam().Run ? test::RunLine(GetParam().Index)
                                                : test::GenerationLine(GetParam().Index))
        << (flushEveryLine ? "flushed every line" : "flushed in blocks");
  }
}

INSTANTIATE_TEST_SUITE_P(Lines, ProgressLineTest,
                         ::testing::Values(ProgressRow{true, 0}, ProgressRow{true, 99},
                                           ProgressRow{false, 0}, ProgressRow{false, 399}));

class OutOfMemoryTest : public ::testing::TestWithParam<HeapBlock> {};

TEST_P(OutOfMemoryTest, NamesTheBlockWithoutLineBreak) {
  MemoryConsole console;
  ReportOutOfMemory(console.View, GetParam());
  EXPECT_EQ(console.Out.str(), test::OutOfMemoryMessage(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Blocks, OutOfMemoryTest,
                         ::testing::Values(HeapBlock::NumMinTerminaisCrom,
                                           HeapBlock::NumMinTerminaisGene, HeapBlock::CasosFitness,
                                           HeapBlock::Respostas),
                         [](const ::testing::TestParamInfo<HeapBlock>& info) {
                           return std::string(NameOf(info.param));
                         });

struct Reply {
  const char* Typed;
  Answer Expected;
  const char* LeftUnread;  // only the one character is taken
};

void PrintTo(const Reply& reply, std::ostream* os) {
  *os << ::testing::PrintToString(reply.Typed);
}

class AskToContinueTest : public ::testing::TestWithParam<Reply> {};

// Only n or N stops; blanks and line breaks before the answer are skipped,
// and the end of the input goes on.
TEST_P(AskToContinueTest, OnlyNStops) {
  MemoryConsole console(GetParam().Typed);
  EXPECT_EQ(AskToContinue(console.View), GetParam().Expected);
  EXPECT_EQ(console.Out.str(), test::CONTINUE_PROMPT);
  EXPECT_EQ(console.Unread(), GetParam().LeftUnread);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AskToContinueTest,
    ::testing::Values(Reply{"n\n", Answer::Stop, "\n"}, Reply{"no\n", Answer::Stop, "o\n"},
                      Reply{"N\n", Answer::Stop, "\n"}, Reply{"No\n", Answer::Stop, "o\n"},
                      Reply{" \n\t n", Answer::Stop, ""}, Reply{"y\n", Answer::GoOn, "\n"},
                      Reply{"yes\n", Answer::GoOn, "es\n"}, Reply{"Y\n", Answer::GoOn, "\n"},
                      Reply{"x\n", Answer::GoOn, "\n"}, Reply{"0\n", Answer::GoOn, "\n"},
                      Reply{"yn\n", Answer::GoOn, "n\n"}, Reply{"", Answer::GoOn, ""},
                      Reply{"  \n", Answer::GoOn, ""}));

}  // namespace
}  // namespace mux11
