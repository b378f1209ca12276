// study.state: the checkpoint of a study's folder, written and read back. It
// holds the study's settings, how far executions.csv and runs.csv are
// committed, and the running totals everything else in the folder is derived
// from; it is the one file whose replacement commits a checkpoint.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "study/totals/seed_range.h"
#include "study/totals/study.h"

namespace mux11 {

enum class StudyStatus {
  Running,   // executions are being added; --resume continues it
  Merging,   // a merge is writing it; nothing may continue it
  Finished,  // every seed done and every file written
};

struct StudyState {
  StudyStatus Status = StudyStatus::Running;
  std::vector<SeedRange> Seeds;      // the seeds the study is of
  Settings Experiment;               // the experiment each seed runs, normalized
  Dimensions Size;                   // Experiment's, computed once where it is read or made
  std::int64_t ExecutionsBytes = 0;  // executions.csv's committed length
  std::int64_t RunsBytes = 0;        // runs.csv's committed length
  StudyTotals Done;                  // the executions up to those lengths

  // Size follows from Experiment, so it is not compared.
  bool operator==(const StudyState& other) const {
    return Status == other.Status && Seeds == other.Seeds && Experiment == other.Experiment &&
           ExecutionsBytes == other.ExecutionsBytes && RunsBytes == other.RunsBytes &&
           Done == other.Done;
  }
};

// The file's text: a version line, one "name: value" line for each setting
// and total, a table of the per-generation totals, and "end".
[[nodiscard]] std::string StateText(const StudyState& state);

// The state StateText wrote, and only that text. Empty, with `error` set,
// when the text is anything else or its numbers cannot belong together
// (seeds done that the study is not of, totals no executions add up to).
[[nodiscard]] std::optional<StudyState> ParseState(std::string_view text, std::string& error);

// How a folder that cannot be taken as a study fails.
enum class ReadProblem {
  NoStudy,       // no study.state: the folder holds no study
  BadStudy,      // a file is not what a study writes, or disagrees with the checkpoint
  Unfinished,    // a study still running or merging, where a finished one is needed
  OtherVersion,  // a checkpoint of another version of this program
};

// The checkpoint of the study in `folder`. Empty, with `error` and `problem`
// set, when there is none or it is not a checkpoint.
[[nodiscard]] std::optional<StudyState> ReadStudyState(const std::filesystem::path& folder,
                                                       ReadProblem& problem, std::string& error);

}  // namespace mux11
