// What the tests of the study program share: starting it, the files of its
// folders, waiting for a checkpoint, and a gnuplot that misbehaves.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "study/folder/file_names.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11::test {

inline constexpr std::string_view HINT = "Try 'mux11-study --help' for more information.\n";

// Every file of a finished study.
inline constexpr std::string_view STUDY_FILES[] = {
    EXECUTIONS_FILE, RUNS_FILE,  GENERATIONS_FILE,   EFFORT_FILE,
    SUMMARY_FILE,    STATE_FILE, FIGURE_SCRIPT_FILE, FIGURE_FILE,
};

// A finished study's folder, sorted by name: nothing more, nothing less.
inline const std::vector<std::string> FINISHED_LISTING = {
    "effort.csv", "effort.gp",     "effort.png",  "executions.csv", "generations.csv",
    "runs.csv",   "settings.toml", "study.state", "summary.txt",
};

// A sweep of two mutation rates whose seeds differ in their success rates,
// so that paired differences have a spread: a second or so.
inline const std::vector<std::string> TWO_RATES_ON_FOUR_SEEDS = {
    "--seeds",      "1-4", "--runs",         "20", "--generations", "30",
    "--population", "40",  "--address-bits", "2",  "--sweep",       "mutation-rate=0.5,1"};

// `arguments` followed by `more`: a command line built from shared parts.
[[nodiscard]] inline std::vector<std::string> With(std::vector<std::string> arguments,
                                                   const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Each seed's success rate, from the executions.csv of the study in `folder`.
[[nodiscard]] std::vector<double> SuccessRates(const std::filesystem::path& folder);

// Runs the study program; standard input is empty and no terminal, so no
// progress bar is drawn.
[[nodiscard]] ProgramResult RunStudy(const std::vector<std::string>& arguments,
                                     const EnvironmentChanges& environment = {});

// Starts it without waiting.
[[nodiscard]] StartedProgram StartStudy(const std::vector<std::string>& arguments);

// The names in `folder`, sorted.
[[nodiscard]] std::vector<std::string> FolderListing(const std::filesystem::path& folder);

// Every file of `expected` and `actual` the same, byte for byte, and no
// other file in either.
void ExpectSameStudy(const std::filesystem::path& expected, const std::filesystem::path& actual);

// Waits until the checkpoint in `folder` counts at least `executions`
// executions done. True when it does; ten minutes without it fail the test
// rather than hang it.
[[nodiscard]] bool WaitForCheckpoint(const std::filesystem::path& folder, std::int64_t executions);

// Waits until the standard error of `started` holds `text`, as above.
[[nodiscard]] bool WaitForError(const StartedProgram& started, std::string_view text);

// A folder with a `gnuplot` that runs `body` (a shell script; $out is the
// PNG the real one was asked to draw), for the PATH of a test.
[[nodiscard]] std::string FakeGnuplot(const TempDir& folder, std::string_view body);

}  // namespace mux11::test
