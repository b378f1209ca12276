// The study program as a user runs it: usage errors that leave nothing
// behind, a merge of two shards that writes exactly the whole study, and one
// small study checked against the committed account of `mux11 --seed`.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fabricated.h"
#include "study/csv_formats.h"
#include "study/file_names.h"
#include "study/study_folder.h"
#include "study/study_reading.h"
#include "study/summary.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11 {
namespace {

// Standard input is empty and no terminal, so no progress bar is drawn.
test::ProgramResult RunStudy(const std::vector<std::string>& arguments,
                             const test::EnvironmentChanges& environment = {}) {
  return test::RunProgram(MUX11_STUDY_PROGRAM, arguments, "", environment);
}

constexpr std::string_view HINT = "Try 'mux11-study --help' for more information.\n";
constexpr std::string_view PNG_SIGNATURE = "\x89PNG\r\n\x1a\n";
constexpr std::string_view STUDY_FILES[] = {
    EXECUTIONS_FILE, RUNS_FILE,          GENERATIONS_FILE, EFFORT_FILE,
    SUMMARY_FILE,    FIGURE_SCRIPT_FILE, FIGURE_FILE,
};

TEST(StudyProgram, UsageErrorsWriteNothing) {
  test::TempDir folder;
  const std::string out = folder.File("out");
  struct Row {
    const char* Shows;
    std::vector<std::string> Arguments;
    test::EnvironmentChanges Environment;
    std::string_view Message;
  };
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
    EXPECT_EQ(result.Status, 2) << row.Shows;
    EXPECT_EQ(result.Out, "") << row.Shows;
    EXPECT_NE(result.Err.find(row.Message), std::string::npos) << row.Shows << ": " << result.Err;
    EXPECT_TRUE(result.Err.ends_with(HINT)) << row.Shows << ": " << result.Err;
    EXPECT_FALSE(std::filesystem::exists(out)) << row.Shows;
  }
}

TEST(StudyProgram, HelpAndVersionIntoAFullStandardOutputFail) {
  for (const char* option : {"--help", "--version"}) {
    const auto result = test::RunProgram(MUX11_STUDY_PROGRAM, {option}, "", {}, "/dev/full");
    EXPECT_EQ(result.Status, 4) << option;
    EXPECT_EQ(result.Err, "mux11-study: cannot write to standard output: " +
                              std::string(std::strerror(ENOSPC)) + "\n")
        << option;
  }
}

TEST(StudyProgram, NeverWritesIntoAFolderThatHoldsSomething) {
  test::TempDir folder;
  test::WriteFileBytes(folder.Path() / "notes.txt", "mine\n");
  const auto result = RunStudy({"--seeds", "1-1", "--out", folder.Path().string()});
  EXPECT_EQ(result.Status, 2);
  EXPECT_NE(result.Err.find("is not empty"), std::string::npos) << result.Err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                          std::filesystem::directory_iterator{}),
            1);
}

// A made-up study written into a new folder by the library.
void WriteFabricated(const std::filesystem::path& folder, std::uint32_t first, std::uint32_t last) {
  std::string error;
  ASSERT_TRUE(PrepareEmptyFolder(folder, error)) << error;
  ASSERT_TRUE(WriteStudy(folder, test::FabricatedStudy(first, last), error)) << error;
}

TEST(StudyProgram, MergeOfTwoShardsIsTheWholeStudyByteForByte) {
  test::TempDir folder;
  WriteFabricated(folder.Path() / "whole", 100, 105);
  WriteFabricated(folder.Path() / "first", 100, 102);
  WriteFabricated(folder.Path() / "second", 103, 105);

  // The shards in reverse order: the merge sorts by seed.
  const auto result =
      RunStudy({"--merge", (folder.Path() / "second").string(), (folder.Path() / "first").string(),
                "--out", (folder.Path() / "merged").string()});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "");
  EXPECT_EQ(result.Err, "");
  for (const std::string_view file : STUDY_FILES) {
    const std::string whole = test::ReadFileBytes(folder.Path() / "whole" / file);
    EXPECT_FALSE(whole.empty()) << file;
    EXPECT_TRUE(whole == test::ReadFileBytes(folder.Path() / "merged" / file)) << file;
  }
  EXPECT_TRUE(
      test::ReadFileBytes(folder.Path() / "merged" / FIGURE_FILE).starts_with(PNG_SIGNATURE));

  const auto again =
      RunStudy({"--merge", (folder.Path() / "first").string(), (folder.Path() / "whole").string(),
                "--out", (folder.Path() / "twice").string()});
  EXPECT_EQ(again.Status, 2) << "seeds 100 to 102 would count twice";
  EXPECT_NE(again.Err.find("seed 100 is in both"), std::string::npos) << again.Err;
}

// The last non-empty line of the committed results file of seed 20261213,
// and the solution its first-solution report shows.
std::string FixtureLine(std::string_view after) {
  const std::string results =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  const auto lines = test::SplitLines(results);
  for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
    if (lines[k] == after) return lines[k + 1];
  }
  return "";
}

TEST(StudyProgram, SmallStudyMatchesTheAccountOfMux11) {
  test::TempDir folder;
  const auto out = folder.Path() / "study";
  const auto result =
      RunStudy({"--seeds", "20261212-20261213", "--jobs", "2", "--out", out.string()});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "") << "no console transcript";
  EXPECT_EQ(result.Err, "") << "no progress bar without a terminal";

  // The results file ends in "Success rate: 0.33".
  const std::string results =
      test::ReadFileBytes(test::FixturePath("execution_seed20261213.results.txt"));
  const auto lines = test::SplitLines(results);
  const std::string rate = lines.back().substr(std::string_view("Success rate: ").size());
  const auto executions = test::SplitLines(test::ReadFileBytes(out / EXECUTIONS_FILE));
  ASSERT_EQ(executions.size(), 3u);
  EXPECT_EQ(executions[2], "20261213," + rate);

  // The first perfect individual of the execution, which the results file
  // reports, is the first one runs.csv shows for that seed.
  const std::string solution = FixtureLine("IIIIIIIII");
  ASSERT_EQ(solution.size(), 27u);
  std::string firstShown;
  for (const std::string& line : test::SplitLines(test::ReadFileBytes(out / RUNS_FILE))) {
    if (line.starts_with("20261213,") && !line.ends_with(",,")) {
      firstShown = line.substr(line.rfind(',') + 1);
      break;
    }
  }
  EXPECT_EQ(firstShown, solution);

  // The files agree with each other: the program reads them back as one study.
  std::string error;
  const auto study = ReadStudy(out, error);
  ASSERT_TRUE(study) << error;
  EXPECT_EQ(test::ReadFileBytes(out / EFFORT_FILE), EffortCsv(*study));
  EXPECT_EQ(test::ReadFileBytes(out / SUMMARY_FILE), SummaryText(*study));
  EXPECT_TRUE(test::ReadFileBytes(out / FIGURE_FILE).starts_with(PNG_SIGNATURE));
}

}  // namespace
}  // namespace mux11
