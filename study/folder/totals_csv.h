// generations.csv and effort.csv, the files written whole from the study's
// totals at every checkpoint: one header line, then one line per generation.
// generations.csv carries the sums a merge adds, and is read back; effort.csv
// is checked against the text the totals give.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "study/totals/study.h"

namespace mux11 {

// The means first, as they have always been; the whole-number sums behind
// them last, so that a merge adds integers and never reads a mean back.
inline constexpr std::string_view GENERATIONS_HEADER =
    "generation,runs,mean_best_fitness,mean_average_fitness,best_fitness_sum,fitness_sum\n";
inline constexpr std::string_view EFFORT_HEADER =
    "generation,success_probability,individuals_to_process\n";

// Generation g's line of generations.csv.
void AppendGenerationRow(int generation, const GenerationTotals& totals, int population,
                         std::string& text);

// The whole of generations.csv and effort.csv, from the totals alone.
[[nodiscard]] std::string GenerationsCsv(const GenerationTable& generations, int population);
[[nodiscard]] std::string EffortCsv(const StudyTotals& totals, const Dimensions& size);

// The totals generations.csv holds: each line's sums, with its means checked
// to be theirs. `runs` is the study's count of runs, all of which bred
// generation 0.
[[nodiscard]] std::optional<GenerationTable> ReadGenerationsCsv(const std::filesystem::path& path,
                                                                const Dimensions& size,
                                                                std::int64_t runs,
                                                                std::string& error);

}  // namespace mux11
