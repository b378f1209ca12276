// The console dialogue, byte for byte: the file-name prompt, progress lines,
// messages and the continue prompt.
#include "report/console.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_support.h"

namespace mux11 {
namespace {

using testing::TempDir;
using testing::TestExperiment;

TEST(FileNameTest, PromptsWithoutLineBreakAndReadsOneWord) {
  // The leading blanks and the empty line are skipped before the word, and the prompt is printed
  // without a line break; the "y" line after the name is left in the input and not checked.
  TestExperiment ex("  \n  results.txt\ny\n");
  ASSERT_TRUE(AskFileName(*ex));
  EXPECT_EQ(ex.Out.str(), "Enter file name: ");
  EXPECT_EQ(ex->FileName, "results.txt");
  EXPECT_EQ(ex.Err.str(), "");
}

// Whatever follows the word on its line stays in the input for the continue
// prompt.
TEST(FileNameTest, RestOfTheLineStaysUnread) {
  // The rest is read back with getline and still starts with the blank, so the reading stops right
  // after the word's last character.
  TestExperiment ex("first.txt second.txt\n");
  ASSERT_TRUE(AskFileName(*ex));
  EXPECT_EQ(ex->FileName, "first.txt");
  std::string rest;
  std::getline(ex.In, rest);
  EXPECT_EQ(rest, " second.txt");
}

TEST(FileNameTest, LongNameIsKeptWhole) {
  // A name of 150 characters must come back whole, not cut short.
  const std::string name(150, 'q');
  TestExperiment ex(name + "\n");
  ASSERT_TRUE(AskFileName(*ex));
  EXPECT_EQ(ex->FileName, name);
}

TEST(FileNameTest, EndOfInputIsReportedOnTheErrorStream) {
  // Two inputs run out before any word: an empty one, and one of only blanks and line breaks. For
  // both, the prompt is still printed, false is returned, and something goes to the error stream;
  // the exact text is not pinned here.
  for (const char* input : {"", "   \n\n  "}) {
    TestExperiment ex(input);
    EXPECT_FALSE(AskFileName(*ex));
    EXPECT_EQ(ex.Out.str(), "Enter file name: ");
    EXPECT_NE(ex.Err.str(), "");
  }
}

// A name typed with an answer after it on the same line: the answer is the
// first character after the word.
TEST(FileNameTest, AnswerOnTheFileNameLineIsTakenByTheContinuePrompt) {
  // After the name, the continue prompt skips the blank and takes "n", so it stops; its printed
  // prompt is not checked here.
  TestExperiment ex("out.txt n\n");
  ASSERT_TRUE(AskFileName(*ex));
  EXPECT_EQ(ex->FileName, "out.txt");
  EXPECT_EQ(AskToContinue(*ex), Answer::Stop);
}

TEST(ResultsFileOpeningTest, FailureIsReportedWithTheName) {
  TempDir dir;
  TestExperiment ex;
  // The folder "absent" does not exist inside the temporary one, so opening for appending fails.
  // The message goes to standard output, not to the error stream.
  ex->FileName = dir.File("absent/results.txt");
  OpenResultsFile(*ex);
  EXPECT_EQ(ex.Out.str(), "Unable to open " + ex->FileName + " for appending.\n");
  EXPECT_FALSE(ex->ResultsFile.is_open());
}

TEST(ResultsFileOpeningTest, SuccessIsSilent) {
  TempDir dir;
  TestExperiment ex;
  ex->FileName = dir.File("results.txt");
  OpenResultsFile(*ex);
  EXPECT_EQ(ex.Out.str(), "");
  EXPECT_TRUE(ex->ResultsFile.is_open());
  // Opening for appending creates the file when it is missing.
  EXPECT_TRUE(std::filesystem::exists(ex->FileName));
}

// Run picks AnnounceRun or AnnounceGeneration, Index is passed to it, and Text is the whole
// expected output.
struct Progress {
  bool Run;
  int Index;
  const char* Text;
};

// Lets gtest name a failing case by its expected line.
void PrintTo(const Progress& progress, std::ostream* os) {
  *os << progress.Text;
}

class ProgressLineTest : public ::testing::TestWithParam<Progress> {};

TEST_P(ProgressLineTest, LetterNThenTheNumber) {
  TestExperiment ex;
  if (GetParam().Run) {
    AnnounceRun(*ex, GetParam().Index);
  } else {
    AnnounceGeneration(*ex, GetParam().Index);
  }
  EXPECT_EQ(ex.Out.str(), GetParam().Text);
}

// Each kind is tried at 0 and at a high index.
INSTANTIATE_TEST_SUITE_P(Lines, ProgressLineTest,
                         ::testing::Values(Progress{true, 0, "Run N: 0\n"},
                                           Progress{true, 99, "Run N: 99\n"},
                                           Progress{false, 0, "Generation N: 0\n"},
                                           Progress{false, 399, "Generation N: 399\n"}));

struct OutOfMemory {
  HeapBlock Block;
  const char* Message;
};

void PrintTo(const OutOfMemory& refused, std::ostream* os) {
  *os << refused.Message;
}

class OutOfMemoryMessageTest : public ::testing::TestWithParam<OutOfMemory> {};

// Unlike the progress lines, these messages end without a line break.
TEST_P(OutOfMemoryMessageTest, NamesTheBlockWithoutLineBreak) {
  TestExperiment ex;
  ReportOutOfMemory(*ex, GetParam().Block);
  EXPECT_EQ(ex.Out.str(), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, OutOfMemoryMessageTest,
    ::testing::Values(
        OutOfMemory{HeapBlock::NumMinTerminaisCrom, "Error! No memory for pNumMinTerminaisCrom!!"},
        OutOfMemory{HeapBlock::NumMinTerminaisGene, "Error! No memory for pNumMinTerminaisGene!!"},
        OutOfMemory{HeapBlock::CasosFitness, "Error! No memory for pCasosFitness!!"},
        OutOfMemory{HeapBlock::Respostas, "Error! No memory for pRespostas!!"}));

// Three lines, the last left open after "Y or N? - ".
constexpr char CONTINUE_PROMPT[] =
    "A solution has been found!\nDo you want to continue to see the success rate?\nY or N? - ";

// LeftUnread is what must remain in the input after the answer is taken.
struct Reply {
  const char* Typed;
  Answer Expected;
  const char* LeftUnread;
};

void PrintTo(const Reply& reply, std::ostream* os) {
  *os << ::testing::PrintToString(reply.Typed);
}

class ContinuePromptTest : public ::testing::TestWithParam<Reply> {};

// Only the first non-blank character counts, and only n or N stops; the end
// of the input goes on.
TEST_P(ContinuePromptTest, OnlyNStops) {
  TestExperiment ex(GetParam().Typed);
  EXPECT_EQ(AskToContinue(*ex), GetParam().Expected) << '"' << GetParam().Typed << '"';
  EXPECT_EQ(ex.Out.str(), CONTINUE_PROMPT);
  // Reading may have reached the end of the input and set the stream's flags; without clear() the
  // next getline would read nothing.
  ex.In.clear();
  std::string rest;
  // Reads everything left, line breaks included, up to the end of the input.
  std::getline(ex.In, rest, '\0');
  EXPECT_EQ(rest, GetParam().LeftUnread);
}

// Only one character is taken: "no" leaves "o\n" and "yn" leaves "n\n". Blanks, tabs and line
// breaks before it are skipped, as in " \n\t n". An input with no answer at all, empty or only
// blanks, goes on.
INSTANTIATE_TEST_SUITE_P(
    Answers, ContinuePromptTest,
    ::testing::Values(Reply{"n\n", Answer::Stop, "\n"}, Reply{"no\n", Answer::Stop, "o\n"},
                      Reply{"N\n", Answer::Stop, "\n"}, Reply{"No\n", Answer::Stop, "o\n"},
                      Reply{" \n\t n", Answer::Stop, ""}, Reply{"y\n", Answer::GoOn, "\n"},
                      Reply{"yes\n", Answer::GoOn, "es\n"}, Reply{"Y\n", Answer::GoOn, "\n"},
                      Reply{"x\n", Answer::GoOn, "\n"}, Reply{"0\n", Answer::GoOn, "\n"},
                      Reply{"yn\n", Answer::GoOn, "n\n"}, Reply{"", Answer::GoOn, ""},
                      Reply{"  \n", Answer::GoOn, ""}));

}  // namespace
}  // namespace mux11
