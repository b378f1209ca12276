// The study's folder: made new or taken up again, appended to, and
// committed checkpoint by checkpoint.
#include "study/folder/study_folder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "study/folder/figure.h"
#include "study/folder/file_names.h"
#include "study/folder/kill_points.h"
#include "study/folder/rows_csv.h"
#include "study/folder/summary.h"
#include "study/folder/totals_csv.h"

namespace mux11 {
namespace {

// Appended lines wait in memory up to this size, then go to the file: the
// memory a study takes does not grow with the time between checkpoints.
constexpr std::size_t PENDING_BYTES = 1 << 20;

bool AppendPending(StudyFolder& folder, const FileDescriptor& file, std::string_view name,
                   std::string& pending, std::string& error) {
  int reason = 0;
  if (!WriteAll(file.Fd, pending, reason)) {
    // Part of the lines may be in the file: writing them again would put
    // them there twice, so the folder takes no more.
    folder.WriteFailed = true;
    error = FileError(folder.Folder, "write", name, reason);
    return false;
  }
  pending.clear();
  return true;
}

bool FlushAppended(StudyFolder& folder, std::string& error) {
  if (!AppendPending(folder, folder.Executions, EXECUTIONS_FILE, folder.PendingExecutions, error) ||
      !AppendPending(folder, folder.Runs, RUNS_FILE, folder.PendingRuns, error)) {
    return false;
  }
  for (const auto& [file, name] :
       {std::pair(&folder.Executions, EXECUTIONS_FILE), std::pair(&folder.Runs, RUNS_FILE)}) {
    if (fsync(file->Fd) != 0) {
      error = FileError(folder.Folder, "write", name, errno);
      return false;
    }
  }
  return true;
}

// The name of the first total on which two differ, for a message.
std::string_view FirstDifference(const StudyTotals& a, const StudyTotals& b) {
  if (a.Seeds != b.Seeds || a.Executions != b.Executions) return "the seeds done";
  if (a.SuccessfulRuns != b.SuccessfulRuns) return "the successful runs";
  if (a.SuccessCountSquares != b.SuccessCountSquares) return "the success counts' squares";
  if (a.LowestSuccessCount != b.LowestSuccessCount) return "the lowest success count";
  if (a.HighestSuccessCount != b.HighestSuccessCount) return "the highest success count";
  if (a.TrueMultiplexers != b.TrueMultiplexers) return "the true multiplexers";
  if (a.FirstSuccesses != b.FirstSuccesses) return "the first successes per generation";
  return "the generations' totals";
}

bool IsEmptyFolder(const std::filesystem::path& path, std::error_code& code) {
  return std::filesystem::directory_iterator(path, code) == std::filesystem::directory_iterator{};
}

}  // namespace

std::nullopt_t Refuse(FolderProblem& problem, std::string& error, std::string message) {
  problem = FolderProblem::Refused;
  error = std::move(message);
  return std::nullopt;
}

std::nullopt_t Fail(FolderProblem& problem, std::string& error, std::string message) {
  problem = FolderProblem::Failed;
  error = std::move(message);
  return std::nullopt;
}

bool OpenAndLockFolder(const std::filesystem::path& path, OpenFolder& folder,
                       FolderProblem& problem, std::string& error, bool holdsStudy) {
  int reason = 0;
  if (!OpenFolderAt(path, folder, reason)) {
    problem = holdsStudy ? FolderProblem::Refused : FolderProblem::Failed;
    error = holdsStudy ? path.string() + " holds no study: " + std::strerror(reason)
                       : "cannot open the folder " + path.string() + ": " + std::strerror(reason);
    return false;
  }
  if (!LockFolder(folder)) {
    problem = FolderProblem::Refused;
    error = "another mux11-study is writing into " + path.string();
    return false;
  }
  return true;
}

bool MakeOrTakeFolder(const std::filesystem::path& path, FolderProblem& problem,
                      std::string& error) {
  std::error_code code;
  const auto existing = std::filesystem::status(path, code);
  if (std::filesystem::exists(existing)) {
    if (std::filesystem::is_directory(existing)) return true;
    problem = FolderProblem::Refused;
    error = path.string() + " exists and is no folder";
    return false;
  }
  if (std::filesystem::create_directories(path, code); code) {
    problem = FolderProblem::Failed;
    error = "cannot make the folder " + path.string() + ": " + code.message();
    return false;
  }
  return true;
}

/*
 * How the folder stays valid, killed at any moment (even by SIGKILL or a
 * power cut):
 *
 * - executions.csv and runs.csv are only appended to, one execution's lines
 *   at a time, in seed order. study.state records how many bytes of each are
 *   committed; whatever lies past those lengths is the start of an interval
 *   that was never committed, which a resume cuts off and a merge refuses.
 * - A checkpoint flushes the appended lines to the disk first, then replaces
 *   the derived files (generations.csv, effort.csv, summary.txt, and
 *   effort.gp when finishing) from the totals, then replaces study.state,
 *   each by a flushed temporary file renamed over the old one. The rename
 *   of study.state is the commit: before it, the last checkpoint stands, and
 *   the lengths it records are on the disk.
 * - A crash between a derived file's rename and the state's leaves derived
 *   files ahead of the state. Nothing reads them as the truth: a resume
 *   rewrites them from the state, and a merge takes only finished studies,
 *   whose every file was written before the state that says finished.
 * - The state holds every total the derived files come from, of fixed size
 *   whatever the number of executions, so a checkpoint costs the same after
 *   ten executions as after a billion.
 */
bool CommitCheckpoint(StudyFolder& folder, std::string& error) {
  if (folder.WriteFailed) {
    error =
        "a write to " + folder.Folder.Path.string() + " failed before; its last checkpoint stands";
    return false;
  }
  folder.WriteFailed = true;  // until this checkpoint is committed
  if (!FlushAppended(folder, error)) return false;
  const StudyTotals& done = folder.State.Done;
  const Dimensions& size = folder.State.Size;
  if (!ReplaceFile(folder.Folder, GENERATIONS_FILE,
                   GenerationsCsv(done.Generations, size.Population), error) ||
      !ReplaceFile(folder.Folder, EFFORT_FILE, EffortCsv(done, size), error) ||
      !ReplaceFile(folder.Folder, SUMMARY_FILE, SummaryText(done, size), error) ||
      (folder.State.Status == StudyStatus::Finished &&
       !ReplaceFile(folder.Folder, FIGURE_SCRIPT_FILE, FigureScript(done, size, FIGURE_FILE),
                    error)) ||
      !ReplaceFile(folder.Folder, STATE_FILE, StateText(folder.State), error)) {
    return false;
  }
  folder.WriteFailed = false;
  folder.CommittedExecutions = done.Executions;
  return true;
}

namespace {

// executions.csv and runs.csv made anew, holding their headers once the
// next checkpoint is committed.
bool MakeRowFiles(StudyFolder& folder, int extraFlags, FolderProblem& problem, std::string& error) {
  for (const auto& [file, name] :
       {std::pair(&folder.Executions, EXECUTIONS_FILE), std::pair(&folder.Runs, RUNS_FILE)}) {
    *file = FileDescriptor(openat(folder.Folder.Handle.Fd, std::string(name).c_str(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | extraFlags, 0666));
    if (file->Fd < 0) {
      static_cast<void>(Fail(problem, error, FileError(folder.Folder, "create", name, errno)));
      return false;
    }
  }
  folder.PendingExecutions = EXECUTIONS_HEADER;
  folder.PendingRuns = RUNS_HEADER;
  folder.State.ExecutionsBytes = static_cast<std::int64_t>(EXECUTIONS_HEADER.size());
  folder.State.RunsBytes = static_cast<std::int64_t>(RUNS_HEADER.size());
  // The settings as a file --config reads: the state holds them for the
  // program.
  if (!ReplaceFile(folder.Folder, SETTINGS_FILE, SettingsFileText(folder.State.Experiment),
                   error)) {
    problem = FolderProblem::Failed;
    return false;
  }
  return true;
}

// Whether the figure of a finished study is there.
bool HasFigure(const std::filesystem::path& path) {
  std::error_code code;
  return std::filesystem::exists(path / FIGURE_FILE, code);
}

/*
 * The study in the opened and locked `folder`, taken up: a running study
 * from its last checkpoint, a finished one without its figure to be
 * finished again. What a kill left is cleared first: temporary files, lines
 * past the committed lengths, and, before any execution was committed, the
 * row files, which are made again.
 */
std::optional<StudyFolder> TakeUpStudy(StudyFolder folder, const std::filesystem::path& path,
                                       StudyState state, FolderProblem& problem,
                                       std::string& error) {
  switch (state.Status) {
    case StudyStatus::Finished:
      if (HasFigure(path)) {
        return Refuse(problem, error,
                      path.string() + " holds a finished study: there is nothing to resume");
      }
      break;
    case StudyStatus::Merging:
      return Refuse(
          problem, error,
          path.string() + " holds a merge that never finished; merge again into a new folder");
    case StudyStatus::Running:
      break;
  }
  const bool begun = state.Done.Executions > 0;
  if (begun && !CheckCommittedRows(path, state, false, error)) {
    return Refuse(problem, error, path.string() + " cannot be resumed: " + error);
  }
  RemoveTemporaries(folder.Folder, {GENERATIONS_FILE, EFFORT_FILE, SUMMARY_FILE, FIGURE_SCRIPT_FILE,
                                    FIGURE_FILE, STATE_FILE, SETTINGS_FILE});
  std::error_code ignored;
  std::filesystem::remove(path / FIGURE_DRAWING_SCRIPT, ignored);
  folder.State = std::move(state);
  if (!begun) {
    if (!MakeRowFiles(folder, O_TRUNC, problem, error)) return std::nullopt;
  } else {
    for (const auto& [file, name, length] :
         {std::tuple(&folder.Executions, EXECUTIONS_FILE, folder.State.ExecutionsBytes),
          std::tuple(&folder.Runs, RUNS_FILE, folder.State.RunsBytes)}) {
      *file = FileDescriptor(openat(folder.Folder.Handle.Fd, std::string(name).c_str(),
                                    O_WRONLY | O_APPEND | O_CLOEXEC));
      if (file->Fd < 0 || ftruncate(file->Fd, length) != 0) {
        return Fail(problem, error, FileError(folder.Folder, "cut back", name, errno));
      }
    }
  }
  if (!CommitCheckpoint(folder, error)) {
    problem = FolderProblem::Failed;
    return std::nullopt;
  }
  return folder;
}

// A folder whose only entry is the first checkpoint's temporary file was
// stopped before anything of its study was committed: it counts as empty.
bool HoldsOnlyAFirstCheckpointBegun(const std::filesystem::path& path, std::error_code& code) {
  bool any = false;
  for (auto entry = std::filesystem::directory_iterator(path, code);
       !code && entry != std::filesystem::directory_iterator(); entry.increment(code)) {
    if (entry->path().filename() != TemporaryName(STATE_FILE)) return false;
    any = true;
  }
  return any && !code;
}

}  // namespace

std::optional<StudyFolder> CreateStudyFolder(const std::filesystem::path& path,
                                             std::vector<SeedRange> seeds, const Settings& settings,
                                             StudyStatus status, FolderProblem& problem,
                                             std::string& error) {
  if (!MakeOrTakeFolder(path, problem, error)) return std::nullopt;
  StudyFolder folder;
  if (!OpenAndLockFolder(path, folder.Folder, problem, error, false)) return std::nullopt;
  folder.State.Status = status;
  folder.State.Seeds = std::move(seeds);
  folder.State.Experiment = NormalizedSettings(settings);
  folder.State.Size = DimensionsOf(folder.State.Experiment);
  folder.State.Done = EmptyTotals(folder.State.Size);
  // Checked under the lock: two programs started on one empty folder never
  // both write into it.
  std::error_code code;
  if (HoldsOnlyAFirstCheckpointBegun(path, code)) {
    std::filesystem::remove(path / TemporaryName(STATE_FILE), code);
  }
  if (!IsEmptyFolder(path, code)) {
    if (code) return Fail(problem, error, "cannot read " + path.string() + ": " + code.message());
    // The same study, left by a stop or a kill, continues.
    ReadProblem readProblem = ReadProblem::NoStudy;
    std::string why;
    auto state = ReadStudyState(path, readProblem, why);
    const bool same = state && status == StudyStatus::Running &&
                      state->Status != StudyStatus::Merging && state->Seeds == folder.State.Seeds &&
                      state->Experiment == folder.State.Experiment;
    if (same && state->Status == StudyStatus::Finished && HasFigure(path)) {
      // A kill after the figure took its name may have left these behind.
      RemoveTemporaries(folder.Folder, {FIGURE_FILE});
      std::filesystem::remove(path / FIGURE_DRAWING_SCRIPT, code);
      problem = FolderProblem::Finished;
      error = path.string() + " holds this study, finished: there is nothing to do";
      return std::nullopt;
    }
    if (same) return TakeUpStudy(std::move(folder), path, std::move(*state), problem, error);
    if (state && state->Status == StudyStatus::Merging) {
      return Refuse(
          problem, error,
          path.string() + " holds a merge that never finished; merge again into a new folder");
    }
    if (state && status == StudyStatus::Merging) {
      return Refuse(problem, error,
                    path.string() + " holds a study; a merge goes into a new or empty folder");
    }
    return Refuse(problem, error,
                  path.string() +
                      (state ? " holds a study of other seeds or settings" : " is not empty") +
                      "; a study goes into a new or empty folder, or its own folder to continue "
                      "it, so that two studies never mix");
  }
  /*
   * The checkpoint comes first, before any other file: a folder stopped at
   * any later moment holds a study that --resume, or the same command, takes
   * up. Until an execution is committed its row files are made again.
   */
  folder.State.ExecutionsBytes = static_cast<std::int64_t>(EXECUTIONS_HEADER.size());
  folder.State.RunsBytes = static_cast<std::int64_t>(RUNS_HEADER.size());
  if (!ReplaceFile(folder.Folder, STATE_FILE, StateText(folder.State), error)) {
    problem = FolderProblem::Failed;
    return std::nullopt;
  }
  KillPoint("state-written");
  if (!MakeRowFiles(folder, O_EXCL, problem, error)) return std::nullopt;
  KillPoint("files-made");
  if (!CommitCheckpoint(folder, error)) {
    problem = FolderProblem::Failed;
    return std::nullopt;
  }
  return folder;
}

bool CheckCommittedRows(const std::filesystem::path& folder, const StudyState& state, bool exact,
                        std::string& error) {
  CommittedRows rows;
  if (!OpenCommittedRows(folder, {state.ExecutionsBytes, state.RunsBytes}, state.Size, exact, rows,
                         error)) {
    return false;
  }
  StudyTotals read = EmptyTotals(rows.Size);
  // Only the rows are checked here; the generations are in no row.
  read.Generations = state.Done.Generations;
  ExecutionOutcome execution;
  for (const SeedRange& range : state.Done.Seeds) {
    for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
      if (!ReadExecutionRows(rows, static_cast<std::uint32_t>(seed), execution, error)) {
        return false;
      }
      AddExecution(execution, read);
    }
  }
  if (!AtCommittedEnd(rows, error)) return false;
  if (read != state.Done) {
    error = rows.ExecutionsPath.string() + " and " + rows.RunsPath.string() +
            " disagree with their checkpoint " + (folder / STATE_FILE).string() + " on " +
            std::string(FirstDifference(read, state.Done));
    return false;
  }
  return true;
}

std::optional<StudyFolder> ResumeStudyFolder(const std::filesystem::path& path,
                                             FolderProblem& problem, std::string& error) {
  StudyFolder folder;
  if (!OpenAndLockFolder(path, folder.Folder, problem, error, true)) return std::nullopt;
  ReadProblem readProblem = ReadProblem::NoStudy;
  auto state = ReadStudyState(path, readProblem, error);
  if (!state) {
    return Refuse(problem, error,
                  path.string() +
                      (readProblem == ReadProblem::NoStudy        ? " holds no study: "
                       : readProblem == ReadProblem::OtherVersion ? " cannot be resumed: "
                                                                  : " holds no study to resume: ") +
                      error);
  }
  return TakeUpStudy(std::move(folder), path, std::move(*state), problem, error);
}

bool AppendExecutionLines(StudyFolder& folder, const ExecutionOutcome& execution,
                          std::string& error) {
  const std::size_t executionsBefore = folder.PendingExecutions.size();
  const std::size_t runsBefore = folder.PendingRuns.size();
  AppendExecutionRow(execution, folder.State.Size.SuccessRateFactor, folder.PendingExecutions);
  AppendRunRows(execution, folder.PendingRuns);
  folder.State.ExecutionsBytes +=
      static_cast<std::int64_t>(folder.PendingExecutions.size() - executionsBefore);
  folder.State.RunsBytes += static_cast<std::int64_t>(folder.PendingRuns.size() - runsBefore);
  if (folder.PendingRuns.size() < PENDING_BYTES) return true;
  return AppendPending(folder, folder.Executions, EXECUTIONS_FILE, folder.PendingExecutions,
                       error) &&
         AppendPending(folder, folder.Runs, RUNS_FILE, folder.PendingRuns, error);
}

bool AddExecutionToFolder(StudyFolder& folder, const ExecutionResult& result, std::string& error) {
  AddExecution(result.Outcome, folder.State.Done);
  AddTotals(result.Generations, folder.State.Done.Generations);
  const bool appended = AppendExecutionLines(folder, result.Outcome, error);
  KillPoint("added", folder.State.Done.Executions);
  return appended;
}

bool FinishStudyFolder(StudyFolder& folder, std::string& error) {
  KillPoint("finishing");
  folder.State.Status = StudyStatus::Finished;
  return CommitCheckpoint(folder, error);
}

std::optional<StudyState> ReadFinishedStudy(const std::filesystem::path& folder,
                                            ReadProblem& problem, std::string& error) {
  auto state = ReadStudyState(folder, problem, error);
  if (!state) return std::nullopt;
  if (state->Status != StudyStatus::Finished) {
    problem = ReadProblem::Unfinished;
    error = state->Status == StudyStatus::Running
                ? "its study is not finished (" + std::to_string(state->Done.Executions) + " of " +
                      std::to_string(SeedCount(state->Seeds)) +
                      " executions done); finish it first with mux11-study --resume"
                : "a merge into it never finished";
    return std::nullopt;
  }
  problem = ReadProblem::BadStudy;
  if (!CheckCommittedRows(folder, *state, true, error)) return std::nullopt;
  const Dimensions& size = state->Size;
  const auto generations =
      ReadGenerationsCsv(folder / GENERATIONS_FILE, size, RunCount(state->Done, size.Runs), error);
  if (!generations) return std::nullopt;
  if (*generations != state->Done.Generations) {
    error = (folder / GENERATIONS_FILE).string() + " disagrees with its checkpoint " +
            (folder / STATE_FILE).string();
    return std::nullopt;
  }
  for (const auto& [name, text] : {std::pair(EFFORT_FILE, EffortCsv(state->Done, size)),
                                   std::pair(SUMMARY_FILE, SummaryText(state->Done, size))}) {
    std::string bytes;
    if (!ReadWholeFile(folder / name, bytes) || bytes != text) {
      error = (folder / name).string() + " is not what the study's totals give";
      return std::nullopt;
    }
  }
  return state;
}

}  // namespace mux11
