// A study's folder as a crash leaves it: lines appended past the checkpoint,
// temporary files, derived files ahead of the checkpoint. Taken up again, it
// must become exactly the folder of a study never interrupted; and what a
// resume cannot trust, it refuses.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fabricated.h"
#include "program_files.h"
#include "study/folder/durable_files.h"
#include "study/folder/file_names.h"
#include "study/folder/rows_csv.h"
#include "study/folder/study_folder.h"
#include "study/folder/study_state.h"
#include "study/folder/totals_csv.h"
#include "support/files.h"

namespace mux11 {
namespace {

constexpr SeedRange SEEDS{1, 6};

StudyFolder Create(const std::filesystem::path& path) {
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto folder = CreateStudyFolder(path, {SEEDS}, Settings{}, StudyStatus::Running, problem, error);
  if (!folder) ADD_FAILURE() << error;
  return folder ? std::move(*folder) : StudyFolder{};
}

void Add(StudyFolder& folder, std::uint32_t first, std::uint32_t last) {
  std::string error;
  for (std::uint32_t seed = first; seed <= last; ++seed) {
    ASSERT_TRUE(AddExecutionToFolder(folder, test::FabricatedResult(seed), error)) << error;
  }
}

// Seeds 1 to 6 written in one go, finished, without the figure.
void WriteUninterrupted(const std::filesystem::path& path) {
  StudyFolder folder = Create(path);
  Add(folder, SEEDS.First, SEEDS.Last);
  std::string error;
  ASSERT_TRUE(FinishStudyFolder(folder, error)) << error;
}

// A study of seeds 1 to 6 with 1 to 3 committed, then killed while 4 and 5
// were being written.
void WriteCrashed(const std::filesystem::path& path) {
  {
    StudyFolder folder = Create(path);
    Add(folder, 1, 3);
    std::string error;
    ASSERT_TRUE(CommitCheckpoint(folder, error)) << error;
  }
  // What the next interval had written when the process died: seed 4's
  // lines, and half of seed 5's.
  std::string executions;
  std::string runs;
  for (std::uint32_t seed : {4u, 5u}) {
    const ExecutionOutcome outcome = test::FabricatedResult(seed).Outcome;
    AppendExecutionRow(outcome, SUCCESS_RATE_FACTOR, executions);
    AppendRunRows(outcome, runs);
  }
  executions.resize(executions.size() - 3);
  runs.resize(runs.size() - 1000);
  for (const auto& [name, tail] :
       {std::pair(EXECUTIONS_FILE, executions), std::pair(RUNS_FILE, runs)}) {
    test::WriteFileBytes(path / name, test::ReadFileBytes(path / name) + tail);
  }
  // A checkpoint cut between its renames: generations.csv already of five
  // executions, the state's temporary file half written.
  StudyTotals ahead = test::FabricatedTotals(1, 5);
  test::WriteFileBytes(path / GENERATIONS_FILE, GenerationsCsv(ahead.Generations, POPULATION_SIZE));
  test::WriteFileBytes(path / TemporaryName(STATE_FILE), "mux11-study state 2\nstat");
  test::WriteFileBytes(path / TemporaryName(SUMMARY_FILE), "");
}

TEST(StudyFolderResume, CutsWhatNoCheckpointCommitted) {
  test::TempDir folder;
  WriteUninterrupted(folder.Path() / "uninterrupted");
  const auto crashed = folder.Path() / "crashed";
  WriteCrashed(crashed);

  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto resumed = ResumeStudyFolder(crashed, problem, error);
  ASSERT_TRUE(resumed) << error;
  EXPECT_EQ(resumed->State.Done.Executions, 3);
  EXPECT_EQ(test::ReadFileBytes(crashed / GENERATIONS_FILE),
            GenerationsCsv(test::FabricatedTotals(1, 3).Generations, POPULATION_SIZE))
      << "the derived files are the checkpoint's again";
  Add(*resumed, 4, 6);
  ASSERT_TRUE(FinishStudyFolder(*resumed, error)) << error;
  test::ExpectSameStudy(folder.Path() / "uninterrupted", crashed);
}

TEST(StudyFolderResume, RefusesWhatItCannotTrust) {
  struct Row {
    const char* Shows;
    std::function<void(const std::filesystem::path&)> Damage;
    const char* Message;
  };
  const Row rows[] = {
      {"a committed line changed",
       [](const std::filesystem::path& path) {
         std::string runs = test::ReadFileBytes(path / RUNS_FILE);
         runs.replace(runs.find("\n1,5,") + 1, 4, "1,6,");
         test::WriteFileBytes(path / RUNS_FILE, runs);
       },
       "expected run 5 of seed 1"},
      {"a file shorter than its checkpoint",
       [](const std::filesystem::path& path) {
         std::string error;
         const auto state = ParseState(test::ReadFileBytes(path / STATE_FILE), error);
         ASSERT_TRUE(state) << error;
         std::string runs = test::ReadFileBytes(path / RUNS_FILE);
         runs.resize(static_cast<std::size_t>(state->RunsBytes) - 10);
         test::WriteFileBytes(path / RUNS_FILE, runs);
       },
       "it was cut"},
      {"a checkpoint that counts other totals",
       [](const std::filesystem::path& path) {
         std::string error;
         auto state = ParseState(test::ReadFileBytes(path / STATE_FILE), error);
         ASSERT_TRUE(state) << error;
         state->Done.TrueMultiplexers -= 1;
         test::WriteFileBytes(path / STATE_FILE, StateText(*state));
       },
       "disagree with their checkpoint"},
  };
  for (const Row& row : rows) {
    test::TempDir folder;
    WriteCrashed(folder.Path());
    row.Damage(folder.Path());
    const auto before = test::FolderListing(folder.Path());
    FolderProblem problem = FolderProblem::Failed;
    std::string error;
    EXPECT_FALSE(ResumeStudyFolder(folder.Path(), problem, error)) << row.Shows;
    EXPECT_EQ(problem, FolderProblem::Refused) << row.Shows;
    EXPECT_NE(error.find(row.Message), std::string::npos) << row.Shows << ": " << error;
    EXPECT_EQ(test::FolderListing(folder.Path()), before) << row.Shows << ": nothing touched";
  }
}

// After a failed write nothing more is committed: part of the lines may be
// in the file, and writing them again would put them there twice. The last
// checkpoint stands, and the study resumes from it.
TEST(StudyFolderResume, AFailedWriteLeavesTheLastCheckpoint) {
  test::TempDir folder;
  WriteUninterrupted(folder.Path() / "uninterrupted");
  const auto failed = folder.Path() / "failed";
  {
    StudyFolder study = Create(failed);
    Add(study, 1, 2);
    std::string error;
    ASSERT_TRUE(CommitCheckpoint(study, error)) << error;
    study.Runs = FileDescriptor(open("/dev/full", O_WRONLY | O_CLOEXEC));
    ASSERT_GE(study.Runs.Fd, 0);
    Add(study, 3, 3);
    EXPECT_FALSE(CommitCheckpoint(study, error));
    EXPECT_NE(error.find("runs.csv"), std::string::npos) << error;
    EXPECT_FALSE(CommitCheckpoint(study, error)) << "never again";
    EXPECT_EQ(study.CommittedExecutions, 2);
  }
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto resumed = ResumeStudyFolder(failed, problem, error);
  ASSERT_TRUE(resumed) << error;
  EXPECT_EQ(resumed->State.Done.Executions, 2);
  Add(*resumed, 3, 6);
  ASSERT_TRUE(FinishStudyFolder(*resumed, error)) << error;
  test::ExpectSameStudy(folder.Path() / "uninterrupted", failed);
}

TEST(StudyFolderResume, OneWriterAtATime) {
  test::TempDir folder;
  StudyFolder open = Create(folder.Path() / "study");
  FolderProblem problem = FolderProblem::Failed;
  std::string error;
  EXPECT_FALSE(ResumeStudyFolder(folder.Path() / "study", problem, error));
  EXPECT_EQ(problem, FolderProblem::Refused);
  EXPECT_NE(error.find("another mux11-study is writing into"), std::string::npos) << error;
}

}  // namespace
}  // namespace mux11
