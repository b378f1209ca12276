// The texts of the study's CSV files: one header line, then one line per
// execution, run or generation, every field written so that it reads back
// as the same value. executions.csv and runs.csv grow by one execution's
// lines at a time; generations.csv and effort.csv are written whole from the
// study's totals.
#pragma once

#include <string>
#include <string_view>

#include "study/totals/study.h"

namespace mux11 {

inline constexpr std::string_view EXECUTIONS_HEADER = "seed,success_rate\n";
inline constexpr std::string_view RUNS_HEADER =
    "seed,run,first_success_generation,true_multiplexer,chromosome\n";
// The means first, as they have always been; the whole-number sums behind
// them last, so that a merge adds integers and never reads a mean back.
inline constexpr std::string_view GENERATIONS_HEADER =
    "generation,runs,mean_best_fitness,mean_average_fitness,best_fitness_sum,fitness_sum\n";
inline constexpr std::string_view EFFORT_HEADER =
    "generation,success_probability,individuals_to_process\n";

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

// Generation g's line of generations.csv.
void AppendGenerationRow(int generation, const GenerationTotals& totals, int population,
                         std::string& text);

// The whole of generations.csv and effort.csv, from the totals alone.
[[nodiscard]] std::string GenerationsCsv(const GenerationTable& generations, int population);
[[nodiscard]] std::string EffortCsv(const StudyTotals& totals, const Dimensions& size);

}  // namespace mux11
