// The CSV files' texts, line by line.
#include "study/folder/csv_formats.h"

#include <cstdio>

#include "study/totals/fields.h"

namespace mux11 {

std::string SuccessRateText(int successCount, double successRateFactor) {
  char text[32];
  // "%g" keeps up to six significant digits and drops trailing zeros, so 37 successes with factor
  // 0.01 print as 0.37 and 100 print as 1; 32 bytes hold any such text.
  std::snprintf(text, sizeof text, "%g", successCount * successRateFactor);
  return text;
}

void AppendExecutionRow(const ExecutionOutcome& execution, double successRateFactor,
                        std::string& text) {
  AppendNumber(text, execution.Seed);
  text += ',';
  text += SuccessRateText(execution.SuccessCount, successRateFactor);
  text += '\n';
}

void AppendRunRow(std::uint32_t seed, int run, const RunOutcome& outcome, std::string& text) {
  AppendNumber(text, seed);
  text += ',';
  AppendNumber(text, run);
  text += ',';
  // Only a run that found a success gets a generation, a 1 or 0 flag and its chromosome; a run
  // with none gets empty fields instead.
  if (outcome.FirstSuccessGeneration != NO_SUCCESS) {
    AppendNumber(text, outcome.FirstSuccessGeneration);
    text += outcome.TrueMultiplexer ? ",1," : ",0,";
    text += outcome.Chromosome;
  } else {
    text += ",,";
  }
  text += '\n';
}

void AppendRunRows(const ExecutionOutcome& execution, std::string& text) {
  for (std::size_t r = 0; r < execution.Runs.size(); ++r) {
    // The run number is the run's position in Runs, counting from 0.
    AppendRunRow(execution.Seed, static_cast<int>(r), execution.Runs[r], text);
  }
}

void AppendGenerationRow(int generation, const GenerationTotals& totals, int population,
                         std::string& text) {
  AppendNumber(text, generation);
  text += ',';
  AppendNumber(text, totals.Runs);
  text += ',';
  // A mean that cannot be formed leaves its field empty, but the whole-number sums after it are
  // always written.
  if (const auto mean = MeanBestFitness(totals)) text += ExactDecimal(*mean);
  text += ',';
  if (const auto mean = MeanAverageFitness(totals, population)) text += ExactDecimal(*mean);
  text += ',';
  AppendNumber(text, totals.BestFitnessSum);
  text += ',';
  AppendNumber(text, totals.FitnessSum);
  text += '\n';
}

std::string GenerationsCsv(const GenerationTable& generations, int population) {
  std::string text(GENERATIONS_HEADER);
  for (std::size_t g = 0; g < generations.size(); ++g) {
    // The generation number is the index in the table, from 0.
    AppendGenerationRow(static_cast<int>(g), generations[g], population, text);
  }
  return text;
}

std::string EffortCsv(const StudyTotals& totals, const Dimensions& size) {
  const auto successes = CumulativeSuccesses(totals);
  const std::int64_t runs = RunCount(totals, size.Runs);
  std::string text(EFFORT_HEADER);
  // One line per entry of CumulativeSuccesses, where successes[g] counts the runs solved by
  // generation g.
  for (int g = 0; g < static_cast<int>(successes.size()); ++g) {
    AppendNumber(text, g);
    text += ',';
    // No share exists before the first execution is done.
    if (runs > 0)
      text += ExactDecimal(static_cast<double>(successes[g]) / static_cast<double>(runs));
    text += ',';
    // When IndividualsToProcess yields nothing for g, the field stays empty and the line still
    // ends.
    if (const auto individuals = IndividualsToProcess(g, successes[g], runs, size.Population)) {
      AppendNumber(text, *individuals);
    }
    text += '\n';
  }
  return text;
}

}  // namespace mux11
