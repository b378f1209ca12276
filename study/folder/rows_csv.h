// executions.csv and runs.csv, the study's rows: one header line, then one
// line per execution and one per run, every field written so that it reads
// back as the same value. They grow by one execution's lines at a time, and
// are read back the same way, each line checked against how it is written.
// Nothing read grows with the number of executions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "study/totals/study.h"

namespace mux11 {

inline constexpr std::string_view EXECUTIONS_HEADER = "seed,success_rate\n";
inline constexpr std::string_view RUNS_HEADER =
    "seed,run,first_success_generation,true_multiplexer,chromosome\n";

// The success rate as the results file prints it: "%g" of count x the
// success-rate factor (0.01 for 100 runs).
[[nodiscard]] std::string SuccessRateText(int successCount, double successRateFactor);

// One execution's line of executions.csv and its lines of runs.csv, one per
// run.
void AppendExecutionRow(const ExecutionOutcome& execution, double successRateFactor,
                        std::string& text);
void AppendRunRows(const ExecutionOutcome& execution, std::string& text);
// Run `run` of seed `seed`: one of those lines.
void AppendRunRow(std::uint32_t seed, int run, const RunOutcome& outcome, std::string& text);

// How many bytes of each file a checkpoint has committed.
struct CommittedLengths {
  std::int64_t ExecutionsBytes;
  std::int64_t RunsBytes;
};

// The committed rows of a folder's executions.csv and runs.csv, read one
// execution at a time; whatever follows the committed lengths is never read.
struct CommittedRows {
  std::filesystem::path ExecutionsPath;
  std::filesystem::path RunsPath;
  std::ifstream Executions;
  std::ifstream Runs;
  std::int64_t ExecutionsLeft = 0;  // committed bytes not read yet
  std::int64_t RunsLeft = 0;
  std::int64_t ExecutionsLine = 1;  // the line last read; the header is line 1
  std::int64_t RunsLine = 1;
  std::string Line;  // the line being read
  Dimensions Size;   // of the study's settings
};

// Opens both files of `folder`, a study of `size`, and reads their headers.
// With `exact`, each file must end at its committed length (a finished
// study); otherwise it may go on past it (a study cut short between
// checkpoints), but not stop short.
[[nodiscard]] bool OpenCommittedRows(const std::filesystem::path& folder,
                                     const CommittedLengths& committed, const Dimensions& size,
                                     bool exact, CommittedRows& rows, std::string& error);

// The next execution, whose seed must be `seed`, checked line by line.
[[nodiscard]] bool ReadExecutionRows(CommittedRows& rows, std::uint32_t seed,
                                     ExecutionOutcome& execution, std::string& error);

// True when every committed byte has been read.
[[nodiscard]] bool AtCommittedEnd(const CommittedRows& rows, std::string& error);

}  // namespace mux11
