// mux11-study's command lines, in process: what each asks the program to do.
#include "study/program/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mux11 {
namespace {

// One command line and what the parser must make of it. Task is checked only for rows that ask to
// run, and TextHas is searched for in every row's Text, whatever was asked.
struct StudyOptionsRow {
  const char* Shows;
  std::vector<std::string> Arguments;  // after the program name
  Request What;
  StudyTask Task;
  const char* TextHas;  // part of Text; "" for nothing in particular
};

// Each row names what it shows, so a failure points at the case. Help rows repeat the same command
// line, each checking one part of the one help text.
TEST(StudyOptions, CommandLines) {
  const StudyOptionsRow rows[] = {
      {"a range", {"--seeds", "1000-1009", "--out", "s"}, Request::Run, StudyTask::RunSeeds, ""},
      {"one seed", {"--seeds", "7", "--out", "s"}, Request::Run, StudyTask::RunSeeds, ""},
      {"a merge", {"--merge", "a", "b", "--out", "s"}, Request::Run, StudyTask::Merge, ""},
      {"a resume", {"--resume", "s"}, Request::Run, StudyTask::Resume, ""},
      {"a resume on one job",
       {"--resume", "s", "--jobs", "1"},
       Request::Run,
       StudyTask::Resume,
       ""},
      {"a checkpoint after every execution",
       {"--seeds", "1-3", "--checkpoint-seconds", "0", "--out", "s"},
       Request::Run,
       StudyTask::RunSeeds,
       ""},
      {"help names the checkpoint",
       {"--help"},
       Request::ShowHelp,
       StudyTask::RunSeeds,
       "study.state"},
      {"help names the statuses of a stop",
       {"--help"},
       Request::ShowHelp,
       StudyTask::RunSeeds,
       "130"},
      {"help", {"--help"}, Request::ShowHelp, StudyTask::RunSeeds, "Exit statuses"},
      {"help names the sums", {"--help"}, Request::ShowHelp, StudyTask::RunSeeds, "fitness_sum"},
      {"help names the environment setting",
       {"--help"},
       Request::ShowHelp,
       StudyTask::RunSeeds,
       "MUX11_KERNELS"},
      {"version", {"--version"}, Request::ShowVersion, StudyTask::RunSeeds, "mux11-study "},
      {"no --out", {"--seeds", "1-2"}, Request::UsageError, StudyTask::RunSeeds, "--out"},
      {"nothing to do", {"--out", "s"}, Request::UsageError, StudyTask::RunSeeds, "--seeds"},
      {"a merge of nothing",
       {"--merge", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--merge needs the folders"},
      {"a backward range",
       {"--seeds", "9-1", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "no seed range"},
      {"a resume into another folder",
       {"--resume", "s", "--out", "t"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "excludes"},
      {"a resume with seeds",
       {"--resume", "s", "--seeds", "1-2"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "excludes"},
      {"checkpoints further apart than 5 seconds",
       {"--seeds", "1-2", "--checkpoint-seconds", "6", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--checkpoint-seconds"},
      {"a merge with checkpoints",
       {"--merge", "a", "--checkpoint-seconds", "1", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--checkpoint-seconds"},
      {"jobs in hexadecimal",
       {"--seeds", "1-2", "--jobs", "0x2", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--jobs: '0x2' is no whole number up to 4096: write decimal digits only"},
      {"jobs after a blank",
       {"--seeds", "1-2", "--jobs", " 2", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--jobs: ' 2' is no whole number up to 4096"},
      {"no job",
       {"--seeds", "1-2", "--jobs", "0", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--jobs 0: must be at least 1"},
      {"seeds with a sign",
       {"--seeds", "+1-2", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "no seed range"},
      {"--jobs without seeds",
       {"--merge", "a", "--jobs", "2", "--out", "s"},
       Request::UsageError,
       StudyTask::RunSeeds,
       "--jobs"},
  };
  // The arguments are put behind the program name, as a shell would pass them. The c_str pointers
  // stay valid because each row's strings outlive argv, which lives only for one pass of the loop.
  for (const StudyOptionsRow& row : rows) {
    std::vector<const char*> argv = {"mux11-study"};
    for (const std::string& argument : row.Arguments) argv.push_back(argument.c_str());
    const StudyInvocation invocation =
        ParseStudyCommandLine(static_cast<int>(argv.size()), argv.data());
    // Text is printed with every failure, so a wrong request shows the parser's own message.
    EXPECT_EQ(invocation.What, row.What) << row.Shows << ": " << invocation.Text;
    // An empty TextHas is found at position 0, so rows with nothing particular to check always
    // pass this line.
    EXPECT_NE(invocation.Text.find(row.TextHas), std::string::npos)
        << row.Shows << ": " << invocation.Text;
    // For help, version and usage errors no task is compared, so the Task given in those rows has
    // no effect.
    if (row.What == Request::Run) {
      EXPECT_EQ(invocation.Task, row.Task) << row.Shows;
    }
    // Every usage error begins with the program's name and a colon, the way the program prints its
    // errors.
    if (row.What == Request::UsageError) {
      EXPECT_TRUE(invocation.Text.starts_with("mux11-study: ")) << row.Shows;
    }
  }
}

TEST(StudyOptions, SeedsAreRead) {
  // The whole 32-bit range, from 0 to 4294967295, must be accepted as one range.
  const char* argv[] = {"mux11-study", "--seeds", "0-4294967295", "--jobs", "3", "--out", "s"};
  const StudyInvocation invocation = ParseStudyCommandLine(7, argv);
  ASSERT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Seeds.First, 0u);
  EXPECT_EQ(invocation.Seeds.Last, 4294967295u);
  // The count is Last - First + 1 = 4294967296, one more than a 32-bit value holds, so SeedCount
  // must return a wider type.
  EXPECT_EQ(SeedCount(invocation.Seeds), 4294967296);
  EXPECT_EQ(invocation.Jobs, 3);
  // Without --checkpoint-seconds the checkpoints come at most 5 seconds apart. The command lines
  // above refuse 6, so 5 is also the largest value that can be asked for.
  EXPECT_EQ(invocation.CheckpointSeconds, 5) << "at most 5 seconds apart unless asked for less";
  EXPECT_EQ(invocation.Folder, "s");

  // A resume gives only the folder; seeds and settings are not on the command line.
  const char* resume[] = {"mux11-study", "--resume", "study-1000"};
  const StudyInvocation resumed = ParseStudyCommandLine(3, resume);
  ASSERT_EQ(resumed.What, Request::Run) << resumed.Text;
  EXPECT_EQ(resumed.Task, StudyTask::Resume);
  EXPECT_EQ(resumed.Folder, "study-1000");
}

}  // namespace
}  // namespace mux11

namespace mux11 {
namespace {

// The help in the program's words, within 80 columns.
TEST(StudyOptions, HelpFitsEightyColumnsWithoutTheParsersWords) {
  const char* argv[] = {"mux11-study", "--help"};
  const std::string help = ParseStudyCommandLine(2, argv).Text;
  // Each line is measured from start to its newline, the newline left out. The help must end with
  // a newline: otherwise find returns npos for the last line and the length check fails.
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 80u) << help.substr(start, end - start);
    start = end + 1;
  }
  // The help is written by the program itself, so none of these fragments may appear in it.
  for (const char* word : {"Excludes", ":INT", "REQUIRED", " in ["}) {
    EXPECT_EQ(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace mux11
