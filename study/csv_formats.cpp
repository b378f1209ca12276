// The CSV files' texts, line by line.
#include "study/csv_formats.h"

#include <cstdio>

#include "study/fields.h"

namespace mux11 {

std::string SuccessRateText(int successCount) {
  char text[32];
  // %g drops trailing zeros from the product.
  std::snprintf(text, sizeof text, "%g", successCount * SUCCESS_RATE_FACTOR);
  return text;
}

// One line per execution: its seed, then its success rate.
void AppendExecutionRow(const ExecutionOutcome& execution, std::string& text) {
  AppendNumber(text, execution.Seed);
  text += ',';
  text += SuccessRateText(execution.SuccessCount);
  text += '\n';
}

// One line per run, NUM_RUNS of them. An unsolved run keeps the generation, flag and chromosome
// fields empty, so "7,3,,," has the same four commas as "7,3,12,1,…".
void AppendRunRows(const ExecutionOutcome& execution, std::string& text) {
  for (int r = 0; r < NUM_RUNS; ++r) {
    const RunOutcome& run = execution.Runs[r];
    AppendNumber(text, execution.Seed);
    text += ',';
    AppendNumber(text, r);
    text += ',';
    if (run.FirstSuccessGeneration != NO_SUCCESS) {
      AppendNumber(text, run.FirstSuccessGeneration);
      text += run.TrueMultiplexer ? ",1," : ",0,";
      text.append(run.Chromosome.data(), run.Chromosome.size());
    } else {
      text += ",,";
    }
    text += '\n';
  }
}

void AppendGenerationRow(int generation, const GenerationTotals& totals, std::string& text) {
  AppendNumber(text, generation);
  text += ',';
  AppendNumber(text, totals.Runs);
  text += ',';
  // A mean that yields no value leaves its field empty but keeps the comma, so the later columns
  // stay in place.
  if (const auto mean = MeanBestFitness(totals)) text += ExactDecimal(*mean);
  text += ',';
  if (const auto mean = MeanAverageFitness(totals)) text += ExactDecimal(*mean);
  text += ',';
  AppendNumber(text, totals.BestFitnessSum);
  text += ',';
  AppendNumber(text, totals.FitnessSum);
  text += '\n';
}

std::string ExecutionsCsv(const Study& study) {
  std::string text(EXECUTIONS_HEADER);
  for (const ExecutionOutcome& execution : study.Executions) AppendExecutionRow(execution, text);
  return text;
}

std::string RunsCsv(const Study& study) {
  std::string text(RUNS_HEADER);
  // About 48 bytes per run line; this only sizes the buffer.
  text.reserve(text.size() + study.Executions.size() * NUM_RUNS * 48);
  for (const ExecutionOutcome& execution : study.Executions) AppendRunRows(execution, text);
  return text;
}

std::string GenerationsCsv(const GenerationTable& generations) {
  std::string text(GENERATIONS_HEADER);
  // Exactly NUM_GENERATIONS rows, generation 0 first.
  for (int g = 0; g < NUM_GENERATIONS; ++g) AppendGenerationRow(g, generations[g], text);
  return text;
}

std::string EffortCsv(const Study& study) {
  const auto successes = CumulativeSuccesses(study);
  const std::int64_t runs = RunCount(study);
  std::string text(EFFORT_HEADER);
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    AppendNumber(text, g);
    text += ',';
    // The share of all runs solved by generation g: 30 of 200 runs gives 0.15.
    text += ExactDecimal(static_cast<double>(successes[g]) / static_cast<double>(runs));
    text += ',';
    // With no value from IndividualsToProcess, the last field stays empty.
    if (const auto individuals = IndividualsToProcess(g, successes[g], runs)) {
      AppendNumber(text, *individuals);
    }
    text += '\n';
  }
  return text;
}

}  // namespace mux11
