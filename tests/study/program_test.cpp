// The study program as a user runs it: usage errors that leave nothing
// behind, folders that cannot be made, a merge of two shards that writes
// exactly the whole study, figures that gnuplot leaves cut, and one small
// study checked against the committed account of `mux11 --seed`.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fabricated.h"
#include "program_files.h"
#include "study/folder/figure.h"
#include "study/folder/file_names.h"
#include "study/folder/kill_points.h"
#include "study/folder/rows_csv.h"
#include "study/folder/study_folder.h"
#include "study/folder/summary.h"
#include "study/folder/totals_csv.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11 {
namespace {

using test::HINT;
using test::RunStudy;
using test::STUDY_FILES;

// Each row is one wrong command line or environment. Every row must end with status 2, nothing on
// standard output, its message and the help hint on standard error, and no `out` folder. The
// TempDir itself serves as the existing folder the --merge rows name; `out` inside it is never
// made.
TEST(StudyProgram, UsageErrorsWriteNothing) {
  test::TempDir folder;
  const std::string out = folder.File("out");
  // Shows names the case in failure messages. Environment holds variable changes for the run and
  // is empty for most rows. Message need only appear somewhere in standard error.
  struct Row {
    const char* Shows;
    std::vector<std::string> Arguments;
    test::EnvironmentChanges Environment;
    std::string_view Message;
  };
  // The three seed-range rows share one message: 5-3 runs backwards, 0x10 is no decimal number,
  // and 4294967296 is 2^32, one past the largest unsigned 32-bit value. The last row gives the
  // TempDir, which holds no study.state, to --merge.
  const Row rows[] = {
      {"no --out", {"--seeds", "1-2"}, {}, "--out is required"},
      {"neither --seeds nor --merge", {"--out", out}, {}, "give --seeds FIRST-LAST"},
      {"a range that runs backwards", {"--seeds", "5-3", "--out", out}, {}, "no seed range"},
      {"a seed that is no number", {"--seeds", "1-0x10", "--out", out}, {}, "no seed range"},
      {"a seed beyond 32 bits", {"--seeds", "1-4294967296", "--out", out}, {}, "no seed range"},
      {"no jobs at all", {"--seeds", "1-2", "--jobs", "0", "--out", out}, {}, "--jobs"},
      {"--seeds with --merge",
       {"--seeds", "1-2", "--merge", folder.Path().string(), "--out", out},
       {},
       "excludes"},
      {"--jobs with --merge",
       {"--merge", folder.Path().string(), "--jobs", "2", "--out", out},
       {},
       "--jobs"},
      {"a kernel setting that does not exist",
       {"--seeds", "1-2", "--out", out},
       {{"MUX11_KERNELS", "fastest"}},
       "MUX11_KERNELS='fastest' is no kernel setting"},
      {"--merge without a folder", {"--merge", "--out", out}, {}, "--merge needs the folders"},
      {"a folder that holds no study",
       {"--merge", folder.Path().string(), "--out", out},
       {},
       "holds no study"},
  };
  for (const Row& row : rows) {
    const auto result = RunStudy(row.Arguments, row.Environment);
    // Status 2 marks a usage error, as against status 1, which AFolderThatCannotBeMadeIsAFailure
    // expects when the system refuses.
    EXPECT_EQ(result.Status, 2) << row.Shows;
    EXPECT_EQ(result.Out, "") << row.Shows;
    EXPECT_NE(result.Err.find(row.Message), std::string::npos) << row.Shows << ": " << result.Err;
    // ends_with: the hint must be the last thing printed, after the message.
    EXPECT_TRUE(result.Err.ends_with(HINT)) << row.Shows << ": " << result.Err;
    // No usage error may leave the --out folder behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(out)) << row.Shows;
  }
}

// /dev/full accepts the open but fails every write with ENOSPC, so the help and version texts
// cannot be written. The program must notice the failed write rather than exit as if it had
// printed.
TEST(StudyProgram, HelpAndVersionIntoAFullStandardOutputFail) {
  for (const char* option : {"--help", "--version"}) {
    const auto result = test::RunProgram(MUX11_STUDY_PROGRAM, {option}, "", {}, "/dev/full");
    // Status 4 is its own code, apart from the 2 and 1 used elsewhere in these tests.
    EXPECT_EQ(result.Status, 4) << option;
    // The whole of standard error is compared: one line that names the program and carries
    // strerror(ENOSPC), the C library's own text for that error on this system.
    EXPECT_EQ(result.Err, "mux11-study: cannot write to standard output: " +
                              std::string(std::strerror(ENOSPC)) + "\n")
        << option;
  }
}

// The folder already holds notes.txt, so the study must refuse it with a usage error and add no
// file beside it.
TEST(StudyProgram, NeverWritesIntoAFolderThatHoldsSomething) {
  test::TempDir folder;
  test::WriteFileBytes(folder.Path() / "notes.txt", "mine\n");
  const auto result = RunStudy({"--seeds", "1-1", "--out", folder.Path().string()});
  EXPECT_EQ(result.Status, 2);
  EXPECT_NE(result.Err.find("is not empty"), std::string::npos) << result.Err;
  // Exactly one entry afterwards: the user's notes.txt alone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator{}),
            1);
}

// The whole study covers seeds 100-105, and the two shards split that range at 102/103. The merge
// must write exactly the bytes the fabricated writer wrote for the whole.
TEST(StudyProgram, MergeOfTwoShardsIsTheWholeStudyByteForByte) {
  test::TempDir folder;
  test::WriteFabricatedStudy(folder.Path() / "whole", 100, 105);
  test::WriteFabricatedStudy(folder.Path() / "first", 100, 102);
  test::WriteFabricatedStudy(folder.Path() / "second", 103, 105);

  // The shards in reverse order: the merge sorts by seed.
  const auto result =
      RunStudy({"--merge", (folder.Path() / "second").string(), (folder.Path() / "first").string(),
                "--out", (folder.Path() / "merged").string()});
  // ASSERT: if the merge failed, comparing the folders would only add noise.
  ASSERT_EQ(result.Status, 0) << result.Err;
  // A successful merge prints nothing on either stream.
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "");
  test::ExpectSameStudy(folder.Path() / "whole", folder.Path() / "merged");
  // ExpectSameStudy already compared effort.png byte for byte. This check also requires it to be a
  // complete PNG, so two equally cut figures cannot pass.
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(folder.Path() / "merged" / FIGURE_FILE)));

  // Seeds that interleave: a merge of 100-101 and 104-105, merged with
  // 102-103, reads the first folder in two pieces around the second.
  test::WriteFabricatedStudy(folder.Path() / "ends-a", 100, 101);
  // ends-a and ends-b leave a gap at 102-103, which middle fills.
  test::WriteFabricatedStudy(folder.Path() / "ends-b", 104, 105);
  test::WriteFabricatedStudy(folder.Path() / "middle", 102, 103);
  const auto ends =
      RunStudy({"--merge", (folder.Path() / "ends-b").string(), (folder.Path() / "ends-a").string(),
                "--out", (folder.Path() / "ends").string()});
  // The gap shows in the checkpoint: the seeds are recorded as two ranges, not as 100-105.
  ASSERT_EQ(ends.Status, 0) << ends.Err;
  EXPECT_NE(
      test::ReadFileBytes(folder.Path() / "ends" / STATE_FILE).find("seeds: 100-101, 104-105\n"),
      std::string::npos);
  // Merging the two-range folder with the middle must fill the gap and give the whole study again,
  // byte for byte.
  const auto all =
      RunStudy({"--merge", (folder.Path() / "ends").string(), (folder.Path() / "middle").string(),
                "--out", (folder.Path() / "all").string()});
  ASSERT_EQ(all.Status, 0) << all.Err;
  test::ExpectSameStudy(folder.Path() / "whole", folder.Path() / "all");

  // first (100-102) lies inside whole (100-105). The ranges overlap, and the message names the
  // lowest seed in both, 100.
  const auto again =
      RunStudy({"--merge", (folder.Path() / "first").string(), (folder.Path() / "whole").string(),
                "--out", (folder.Path() / "twice").string()});
  EXPECT_EQ(again.Status, 2) << "seeds 100 to 102 would count twice";
  EXPECT_NE(again.Err.find("seed 100 is in both"), std::string::npos) << again.Err;
}

// A study that cannot have its folder is the system's refusal, not a usage
// error: status 1 and no hint to read the help.
TEST(StudyProgram, AFolderThatCannotBeMadeIsAFailure) {
  // A regular file named "file" stands where a folder would be needed.
  test::TempDir folder;
  const auto file = folder.Path() / "file";
  test::WriteFileBytes(file, "not a folder\n");
  struct Row {
    const char* Shows;
    std::filesystem::path Out;
  };
  // No user can make a folder under a regular file, so this row runs for everyone.
  std::vector<Row> rows = {{"under a file", file / "study"}};
  // Permissions stop everyone but the superuser.
  const auto locked = folder.Path() / "locked";
  // The owner keeps read and search permission but loses write permission. Nothing can be created
  // inside the folder, and the empty folder itself cannot take the study's files.
  std::filesystem::create_directory(locked);
  std::filesystem::permissions(
      locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // The superuser ignores permission bits, so the two locked rows would succeed under root. They
  // are added only for other users.
  if (geteuid() != 0) {
    rows.push_back({"in a read-only folder", locked / "study"});
    // locked exists and is empty, so this row tries to write into a folder that is already there,
    // not to create one.
    rows.push_back({"a read-only empty folder", locked});
  }
  for (const Row& row : rows) {
    const auto result = RunStudy({"--seeds", "1-2", "--out", row.Out.string()});
    EXPECT_EQ(result.Status, 1) << row.Shows;
    // The trailing space makes "cannot" match as the start of a phrase, not inside another word.
    EXPECT_NE(result.Err.find("cannot "), std::string::npos) << row.Shows << ": " << result.Err;
    // A refusal by the system is not the user's mistake, so the message carries no pointer to
    // --help.
    EXPECT_EQ(result.Err.find("--help"), std::string::npos) << row.Shows << ": " << result.Err;
  }
  std::filesystem::permissions(locked, std::filesystem::perms::owner_all);
}

// A study left unfinished in `folder`: `executions` of seeds first to last
// committed, the rest never run.
void WriteUnfinishedStudy(const std::filesystem::path& folder, std::uint32_t first,
                          std::uint32_t last, int executions) {
  // problem starts as Refused and is only passed as an out-parameter. It is not read here.
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  // The checkpoint covers the whole range first-last with status Running, while only the first
  // `executions` seeds get rows.
  auto study =
      CreateStudyFolder(folder, {{first, last}}, Settings{}, StudyStatus::Running, problem, error);
  // In a void helper, ASSERT returns from the helper only. The calling test goes on unless it
  // checks for fatal failures.
  ASSERT_TRUE(study) << error;
  for (int k = 0; k < executions; ++k) {
    // Seeds are added in order from `first`. With first 3 and two executions, that is seeds 3 and
    // 4 of 3-6, or 2 of 4 executions done.
    ASSERT_TRUE(AddExecutionToFolder(*study, test::FabricatedResult(first + k), error)) << error;
  }
  // The added executions count as done only once this checkpoint is committed.
  ASSERT_TRUE(CommitCheckpoint(*study, error)) << error;
}

// Makes the study in `folder` look as the first version of the checkpoint
// wrote it: that version line, and no settings line.
void MakeFirstVersionState(const std::filesystem::path& folder) {
  // The rewrite works on the current layout and fails the test if that layout has changed.
  std::string text = test::ReadFileBytes(folder / STATE_FILE);
  ASSERT_TRUE(text.starts_with("mux11-study state 2\n"));
  // Replaces the first line up to, but not including, its newline, so the newline stays in place.
  text.replace(0, text.find('\n'), "mux11-study state 1");
  const auto settings = text.find("settings: ");
  ASSERT_NE(settings, std::string::npos);
  // Erases from "settings: " through its newline; the length is the newline's position plus one
  // minus the start. For example, a start at 40 and a newline at 70 remove 31 characters.
  text.erase(settings, text.find('\n', settings) + 1 - settings);
  test::WriteFileBytes(folder / STATE_FILE, text);
}

// Both readers of an old checkpoint, --resume and --merge, must name its version, refuse with a
// usage error and change nothing.
TEST(StudyProgram, AFolderOfTheFirstStateVersionIsNamedAndRefused) {
  test::TempDir folder;
  WriteUnfinishedStudy(folder.Path() / "running", 3, 6, 2);
  MakeFirstVersionState(folder.Path() / "running");
  test::WriteFabricatedStudy(folder.Path() / "finished", 1, 2);
  MakeFirstVersionState(folder.Path() / "finished");
  const std::string older =
      "is a checkpoint of version 1, written by an older mux11-study; this one reads version 2 "
      "only: finish or merge the study with the build that made it, or run it again in a new "
      "folder";
  // The listing taken before the resume shows that the refused resume adds or removes no file.
  const auto before = test::FolderListing(folder.Path() / "running");
  const auto resumed = RunStudy({"--resume", (folder.Path() / "running").string()});
  EXPECT_EQ(resumed.Status, 2);
  // The message starts with the folder's last name, then gives the full path of study.state, then
  // the shared explanation.
  EXPECT_NE(resumed.Err.find("running cannot be resumed: " +
                             (folder.Path() / "running" / STATE_FILE).string() + " " + older),
            std::string::npos)
      << resumed.Err;
  EXPECT_EQ(test::FolderListing(folder.Path() / "running"), before);
  const auto merged =
      RunStudy({"--merge", (folder.Path() / "finished").string(), "--out", folder.File("merged")});
  EXPECT_EQ(merged.Status, 2);
  EXPECT_NE(merged.Err.find("finished cannot be merged: " +
                            (folder.Path() / "finished" / STATE_FILE).string() + " " + older),
            std::string::npos)
      << merged.Err;
  // The refused merge must not create its --out folder.
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "merged"));
}

// A merge with one unfinished study is refused as a whole, even though the finished one alone
// would merge.
TEST(StudyProgram, MergeTakesFinishedStudiesOnly) {
  test::TempDir folder;
  test::WriteFabricatedStudy(folder.Path() / "finished", 1, 2);
  WriteUnfinishedStudy(folder.Path() / "unfinished", 3, 6, 2);
  const auto result =
      RunStudy({"--merge", (folder.Path() / "finished").string(),
                (folder.Path() / "unfinished").string(), "--out", folder.File("merged")});
  EXPECT_EQ(result.Status, 2);
  // 3-6 is four seeds, and WriteUnfinishedStudy committed two of them, hence "2 of 4".
  EXPECT_NE(result.Err.find("unfinished cannot be merged: its study is not finished (2 of 4 "
                            "executions done); finish it first with mux11-study --resume"),
            std::string::npos)
      << result.Err;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "merged"));
}

TEST(StudyProgram, ResumeRefusesWhatItCannotContinue) {
  test::TempDir folder;
  std::filesystem::create_directory(folder.Path() / "empty");
  std::filesystem::create_directory(folder.Path() / "notes");
  test::WriteFileBytes(folder.Path() / "notes" / "notes.txt", "mine\n");
  std::filesystem::create_directory(folder.Path() / "garbled");
  // A checkpoint cut short after the first word of its status line.
  test::WriteFileBytes(folder.Path() / "garbled" / STATE_FILE, "mux11-study state 2\nstatus: ");
  test::WriteFabricatedStudy(folder.Path() / "finished", 1, 2);
  WriteUnfinishedStudy(folder.Path() / "damaged", 3, 6, 2);
  // runs.csv is cut back to its header while the checkpoint still counts two executions, so the
  // files and the checkpoint disagree.
  test::WriteFileBytes(folder.Path() / "damaged" / RUNS_FILE, std::string(RUNS_HEADER));
  struct Row {
    const char* Shows;
    std::string Folder;
    std::string Message;
  };
  // "missing" is never created. "empty" and "notes" both lack study.state, so they get the same
  // explanation.
  const Row rows[] = {
      {"a folder that does not exist", "missing", "missing holds no study"},
      {"an empty folder", "empty", "empty holds no study: it has no study.state"},
      {"a folder of other files", "notes", "notes holds no study: it has no study.state"},
      {"a checkpoint that is no checkpoint", "garbled", "is no checkpoint of mux11-study"},
      {"a finished study", "finished",
       "finished holds a finished study: there is nothing to resume"},
      {"a study whose rows were cut", "damaged", "damaged cannot be resumed"},
  };
  for (const Row& row : rows) {
    // For "missing" the empty list stands in. If a run were to create that folder with files, the
    // check below would catch it against this list.
    const auto before = std::filesystem::exists(folder.Path() / row.Folder)
                            ? test::FolderListing(folder.Path() / row.Folder)
                            : std::vector<std::string>{};
    const auto result = RunStudy({"--resume", (folder.Path() / row.Folder).string()});
    EXPECT_EQ(result.Status, 2) << row.Shows;
    EXPECT_NE(result.Err.find(row.Message), std::string::npos) << row.Shows << ": " << result.Err;
    // Whatever the reason for the refusal, a folder that exists keeps exactly the entries it had.
    if (std::filesystem::exists(folder.Path() / row.Folder)) {
      EXPECT_EQ(test::FolderListing(folder.Path() / row.Folder), before) << row.Shows;
    }
  }
}

// gnuplot's word is not enough: the figure takes its name only when it is a
// whole PNG, and otherwise the study ends with status 1, its CSV files kept.
TEST(StudyProgram, AFigureGnuplotLeavesCutIsAFailure) {
  test::TempDir folder;
  test::WriteFabricatedStudy(folder.Path() / "shard", 1, 2);
  struct Row {
    const char* Shows;
    std::string Gnuplot;
    const char* Message;
  };
  // Each fake reads $out from the script's "set output" line. The first writes only the start of a
  // PNG, the second writes nothing, and the third copies a whole figure from the shard but exits
  // 1.
  const Row rows[] = {
      {"a cut PNG and status 0", "printf '\\211PNG\\r\\n\\032\\n' > \"$out\"; exit 0",
       "cut or empty figure"},
      {"no PNG and status 0", "exit 0", "cut or empty figure"},
      {"a whole PNG but status 1",
       "cp '" + (folder.Path() / "shard" / FIGURE_FILE).string() + "' \"$out\"; exit 1",
       "gnuplot failed"},
  };
  for (const Row& row : rows) {
    // A fresh TempDir for each row keeps each fake gnuplot and each merged folder apart.
    test::TempDir fake;
    const std::string path = test::FakeGnuplot(fake, row.Gnuplot);
    const auto out = fake.Path() / "merged";
    // The fake's folder comes first on PATH, so it is found before any real gnuplot.
    const auto result = RunStudy(
        {"--merge", (folder.Path() / "shard").string(), "--out", out.string()}, {{"PATH", path}});
    EXPECT_EQ(result.Status, 1) << row.Shows;
    EXPECT_NE(result.Err.find(row.Message), std::string::npos) << row.Shows << ": " << result.Err;
    // Whatever the failure, the message names the command a user can run again by hand.
    EXPECT_NE(result.Err.find("gnuplot effort.gp"), std::string::npos) << result.Err;
    // Everything but the figure, and no temporary file left behind.
    std::vector<std::string> expected = test::FINISHED_LISTING;
    // FINISHED_LISTING without effort.png: effort.gp stays, and no temporary file the figure was
    // drawn into may remain.
    std::erase(expected, std::string(FIGURE_FILE));
    EXPECT_EQ(test::FolderListing(out), expected) << row.Shows;
    // Without the figure, the folder must still read back as a finished study.
    ReadProblem problem = ReadProblem::NoStudy;
    std::string error;
    EXPECT_TRUE(ReadFinishedStudy(out, problem, error)) << row.Shows << ": " << error;
  }

  // The same for a study run from its seeds.
  test::TempDir fake;
  const auto out = fake.Path() / "study";
  // A single seed, written without a dash, run against the first row's cut PNG.
  const auto result = RunStudy({"--seeds", "20261213", "--out", out.string()},
                               {{"PATH", test::FakeGnuplot(fake, rows[0].Gnuplot)}});
  EXPECT_EQ(result.Status, 1);
  EXPECT_NE(result.Err.find(rows[0].Message), std::string::npos) << result.Err;
  // A study run from its seeds keeps its summary but gets no figure, as the merge does.
  EXPECT_FALSE(std::filesystem::exists(out / FIGURE_FILE));
  EXPECT_TRUE(std::filesystem::exists(out / SUMMARY_FILE));
}

// The last non-empty line of the committed results file of seed 20261213,
// and the solution its first-solution report shows.
std::string FixtureLine(std::string_view after) {
  // Returns the line after the first line equal to `after`. It returns an empty string when no
  // line matches or when the match is the last line.
  const std::string results =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  const auto lines = test::SplitLines(results);
  // k + 1 < size keeps lines[k + 1] in range, and with an empty file the loop does not run at all.
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] == after) return lines[k + 1];
  }
  return "";
}

TEST(StudyProgram, SmallStudyMatchesTheAccountOfMux11) {
  test::TempDir folder;
  const auto out = folder.Path() / "study";
  // Two seeds on two jobs, so the two executions may finish in either order. The files below are
  // still read in seed order.
  const auto result =
      RunStudy({"--seeds", "20261212-20261213", "--jobs", "2", "--out", out.string()});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "") << "no console transcript";
  // No progress bar without a terminal: one plain line at the end.
  EXPECT_TRUE(result.Err.starts_with("mux11-study: 2 of 2 executions done, elapsed "))
      << result.Err;
  // Exactly one line, the final one: no progress updates were written before it.
  EXPECT_EQ(test::SplitLines(result.Err).size(), 1u) << result.Err;

  // The results file ends in "Success rate: 0.33".
  const std::string results =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  const auto lines = test::SplitLines(results);
  // The rate is kept as text after the "Success rate: " prefix, so the CSV must print it with the
  // same digits.
  const std::string rate = lines.back().substr(std::string_view("Success rate: ").size());
  const auto executions = test::SplitLines(test::ReadFileBytes(out / EXECUTIONS_FILE));
  // A header plus one row for each of the two seeds.
  ASSERT_EQ(executions.size(), 3u);
  EXPECT_EQ(executions[2], "20261213," + rate);

  // The first perfect individual of the execution, which the results file
  // reports, is the first one runs.csv shows for that seed.
  const std::string solution = FixtureLine("IIIIIIIII");
  // A missing marker line would give an empty string; this guard stops the test before a
  // misleading comparison.
  ASSERT_EQ(solution.size(), 27u);
  std::string firstShown;
  for (const std::string& line : test::SplitLines(test::ReadFileBytes(out / RUNS_FILE))) {
    // Rows that end in ",," leave their last fields empty and are skipped. The first other row for
    // the seed has its individual after the last comma.
    if (line.starts_with("20261213,") && !line.ends_with(",,")) {
      firstShown = line.substr(line.rfind(',') + 1);
      break;
    }
  }
  EXPECT_EQ(firstShown, solution);

  // The files agree with each other and with their checkpoint: the program
  // reads them back as one finished study.
  std::string error;
  ReadProblem problem = ReadProblem::NoStudy;
  // Reading back checks that the files agree with each other and with the checkpoint, not each
  // file alone.
  const auto state = ReadFinishedStudy(out, problem, error);
  ASSERT_TRUE(state) << error;
  EXPECT_EQ(state->Done.Executions, 2);
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(out / FIGURE_FILE)));
  // The finished folder holds exactly the expected names, with no temporary file left.
  EXPECT_EQ(test::FolderListing(out), test::FINISHED_LISTING);
}

// The settings of a smaller experiment, for studies that take little time.
const std::vector<std::string> SMALL_SETTINGS = {"--address-bits", "2",  "--population",  "60",
                                                 "--runs",         "10", "--generations", "40"};

using test::With;

// A study of other settings runs what mux11 runs with them, and records
// them where --config reads them back: mux11 given that file and a seed
// ends with the success rate the study shows for the seed.
TEST(StudySettings, AStudyRunsWhatMux11RunsWithTheSameSettings) {
  test::TempDir folder;
  const auto out = folder.Path() / "study";
  const auto result =
      RunStudy(With({"--seeds", "5-6", "--jobs", "2", "--out", out.string()}, SMALL_SETTINGS));
  ASSERT_EQ(result.Status, 0) << result.Err;
  const auto executions = test::SplitLines(test::ReadFileBytes(out / EXECUTIONS_FILE));
  ASSERT_EQ(executions.size(), 3u);
  // A header plus 10 runs for each of two seeds gives 21 lines.
  EXPECT_EQ(test::SplitLines(test::ReadFileBytes(out / RUNS_FILE)).size(), 21u) << "10 runs each";
  // 40 generations and a header give 41 lines.
  EXPECT_EQ(test::SplitLines(test::ReadFileBytes(out / GENERATIONS_FILE)).size(), 41u);
  // mux11 runs seed 6 twice: once with the same options given on its command line, and once with
  // the settings.toml the study wrote. Both must reproduce the study's row.
  for (const auto& [how, arguments] :
       {std::pair("options", With({"--seed", "6"}, SMALL_SETTINGS)),
        std::pair("settings.toml", std::vector<std::string>{"--seed", "6", "--config",
                                                            (out / SETTINGS_FILE).string()})}) {
    const std::string results = folder.File(std::string("results-") + how + ".txt");
    // The results file's name is passed on standard input, and mux11 writes its account there.
    const auto account = test::RunProgram(MUX11_PROGRAM, arguments, results + "\n");
    ASSERT_EQ(account.Status, 0) << how << ": " << account.Err;
    const auto lines = test::SplitLines(test::ReadFileBytes(results));
    ASSERT_FALSE(lines.empty());
    // "6," followed by the rate from the account's last line must equal the study's row for seed 6
    // exactly.
    EXPECT_EQ("6," + lines.back().substr(std::string_view("Success rate: ").size()), executions[2])
        << how;
  }
}

// Studies of different settings add up to no experiment: the merge names
// the first setting on which they differ, and writes nothing.
TEST(StudySettings, AMergeOfDifferentSettingsIsRefused) {
  test::TempDir folder;
  const auto small = folder.Path() / "small";
  const auto larger = folder.Path() / "larger";
  // A tiny experiment, so both studies finish quickly. Only --population differs between them.
  const std::vector<std::string> tiny = {"--runs",         "2", "--generations", "5",
                                         "--address-bits", "1"};
  ASSERT_EQ(
      RunStudy(With({"--seeds", "1", "--population", "20", "--out", small.string()}, tiny)).Status,
      0);
  ASSERT_EQ(
      RunStudy(With({"--seeds", "2", "--population", "30", "--out", larger.string()}, tiny)).Status,
      0);
  const auto merged = folder.Path() / "merged";
  const auto result =
      RunStudy({"--merge", small.string(), larger.string(), "--out", merged.string()});
  EXPECT_EQ(result.Status, 2);
  // The message names the setting and both values, "the one" being the first folder given.
  EXPECT_NE(result.Err.find("are studies of different settings: population = 20 in the one, "
                            "population = 30 in the other"),
            std::string::npos)
      << result.Err;
  // Only study.state is checked: without it, nothing in "merged" reads as a study.
  EXPECT_FALSE(std::filesystem::exists(merged / STATE_FILE));
}

// A study goes on with the settings it was started with: a setting given
// beside --resume or --merge is held against the folder's, its default
// value no exception; the folder's own value is accepted.
TEST(StudySettings, ResumeAndMergeHoldGivenSettingsAgainstTheFolders) {
  test::TempDir folder;
  const auto running = folder.Path() / "running";
  const auto finished = folder.Path() / "finished";
  const std::vector<std::string> five = {"--seeds",       "1-3", "--runs",         "5",
                                         "--population",  "40",  "--address-bits", "2",
                                         "--generations", "10"};
  // KILL_AT_VARIABLE makes the run stop at the kill point "added:1", which leaves an unfinished
  // checkpoint to resume.
  const auto killed = RunStudy(With(five, {"--jobs", "1", "--out", running.string()}),
                               {{KILL_AT_VARIABLE, "added:1"}});
  // Status 128 + SIGKILL shows the process died of the kill rather than exiting on its own.
  ASSERT_EQ(killed.Status, 128 + SIGKILL) << killed.Err;
  // The same settings run to the end, for the merge row.
  ASSERT_EQ(RunStudy(With(five, {"--out", finished.string()})).Status, 0);
  // runs = 100 is the default value, here read from a settings file instead of an option.
  test::WriteFileBytes(folder.Path() / "runs100.toml", "runs = 100\n");
  struct Row {
    const char* Shows;
    std::vector<std::string> Arguments;
    std::string ErrHas;  // empty: accepted
  };
  // --levels follows the address bits, so the folder's 2 comes from --address-bits 2: 3 is
  // refused, 2 accepted. The accepted row also gives --mutation-rate 2.0, which `five` never sets;
  // the folder's value for it is accepted.
  const Row rows[] = {
      {"another value",
       {"--resume", running.string(), "--runs", "6"},
       "--runs 6: the study in " + running.string() +
           " has --runs 5; it keeps its own settings: give that value or none"},
      {"the default value",
       {"--resume", running.string(), "--runs", "100"},
       "--runs 100: the study in " + running.string() + " has --runs 5"},
      {"another value from a settings file",
       {"--resume", running.string(), "--config", folder.File("runs100.toml")},
       "--runs 100: the study in " + running.string() + " has --runs 5"},
      {"a follower's value other than the one it follows",
       {"--resume", running.string(), "--levels", "3"},
       "--levels 3: the study in " + running.string() + " has --levels 2 (the address bits)"},
      {"a merge",
       {"--merge", finished.string(), "--out", folder.File("m"), "--population", "50"},
       "--population 50: the study in " + finished.string() +
           ", as every study merged, has "
           "--population 40"},
      {"the folder's own values",
       {"--resume", running.string(), "--runs", "5", "--population", "40", "--levels", "2",
        "--mutation-rate", "2.0"},
       ""},
  };
  for (const Row& row : rows) {
    const auto result = RunStudy(row.Arguments);
    if (row.ErrHas.empty()) {
      // An accepted row resumes and runs the study to its end; only its status is checked.
      EXPECT_EQ(result.Status, 0) << row.Shows << ": " << result.Err;
      continue;
    }
    EXPECT_EQ(result.Status, 2) << row.Shows;
    EXPECT_NE(result.Err.find(row.ErrHas), std::string::npos) << row.Shows << ": " << result.Err;
  }
  // The refused merge row must not create its --out folder "m".
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "m"));
}

}  // namespace
}  // namespace mux11
