// Reading a study back from its folder: the checkpoint, the committed rows
// of executions.csv and runs.csv one execution at a time, and the checks
// that every file is exactly what a study with these contents writes.
// Nothing read grows with the number of executions.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "study/folder/study_state.h"
#include "study/totals/study.h"

namespace mux11 {

// How a folder that cannot be taken as a study fails.
enum class ReadProblem {
  NoStudy,     // no study.state: the folder holds no study
  BadStudy,    // a file is not what a study writes, or disagrees with the checkpoint
  Unfinished,  // a study still running or merging, where a finished one is needed
};

// The checkpoint of the study in `folder`. Empty, with `error` and `problem`
// set, when there is none or it is not a checkpoint.
[[nodiscard]] std::optional<StudyState> ReadStudyState(const std::filesystem::path& folder,
                                                       ReadProblem& problem, std::string& error);

// The committed rows of executions.csv and runs.csv, read one execution at
// a time; whatever follows the committed lengths is never read.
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

// Opens both files of `folder` and reads their headers. With `exact`, each
// file must end at its committed length (a finished study); otherwise it may
// go on past it (a study cut short between checkpoints), but not stop short.
[[nodiscard]] bool OpenCommittedRows(const std::filesystem::path& folder, const StudyState& state,
                                     bool exact, CommittedRows& rows, std::string& error);

// The next execution, whose seed must be `seed`, checked line by line.
[[nodiscard]] bool ReadExecutionRows(CommittedRows& rows, std::uint32_t seed,
                                     ExecutionOutcome& execution, std::string& error);

// True when every committed byte has been read.
[[nodiscard]] bool AtCommittedEnd(const CommittedRows& rows, std::string& error);

// Reads every committed row of `folder` back: the seeds done, in order, each
// line as this program writes it, and adding up to the checkpoint's totals.
[[nodiscard]] bool CheckCommittedRows(const std::filesystem::path& folder, const StudyState& state,
                                      bool exact, std::string& error);

// The totals generations.csv holds: each line's sums, with its means checked
// to be theirs.
[[nodiscard]] std::optional<GenerationTable> ReadGenerationsCsv(const std::filesystem::path& path,
                                                                const Dimensions& size,
                                                                std::int64_t runs,
                                                                std::string& error);

// The finished study in `folder`, with every file checked against its
// checkpoint: the rows, nothing past their committed lengths, the sums of
// generations.csv, and effort.csv and summary.txt as the totals give them.
[[nodiscard]] std::optional<StudyState> ReadFinishedStudy(const std::filesystem::path& folder,
                                                          ReadProblem& problem, std::string& error);

}  // namespace mux11
