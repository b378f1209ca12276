// A sweep's folder: sweep.state, one study folder per point made or taken up
// with the study's own machinery, and the sweep's files written once every
// point is finished.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "study/folder/durable_files.h"
#include "study/folder/study_folder.h"
#include "study/sweep/sweep_files.h"
#include "study/sweep/sweep_state.h"

namespace mux11 {

// A sweep's folder, locked against any other mux11-study while it is open.
struct SweepFolder {
  OpenFolder Folder;
  SweepPlan Plan;
  std::vector<SweepPoint> Points;
};

// Makes `path`, or takes it when it is an empty folder or holds only
// folders named as points of the sweep (studies made apart, checked before
// any execution runs), for the sweep of `plan`, and writes sweep.state.
[[nodiscard]] std::optional<SweepFolder> CreateSweepFolder(const std::filesystem::path& path,
                                                           const SweepPlan& plan,
                                                           FolderProblem& problem,
                                                           std::string& error);

// Takes up the sweep in `path` from its sweep.state.
[[nodiscard]] std::optional<SweepFolder> ResumeSweepFolder(const std::filesystem::path& path,
                                                           FolderProblem& problem,
                                                           std::string& error);

// The plan the sweep.state of `path` records; empty, with `problem` and
// `error` set, when it cannot be read (Failed) or is no sweep's (Refused).
[[nodiscard]] std::optional<SweepPlan> ReadSweepPlan(const std::filesystem::path& path,
                                                     FolderProblem& problem, std::string& error);

// True when `path` holds a sweep.state: --resume takes it up as a sweep.
[[nodiscard]] bool HoldsSweep(const std::filesystem::path& path);

// "the point FOLDER: MESSAGE", for a message about one point.
[[nodiscard]] std::string PointError(const SweepPoint& point, const std::string& message);

// Where the study of `point` stands before the sweep runs it.
struct PointStanding {
  bool Finished = false;
  std::int64_t Done = 0;  // executions in its checkpoint; 0 when it is not made yet
};

// Reads the checkpoint of `point`'s study without opening it. Empty, with
// `error` set, when it is not the study of this point (other settings or
// seeds) or no study at all.
[[nodiscard]] std::optional<PointStanding> ReadPointStanding(const SweepFolder& sweep,
                                                             const SweepPoint& point,
                                                             std::string& error);

// The study of `point` in the sweep, open to run its remaining seeds: made
// when it is not there yet, taken up when it is running. Empty with
// `finished` set when it is finished already; empty with `error` set when it
// cannot be opened or is not the study of this point (other settings or
// seeds).
[[nodiscard]] std::optional<StudyFolder> OpenPointStudy(const SweepFolder& sweep,
                                                        const SweepPoint& point, bool& finished,
                                                        FolderProblem& problem, std::string& error);

// Draws the figure of `point`'s finished study again when it is missing: a
// sweep stopped while the figure was drawn leaves the study finished and
// its figure undrawn. True when the figure is there.
[[nodiscard]] bool CompletePointFigure(const SweepFolder& sweep, const SweepPoint& point,
                                       std::string& error);

// Reads every point's finished study back (checked as a merge checks it),
// with the per-seed success rates of each point and of the first streamed
// side by side, and replaces sweep.csv, summary.txt, sweep.gp, curves.csv
// and curves.gp. The points'
// results, for the figure; empty with `error` set when a point cannot be
// read or a file written.
[[nodiscard]] std::optional<std::vector<PointResult>> WriteSweepFiles(const SweepFolder& sweep,
                                                                      std::string& error);

// Draws sweep.png and curves.png from the sweep's CSV files, each whole or
// not at all.
[[nodiscard]] bool DrawSweepFigure(const SweepFolder& sweep, const std::vector<PointResult>& points,
                                   std::string& error);

}  // namespace mux11
