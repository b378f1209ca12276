// A sweep's folder made, taken up and completed, point by point.
#include "study/sweep/sweep_folder.h"

#include <algorithm>
#include <cstring>
#include <system_error>

#include "study/folder/figure.h"
#include "study/folder/file_names.h"
#include "study/folder/rows_csv.h"
#include "study/sweep/sweep_figures.h"

namespace mux11 {
namespace {

/*
 * A point's folder without study.state was cut while its study was being
 * made, before its first checkpoint: it can hold only the files a study
 * makes first, which hold no execution, so they go and the study is made
 * again. Anything else stays, and the study's own check refuses the folder.
 */
void ClearUncommittedStudy(const std::filesystem::path& path) {
  for (const std::string_view name : {EXECUTIONS_FILE, RUNS_FILE, SETTINGS_FILE}) {
    std::error_code ignored;
    std::filesystem::remove(path / name, ignored);
    std::filesystem::remove(path / TemporaryName(name), ignored);
  }
  std::error_code ignored;
  std::filesystem::remove(path / TemporaryName(STATE_FILE), ignored);
}

// The plan of the opened and locked `sweep` read from its sweep.state, and
// what a kill left cleared away; false, with `problem` and `error` set, when
// it holds no sweep.
bool TakeUpSweep(SweepFolder& sweep, FolderProblem& problem, std::string& error) {
  const std::filesystem::path& path = sweep.Folder.Path;
  auto plan = ReadSweepPlan(path, problem, error);
  if (!plan) return false;
  std::string why;
  sweep.Plan = std::move(*plan);
  sweep.Points = *SweepGrid(sweep.Plan.Axes, sweep.Plan.Common, why);
  RemoveTemporaries(sweep.Folder,
                    {SWEEP_CSV_FILE, SWEEP_SUMMARY_FILE, SWEEP_SCRIPT_FILE, SWEEP_FIGURE_FILE,
                     SWEEP_STATE_FILE, CURVES_CSV_FILE, CURVES_SCRIPT_FILE, CURVES_FIGURE_FILE});
  std::error_code ignored;
  std::filesystem::remove(path / SWEEP_DRAWING_SCRIPT, ignored);
  std::filesystem::remove(path / CURVES_DRAWING_SCRIPT, ignored);
  return true;
}

/*
 * The checkpoint of `point`'s study, checked to be of the point's settings
 * and seeds; empty with `error` set otherwise. No checkpoint at all, with
 * `made` false, is a study not made yet.
 */
std::optional<StudyState> PointState(const SweepFolder& sweep, const SweepPoint& point, bool& made,
                                     std::string& error) {
  const std::filesystem::path path = sweep.Folder.Path / point.Folder;
  ReadProblem readProblem = ReadProblem::NoStudy;
  std::string why;
  made = true;
  auto state = ReadStudyState(path, readProblem, why);
  if (!state) {
    made = readProblem != ReadProblem::NoStudy;
    if (made) error = PointError(point, why);
    return std::nullopt;
  }
  if (state->Experiment != point.Experiment ||
      state->Seeds != std::vector<SeedRange>{sweep.Plan.Seeds}) {
    error = PointError(
        point, path.string() + " holds a study of other settings or seeds than the point's");
    return std::nullopt;
  }
  return state;
}

}  // namespace

std::string PointError(const SweepPoint& point, const std::string& message) {
  return "the point " + point.Folder + ": " + message;
}

std::optional<SweepPlan> ReadSweepPlan(const std::filesystem::path& path, FolderProblem& problem,
                                       std::string& error) {
  std::string text;
  if (!ReadWholeFile(path / SWEEP_STATE_FILE, text)) {
    return Fail(problem, error, "cannot read " + (path / SWEEP_STATE_FILE).string());
  }
  std::string why;
  auto plan = ParseSweepState(text, why);
  if (!plan) return Refuse(problem, error, path.string() + ": " + why);
  return plan;
}

bool HoldsSweep(const std::filesystem::path& path) {
  std::error_code code;
  return std::filesystem::exists(path / SWEEP_STATE_FILE, code);
}

std::optional<SweepFolder> CreateSweepFolder(const std::filesystem::path& path,
                                             const SweepPlan& plan, FolderProblem& problem,
                                             std::string& error) {
  std::string why;
  auto points = SweepGrid(plan.Axes, plan.Common, why);
  if (!points) return Refuse(problem, error, why);
  if (!MakeOrTakeFolder(path, problem, error)) return std::nullopt;
  std::error_code code;
  SweepFolder sweep;
  if (!OpenAndLockFolder(path, sweep.Folder, problem, error, false)) return std::nullopt;
  /*
   * Checked under the lock, as a study checks its folder. Folders named as
   * points of this sweep may be there already: studies of points made apart
   * (on other machines, in a job array), which the sweep takes up and checks
   * as its own, point by point, before it counts them.
   */
  // The same sweep, stopped or killed, continues when its command is run
  // again; a sweep of anything else is no sweep of this one.
  if (HoldsSweep(path)) {
    if (!TakeUpSweep(sweep, problem, error)) return std::nullopt;
    if (sweep.Plan != plan) {
      std::string described;
      for (const SweepAxis& axis : sweep.Plan.Axes)
        described += "--sweep " + SweepAxisText(axis) + " ";
      described += "--seeds " + SeedListText(std::vector<SeedRange>{sweep.Plan.Seeds});
      return Refuse(problem, error,
                    path.string() + " holds another sweep (" + described +
                        "); a sweep goes into a new or empty folder, or its own folder to "
                        "continue it, so that two sweeps never mix");
    }
    return sweep;
  }
  for (auto entry = std::filesystem::directory_iterator(path, code);
       !code && entry != std::filesystem::directory_iterator(); entry.increment(code)) {
    const std::string name = entry->path().filename().string();
    // A sweep stopped while it wrote its first file left only this.
    if (name == TemporaryName(SWEEP_STATE_FILE)) continue;

    const bool isPoint = entry->is_directory() &&
                         std::any_of(points->begin(), points->end(),
                                     [&name](const SweepPoint& p) { return p.Folder == name; });
    if (!isPoint) {
      return Refuse(problem, error,
                    path.string() + " holds " + name +
                        ", which is no point of this sweep; a sweep goes into a new or empty "
                        "folder, or one holding only studies of its points, so that two sweeps "
                        "never mix");
    }
  }
  if (code) return Fail(problem, error, "cannot read " + path.string() + ": " + code.message());
  sweep.Plan = plan;
  sweep.Points = std::move(*points);
  if (!ReplaceFile(sweep.Folder, SWEEP_STATE_FILE, SweepStateText(sweep.Plan, sweep.Points),
                   error)) {
    problem = FolderProblem::Failed;
    return std::nullopt;
  }
  return sweep;
}

std::optional<SweepFolder> ResumeSweepFolder(const std::filesystem::path& path,
                                             FolderProblem& problem, std::string& error) {
  SweepFolder sweep;
  if (!OpenAndLockFolder(path, sweep.Folder, problem, error, false)) return std::nullopt;
  if (!TakeUpSweep(sweep, problem, error)) return std::nullopt;
  return sweep;
}

std::optional<PointStanding> ReadPointStanding(const SweepFolder& sweep, const SweepPoint& point,
                                               std::string& error) {
  bool made = true;
  const auto state = PointState(sweep, point, made, error);
  if (!made) return PointStanding{};
  if (!state) return std::nullopt;
  if (state->Status == StudyStatus::Merging) {
    error = PointError(point, (sweep.Folder.Path / point.Folder).string() +
                                  " holds a merge that never finished; merge again into a new "
                                  "folder");
    return std::nullopt;
  }
  return PointStanding{state->Status == StudyStatus::Finished, state->Done.Executions};
}

std::optional<StudyFolder> OpenPointStudy(const SweepFolder& sweep, const SweepPoint& point,
                                          bool& finished, FolderProblem& problem,
                                          std::string& error) {
  finished = false;
  const std::filesystem::path path = sweep.Folder.Path / point.Folder;
  bool made = true;
  const auto state = PointState(sweep, point, made, error);
  std::string why;
  if (!made) {
    ClearUncommittedStudy(path);
    auto created = CreateStudyFolder(path, {sweep.Plan.Seeds}, point.Experiment,
                                     StudyStatus::Running, problem, why);
    if (!created) error = PointError(point, why);
    return created;
  }
  if (!state) {
    problem = FolderProblem::Refused;
    return std::nullopt;
  }
  if (state->Status == StudyStatus::Finished) {
    finished = true;
    return std::nullopt;
  }
  auto resumed = ResumeStudyFolder(path, problem, why);
  if (!resumed) error = PointError(point, why);
  return resumed;
}

bool CompletePointFigure(const SweepFolder& sweep, const SweepPoint& point, std::string& error) {
  const std::filesystem::path path = sweep.Folder.Path / point.Folder;
  std::error_code code;
  if (std::filesystem::exists(path / FIGURE_FILE, code)) {
    // A stop between the figure's rename and the clean-up leaves these.
    std::filesystem::remove(path / FIGURE_DRAWING_SCRIPT, code);
    std::filesystem::remove(path / TemporaryName(FIGURE_FILE), code);
    return true;
  }
  ReadProblem problem = ReadProblem::NoStudy;
  std::string why;
  const auto state = ReadStudyState(path, problem, why);
  if (!state) {
    error = PointError(point, why);
    return false;
  }
  return DrawFigure(path, state->Done, state->Size, error);
}

std::optional<std::vector<PointResult>> WriteSweepFiles(const SweepFolder& sweep,
                                                        std::string& error) {
  const std::filesystem::path& path = sweep.Folder.Path;
  std::vector<PointResult> results;
  std::vector<StudyState> states;
  for (const SweepPoint& point : sweep.Points) {
    ReadProblem problem = ReadProblem::NoStudy;
    std::string why;
    auto state = ReadFinishedStudy(path / point.Folder, problem, why);
    if (!state) {
      error = PointError(point, why);
      return std::nullopt;
    }
    results.push_back(ResultOf(point, state->Done, state->Size));
    states.push_back(std::move(*state));
  }
  /*
   * Common random numbers: every point ran the same seeds, so a seed's
   * difference between two points is the setting's doing and not the draws'.
   * The rows of both studies stream by in seed order, one execution at a
   * time, as a merge reads them.
   */
  for (std::size_t i = 1; i < sweep.Points.size(); ++i) {
    CommittedRows first;
    CommittedRows other;
    if (!OpenCommittedRows(path / sweep.Points[0].Folder,
                           {states[0].ExecutionsBytes, states[0].RunsBytes}, states[0].Size, true,
                           first, error) ||
        !OpenCommittedRows(path / sweep.Points[i].Folder,
                           {states[i].ExecutionsBytes, states[i].RunsBytes}, states[i].Size, true,
                           other, error)) {
      return std::nullopt;
    }
    const int firstRuns = states[0].Size.Runs;
    const int otherRuns = states[i].Size.Runs;
    ExecutionOutcome a;
    ExecutionOutcome b;
    for (std::int64_t seed = sweep.Plan.Seeds.First; seed <= sweep.Plan.Seeds.Last; ++seed) {
      if (!ReadExecutionRows(first, static_cast<std::uint32_t>(seed), a, error) ||
          !ReadExecutionRows(other, static_cast<std::uint32_t>(seed), b, error)) {
        return std::nullopt;
      }
      AddSuccessDifference(results[i].FromFirst, a.SuccessCount, firstRuns, b.SuccessCount,
                           otherRuns);
    }
  }
  std::vector<StudyTotals> totals;
  for (const StudyState& state : states) totals.push_back(state.Done);
  if (!ReplaceFile(sweep.Folder, SWEEP_CSV_FILE, SweepCsvText(sweep.Plan, results), error) ||
      !ReplaceFile(sweep.Folder, SWEEP_SUMMARY_FILE, SweepSummaryText(sweep.Plan, results),
                   error) ||
      !ReplaceFile(sweep.Folder, SWEEP_SCRIPT_FILE,
                   SweepFigureScript(sweep.Plan, results, SWEEP_FIGURE_FILE), error) ||
      !ReplaceFile(sweep.Folder, CURVES_CSV_FILE, CurvesCsvText(sweep.Plan, sweep.Points, totals),
                   error) ||
      !ReplaceFile(sweep.Folder, CURVES_SCRIPT_FILE,
                   CurvesFigureScript(sweep.Plan, sweep.Points, results, CURVES_FIGURE_FILE),
                   error)) {
    return std::nullopt;
  }
  return results;
}

bool DrawSweepFigure(const SweepFolder& sweep, const std::vector<PointResult>& points,
                     std::string& error) {
  return DrawPng(sweep.Folder.Path, SWEEP_FIGURE_FILE, SWEEP_DRAWING_SCRIPT,
                 SweepFigureScript(sweep.Plan, points, TemporaryName(SWEEP_FIGURE_FILE)), error) &&
         DrawPng(sweep.Folder.Path, CURVES_FIGURE_FILE, CURVES_DRAWING_SCRIPT,
                 CurvesFigureScript(sweep.Plan, sweep.Points, points,
                                    TemporaryName(CURVES_FIGURE_FILE)),
                 error);
}

}  // namespace mux11
