// A study's folder: made new, taken up again by --resume, appended to and
// committed checkpoint by checkpoint so that, killed at any moment, it holds
// a valid study of the executions committed so far (the design is described
// where the checkpoint is written, in study_folder.cpp); and read back whole
// once finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "study/folder/durable_files.h"
#include "study/folder/study_state.h"
#include "study/totals/seed_range.h"
#include "study/totals/study.h"

namespace mux11 {

// A study's folder open for adding executions; locked against any other
// mux11-study for as long as it is open.
struct StudyFolder {
  OpenFolder Folder;
  FileDescriptor Executions;      // executions.csv, appended to
  FileDescriptor Runs;            // runs.csv, appended to
  std::string PendingExecutions;  // lines not appended yet
  std::string PendingRuns;
  StudyState State;                      // what the next checkpoint commits
  std::int64_t CommittedExecutions = 0;  // executions in the last checkpoint committed
  bool WriteFailed = false;              // a write failed: nothing more is committed
};

// Why a folder was not opened.
enum class FolderProblem {
  Refused,   // the request cannot be met: nothing was done
  Failed,    // the system refused: the folder cannot be made or written
  Finished,  // the folder holds the study asked for, finished and whole: nothing to do
};

// A folder not opened, for the reason `message` gives: sets `problem` and
// `error`, and is the empty answer of whichever folder was asked for.
[[nodiscard]] std::nullopt_t Refuse(FolderProblem& problem, std::string& error,
                                    std::string message);
[[nodiscard]] std::nullopt_t Fail(FolderProblem& problem, std::string& error, std::string message);

// Opens the folder `path` and locks it against any other mux11-study; false,
// with `problem` and `error` set, when it cannot. `holdsStudy`: the folder
// is expected to hold a study already, and one that cannot be opened is no
// study rather than a failure.
[[nodiscard]] bool OpenAndLockFolder(const std::filesystem::path& path, OpenFolder& folder,
                                     FolderProblem& problem, std::string& error, bool holdsStudy);

// Makes `path` with its parents, or takes it when it is a folder already;
// false, with `problem` and `error` set, when it can do neither.
[[nodiscard]] bool MakeOrTakeFolder(const std::filesystem::path& path, FolderProblem& problem,
                                    std::string& error);

// Makes `path`, or takes it when it is an empty folder, for a new study of
// `seeds` under `settings` (written into settings.toml, which --config
// reads), and commits its first checkpoint, of no execution. `status` is
// Running for a study that executions will fill, Merging for a merge.
// A folder that already holds the running study of the same seeds and
// settings, left by a stop or a kill, is taken up as ResumeStudyFolder
// takes it up, so that the same command run again continues it; the same
// study finished and whole is FolderProblem::Finished.
[[nodiscard]] std::optional<StudyFolder> CreateStudyFolder(
    const std::filesystem::path& path, std::vector<SeedRange> seeds, const Settings& settings,
    StudyStatus status, FolderProblem& problem, std::string& error);

// Takes up the running study in `path`: reads its checkpoint and its
// committed rows back, cuts from executions.csv and runs.csv whatever
// follows their committed lengths, and commits the checkpoint again, which
// rewrites the derived files. A study with no execution committed has its
// files made again. A finished study whose figure is missing (a kill while it
// was drawn) is taken up too, with nothing left to run, so that finishing it
// draws the figure.
[[nodiscard]] std::optional<StudyFolder> ResumeStudyFolder(const std::filesystem::path& path,
                                                           FolderProblem& problem,
                                                           std::string& error);

// Appends one execution's lines and adds it to the totals; committed by the
// next checkpoint. Its seed is the next one of the study.
[[nodiscard]] bool AddExecutionToFolder(StudyFolder& folder, const ExecutionResult& result,
                                        std::string& error);

// Appends one execution's lines only, for a merge, whose totals are added
// from the merged studies' checkpoints.
[[nodiscard]] bool AppendExecutionLines(StudyFolder& folder, const ExecutionOutcome& execution,
                                        std::string& error);

// Commits what was added since the last checkpoint.
[[nodiscard]] bool CommitCheckpoint(StudyFolder& folder, std::string& error);

// Commits the last checkpoint, marked finished, with effort.gp written
// first. The figure is drawn afterwards, from the files.
[[nodiscard]] bool FinishStudyFolder(StudyFolder& folder, std::string& error);

// Reads every committed row of `folder` back: the seeds done, in order, each
// line as this program writes it, and adding up to the checkpoint's totals.
// With `exact`, nothing may follow the committed lengths.
[[nodiscard]] bool CheckCommittedRows(const std::filesystem::path& folder, const StudyState& state,
                                      bool exact, std::string& error);

// The finished study in `folder`, with every file checked against its
// checkpoint: the rows, nothing past their committed lengths, the sums of
// generations.csv, and effort.csv and summary.txt as the totals give them.
// Empty, with `problem` and `error` set, otherwise.
[[nodiscard]] std::optional<StudyState> ReadFinishedStudy(const std::filesystem::path& folder,
                                                          ReadProblem& problem, std::string& error);

}  // namespace mux11
