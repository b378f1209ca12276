// Reading the study's CSV files back, line by line, with every line checked
// against the text this program writes for what it holds.
#include "study/study_reading.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <tuple>
#include <vector>

#include "genome/alphabet.h"
#include "study/csv_formats.h"
#include "study/fields.h"
#include "study/file_names.h"

namespace mux11 {
namespace {

// A file's data lines after its header, each without its line feed.
struct CsvText {
  // The whole file, header included. Rows point into it, so it must stay unchanged and in place
  // while they are used.
  std::string Bytes;
  // One view into Bytes per data line, in file order. Empty when nothing follows the header.
  std::vector<std::string_view> Rows;
};

// Loads the file whole in binary mode and requires it to begin with header exactly, line feed
// included. It cuts the rest at each line feed, and a last line without one is an error.
bool ReadCsv(const std::filesystem::path& path, std::string_view header, CsvText& csv,
             std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read " + path.string();
    return false;
  }
  csv.Bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  std::string_view rest = csv.Bytes;
  if (!rest.starts_with(header)) {
    error = path.string() + " does not start with the line " +
            std::string(header.substr(0, header.size() - 1));
    return false;
  }
  rest.remove_prefix(header.size());
  while (!rest.empty()) {
    const auto end = rest.find('\n');
    if (end == std::string_view::npos) {
      error = path.string() + " ends in the middle of a line";
      return false;
    }
    csv.Rows.push_back(rest.substr(0, end));
    rest.remove_prefix(end + 1);
  }
  return true;
}

std::string LineError(const std::filesystem::path& path, std::size_t row, std::string_view what) {
  // Row 0 is the line after the header: line 2 of the file.
  return path.string() + " line " + std::to_string(row + 2) + ": " + std::string(what);
}

// Fills study.Executions from the rows and hands the text to bytes only after every row has
// passed.
bool ReadExecutions(const std::filesystem::path& path, Study& study, std::string& bytes,
                    std::string& error) {
  CsvText csv;
  if (!ReadCsv(path, EXECUTIONS_HEADER, csv, error)) return false;
  if (csv.Rows.empty()) {
    error = path.string() + " lists no execution";
    return false;
  }
  study.Executions.resize(csv.Rows.size());
  for (std::size_t k = 0; k < csv.Rows.size(); ++k) {
    const auto fields = SplitFields(csv.Rows[k]);
    std::int64_t seed = 0;
    double rate = 0.0;
    if (fields.size() != 2 || !ParseWhole(fields[0], UINT32_MAX, seed) ||
        !ParseDecimal(fields[1], rate)) {
      error = LineError(path, k, "expected a seed and a success rate");
      return false;
    }
    // Rounding rate times NUM_RUNS gives a count, kept only if SuccessRateText of it reproduces
    // the field exactly, so "0.370" is refused.
    const long long count = std::llround(rate * NUM_RUNS);
    if (count < 0 || count > NUM_RUNS || SuccessRateText(static_cast<int>(count)) != fields[1]) {
      error = LineError(path, k, "the success rate is no count of runs times 0.01");
      return false;
    }
    // A seed not greater than the one before is refused, which rules out duplicates and disorder
    // alike.
    if (k > 0 && seed <= study.Executions[k - 1].Seed) {
      error = LineError(path, k, "the seeds must ascend, each once");
      return false;
    }
    study.Executions[k].Seed = static_cast<std::uint32_t>(seed);
    study.Executions[k].SuccessCount = static_cast<int>(count);
  }
  // Moved only after the last use of Rows, whose views point into Bytes.
  bytes = std::move(csv.Bytes);
  return true;
}

// Relies on ReadExecutions having filled study.Executions, which fixes the row count and each
// row's expected seed and success count.
bool ReadRuns(const std::filesystem::path& path, Study& study, std::string& bytes,
              std::string& error) {
  CsvText csv;
  if (!ReadCsv(path, RUNS_HEADER, csv, error)) return false;
  if (csv.Rows.size() != study.Executions.size() * NUM_RUNS) {
    error = path.string() + " should hold " + std::to_string(NUM_RUNS) + " runs for each of the " +
            std::to_string(study.Executions.size()) + " executions in " +
            std::string(EXECUTIONS_FILE);
    return false;
  }
  for (std::size_t k = 0; k < csv.Rows.size(); ++k) {
    // Row k is run k % NUM_RUNS of execution k / NUM_RUNS.
    ExecutionOutcome& execution = study.Executions[k / NUM_RUNS];
    const auto r = static_cast<std::int64_t>(k % NUM_RUNS);
    const auto fields = SplitFields(csv.Rows[k]);
    std::int64_t seed = 0;
    std::int64_t run = 0;
    if (fields.size() != 5 || !ParseWhole(fields[0], UINT32_MAX, seed) ||
        !ParseWhole(fields[1], NUM_RUNS - 1, run) || seed != execution.Seed || run != r) {
      error = LineError(path, k,
                        "expected run " + std::to_string(r) + " of seed " +
                            std::to_string(execution.Seed) + " and three more fields");
      return false;
    }
    RunOutcome& outcome = execution.Runs[r];
    // Three empty fields leave the outcome as it was. A partial mix fails below, since ParseWhole
    // refuses an empty field.
    if (fields[2].empty() && fields[3].empty() && fields[4].empty()) continue;
    std::int64_t generation = 0;
    std::int64_t trueMultiplexer = 0;
    bool symbolsOk = fields[4].size() == NUM_GENES;
    for (std::size_t j = 0; symbolsOk && j < fields[4].size(); ++j) {
      // Each one-character symbol must be known to CodeOfSymbol, and the loop stops at the first
      // unknown one.
      symbolsOk = CodeOfSymbol(fields[4].substr(j, 1), NUM_ADDRESS_BITS) != NO_CODE;
    }
    if (!ParseWhole(fields[2], NUM_GENERATIONS - 1, generation) ||
        !ParseWhole(fields[3], 1, trueMultiplexer) || !symbolsOk) {
      error = LineError(path, k,
                        "expected a generation, 0 or 1, and 27 terminal symbols, or three "
                        "empty fields");
      return false;
    }
    outcome.FirstSuccessGeneration = static_cast<int>(generation);
    outcome.TrueMultiplexer = trueMultiplexer == 1;
    std::copy(fields[4].begin(), fields[4].end(), outcome.Chromosome.begin());
  }
  // The successful runs counted per execution must match the count its rate stood for.
  for (const ExecutionOutcome& execution : study.Executions) {
    int successes = 0;
    for (const RunOutcome& run : execution.Runs) {
      successes += run.FirstSuccessGeneration != NO_SUCCESS ? 1 : 0;
    }
    if (successes != execution.SuccessCount) {
      error = path.string() + " shows " + std::to_string(successes) + " successful runs for seed " +
              std::to_string(execution.Seed) + ", " + std::string(EXECUTIONS_FILE) +
              " a success rate of " + SuccessRateText(execution.SuccessCount);
      return false;
    }
  }
  bytes = std::move(csv.Bytes);
  return true;
}

// RunCount(study) needs the executions read first. Row k must be generation k, and the runs may
// not rise from one row to the next.
bool ReadGenerations(const std::filesystem::path& path, Study& study, std::string& bytes,
                     std::string& error) {
  CsvText csv;
  if (!ReadCsv(path, GENERATIONS_HEADER, csv, error)) return false;
  if (csv.Rows.size() != NUM_GENERATIONS) {
    error = path.string() + " should hold generations 0 to " + std::to_string(NUM_GENERATIONS - 1);
    return false;
  }
  for (std::size_t k = 0; k < csv.Rows.size(); ++k) {
    const auto fields = SplitFields(csv.Rows[k]);
    GenerationTotals& totals = study.Generations[k];
    std::int64_t generation = 0;
    if (fields.size() != 6 || !ParseWhole(fields[0], NUM_GENERATIONS - 1, generation) ||
        generation != static_cast<std::int64_t>(k) ||
        !ParseWhole(fields[1], RunCount(study), totals.Runs)) {
      error = LineError(path, k,
                        "expected generation " + std::to_string(k) +
                            ", at most as many runs as the study has, two means and two sums");
      return false;
    }
    if (k > 0 && totals.Runs > study.Generations[k - 1].Runs) {
      error = LineError(path, k, "more runs than bred the generation before");
      return false;
    }
    // The sums are parsed as whole numbers and bounded by the highest fitness the counted runs
    // allow. A sum over all individuals of the runs may reach runs × POPULATION_SIZE ×
    // MAX_FITNESS.
    if (!ParseWhole(fields[4], totals.Runs * MAX_FITNESS, totals.BestFitnessSum) ||
        !ParseWhole(fields[5], totals.Runs * POPULATION_SIZE * MAX_FITNESS, totals.FitnessSum)) {
      error = LineError(path, k, "the sums must be whole fitness values of the runs counted");
      return false;
    }
    // The sums are what a merge adds; the means must be theirs, written as
    // this program writes them, so that no reader is misled by either.
    std::string expected;
    // Writes the row this program would write for these totals, means included, so the whole row
    // is compared in one step.
    AppendGenerationRow(static_cast<int>(k), totals, expected);
    // Drops the last character so the result can be compared with a row, which ReadCsv stores
    // without its line feed.
    expected.pop_back();
    if (csv.Rows[k] != expected) {
      error = LineError(path, k,
                        totals.Runs == 0 ? "no run reached this generation, so it has no means"
                                         : "the means must be those of the sums, as "
                                           "mux11-study writes them");
      return false;
    }
  }
  bytes = std::move(csv.Bytes);
  return true;
}

}  // namespace

// Reads executions, runs and generations in that order, since each later file is checked against
// the earlier ones. It then requires each file to be rewritten from the study byte for byte, and
// returns empty with error set at the first failure.
std::optional<Study> ReadStudy(const std::filesystem::path& folder, std::string& error) {
  Study study;
  const auto executions = folder / EXECUTIONS_FILE;
  const auto runs = folder / RUNS_FILE;
  const auto generations = folder / GENERATIONS_FILE;
  std::string executionsBytes;
  std::string runsBytes;
  std::string generationsBytes;
  if (!ReadExecutions(executions, study, executionsBytes, error) ||
      !ReadRuns(runs, study, runsBytes, error) ||
      !ReadGenerations(generations, study, generationsBytes, error)) {
    return std::nullopt;
  }
  // Generation 0 must count every run of the study.
  if (study.Generations[0].Runs != RunCount(study)) {
    error = generations.string() + ": every run breeds generation 0, so its runs must be " +
            std::to_string(RunCount(study));
    return std::nullopt;
  }
  // What was read must write back byte for byte: then a merge of studies
  // writes exactly what one study over all their seeds would have.
  for (const auto& [path, bytes, text] :
       {std::tuple(executions, &executionsBytes, ExecutionsCsv(study)),
        std::tuple(runs, &runsBytes, RunsCsv(study)),
        std::tuple(generations, &generationsBytes, GenerationsCsv(study.Generations))}) {
    // bytes is a pointer, so the initializer list holds no copy of the file text.
    if (*bytes != text) {
      error = path.string() + " is not as mux11-study writes it";
      return std::nullopt;
    }
  }
  return study;
}

}  // namespace mux11
