// study.state: the checkpoint of a study's folder. It holds the study's
// settings, how far executions.csv and runs.csv are committed, and the
// running totals everything else in the folder is derived from; it is the
// one file whose replacement commits a checkpoint.
#pragma once

#include <cstdint>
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
  std::int64_t ExecutionsBytes = 0;  // executions.csv's committed length
  std::int64_t RunsBytes = 0;        // runs.csv's committed length
  StudyTotals Done;                  // the executions up to those lengths

  bool operator==(const StudyState&) const = default;
};

// The file's text: a version line, one "name: value" line for each setting
// and total, a table of the per-generation totals, and "end".
[[nodiscard]] std::string StateText(const StudyState& state);

// The state StateText wrote, and only that text. Empty, with `error` set,
// when the text is anything else or its numbers cannot belong together
// (seeds done that the study is not of, totals no executions add up to).
[[nodiscard]] std::optional<StudyState> ParseState(std::string_view text, std::string& error);

}  // namespace mux11
