// The files of a study's folder: their texts, reading a study back from the
// files it was written to, and writing a whole folder.
//
// executions.csv, runs.csv and generations.csv hold everything a study is
// made of; effort.csv, summary.txt, effort.gp and effort.png are derived from
// them. Every number is written so that reading it back gives the same value
// (the means in generations.csv as the shortest decimal that reads back as the
// same double), which is what lets separate studies merge into exactly the
// files of one study over all their seeds.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "study/study.h"

namespace mux11 {

inline constexpr std::string_view EXECUTIONS_FILE = "executions.csv";
inline constexpr std::string_view RUNS_FILE = "runs.csv";
inline constexpr std::string_view GENERATIONS_FILE = "generations.csv";
inline constexpr std::string_view EFFORT_FILE = "effort.csv";
inline constexpr std::string_view SUMMARY_FILE = "summary.txt";
inline constexpr std::string_view FIGURE_SCRIPT_FILE = "effort.gp";
inline constexpr std::string_view FIGURE_FILE = "effort.png";

inline constexpr std::string_view EXECUTIONS_HEADER = "seed,success_rate\n";
inline constexpr std::string_view RUNS_HEADER =
    "seed,run,first_success_generation,true_multiplexer,chromosome\n";
inline constexpr std::string_view GENERATIONS_HEADER =
    "generation,runs,mean_best_fitness,mean_average_fitness\n";
inline constexpr std::string_view EFFORT_HEADER =
    "generation,success_probability,individuals_to_process\n";

// The success rate as the results file prints it: "%g" of count x 0.01.
[[nodiscard]] std::string SuccessRateText(int successCount);

// The shortest decimal, without exponent, that reads back as `value`.
[[nodiscard]] std::string ExactDecimal(double value);

// "1000-1009", "1-3, 7, 9-10": the seeds, ascending, runs of consecutive
// seeds shown as ranges.
[[nodiscard]] std::string SeedList(const Study& study);

[[nodiscard]] std::string ExecutionsCsv(const Study& study);
[[nodiscard]] std::string RunsCsv(const Study& study);
[[nodiscard]] std::string GenerationsCsv(const Study& study);
[[nodiscard]] std::string EffortCsv(const Study& study);
[[nodiscard]] std::string SummaryText(const Study& study);

// The study held by executions.csv, runs.csv and generations.csv in
// `folder`. Empty, with `error` set, when a file is missing, cannot be read,
// or is not exactly what a study with these contents writes.
[[nodiscard]] std::optional<Study> ReadStudy(const std::filesystem::path& folder,
                                             std::string& error);

// Makes `folder` if it does not exist. False, with `error` set, when it
// exists and is no folder or holds anything: two studies never share one.
[[nodiscard]] bool PrepareEmptyFolder(const std::filesystem::path& folder, std::string& error);

// Writes every file of the study into `folder`, the figure last. No file is
// ever overwritten: a file that appeared meanwhile stops the writing with
// `error` set.
[[nodiscard]] bool WriteStudy(const std::filesystem::path& folder, const Study& study,
                              std::string& error);

}  // namespace mux11
