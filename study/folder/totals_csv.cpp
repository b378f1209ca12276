// generations.csv and effort.csv written whole from the totals, and
// generations.csv read back.
#include "study/folder/totals_csv.h"

#include <fstream>

#include "study/folder/durable_files.h"
#include "study/totals/fields.h"
#include "study/totals/statistics.h"

namespace mux11 {

// Writes the six fields in header order. A mean field stays empty when MeanBestFitness or
// MeanAverageFitness yields none, while both sums are always written as whole numbers.
// ReadGenerationsCsv rebuilds each line it reads with this same function and compares the two
// texts, so any change to the format here also changes what reading accepts.
void AppendGenerationRow(int generation, const GenerationTotals& totals, int population,
                         std::string& text) {
  AppendNumber(text, generation);
  text += ',';
  AppendNumber(text, totals.Runs);
  text += ',';
  if (const auto mean = MeanBestFitness(totals)) text += ExactDecimal(*mean);
  text += ',';
  if (const auto mean = MeanAverageFitness(totals, population)) text += ExactDecimal(*mean);
  text += ',';
  AppendNumber(text, totals.BestFitnessSum);
  text += ',';
  AppendNumber(text, totals.FitnessSum);
  text += '\n';
}

// One row per table entry after the header, numbered by its index from 0, so row g holds
// generations[g].
std::string GenerationsCsv(const GenerationTable& generations, int population) {
  std::string text(GENERATIONS_HEADER);
  for (std::size_t g = 0; g < generations.size(); ++g) {
    AppendGenerationRow(static_cast<int>(g), generations[g], population, text);
  }
  return text;
}

// Row g gives the share of all runs that had succeeded by generation g, and the individuals to
// process when IndividualsToProcess yields a count. Either field is left empty otherwise, so every
// row still has three fields.
std::string EffortCsv(const StudyTotals& totals, const Dimensions& size) {
  const auto successes = CumulativeSuccesses(totals);
  const std::int64_t runs = RunCount(totals, size.Runs);
  std::string text(EFFORT_HEADER);
  for (int g = 0; g < static_cast<int>(successes.size()); ++g) {
    AppendNumber(text, g);
    text += ',';
    // No share exists before the first execution is done.
    if (runs > 0)
      text += ExactDecimal(static_cast<double>(successes[g]) / static_cast<double>(runs));
    text += ',';
    if (const auto individuals = IndividualsToProcess(g, successes[g], runs, size.Population)) {
      AppendNumber(text, *individuals);
    }
    text += '\n';
  }
  return text;
}

// Opened in binary mode so line ends are read exactly as written. Each line must match the header
// or be rebuilt exactly by AppendGenerationRow.
std::optional<GenerationTable> ReadGenerationsCsv(const std::filesystem::path& path,
                                                  const Dimensions& size, std::int64_t runs,
                                                  std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  // getline drops the newline, so one is added back before comparing with the header; the message
  // shows the header without its newline.
  if (!file || !std::getline(file, line) || line + '\n' != GENERATIONS_HEADER) {
    error = path.string() + " does not start with the line " +
            std::string(GENERATIONS_HEADER.substr(0, GENERATIONS_HEADER.size() - 1));
    return std::nullopt;
  }
  GenerationTable table(static_cast<std::size_t>(size.Generations));
  for (int g = 0; g < size.Generations; ++g) {
    const std::int64_t lineNumber = g + 2;
    // eof right after a getline means the line had no closing newline, so a last line missing its
    // '\n' is refused just like a missing line.
    if (!std::getline(file, line) || file.eof()) {
      error = path.string() + " should hold generations 0 to " +
              std::to_string(size.Generations - 1) + ", each on a line of its own";
      return std::nullopt;
    }
    const auto fields = SplitFields(line);
    GenerationTotals& totals = table[g];
    std::int64_t generation = 0;
    // Runs may only stay level or fall from one generation to the next: generation 0 must hold
    // exactly `runs`, and later ones at most the count before. With 40 runs, generation 1 may hold
    // 0 to 40; if it holds 37, generation 2 may hold at most 37.
    const std::int64_t bred = g == 0 ? runs : table[g - 1].Runs;
    if (fields.size() != 6 || !ParseWhole(fields[0], size.Generations - 1, generation) ||
        generation != g || !ParseWhole(fields[1], bred, totals.Runs) ||
        (g == 0 && totals.Runs != runs)) {
      error = LineError(path, lineNumber,
                        "expected generation " + std::to_string(g) +
                            ", the runs that bred it (all of them in generation 0, never more "
                            "than in the generation before), two means and two sums");
      return std::nullopt;
    }
    // Each sum is bounded by what the counted runs could reach: at most MaxFitness per run for the
    // best, and Population times MaxFitness per run for the whole fitness sum.
    if (!ParseWhole(fields[4], totals.Runs * size.MaxFitness, totals.BestFitnessSum) ||
        !ParseWhole(fields[5], totals.Runs * size.Population * size.MaxFitness,
                    totals.FitnessSum)) {
      error =
          LineError(path, lineNumber, "the sums must be whole fitness values of the runs counted");
      return std::nullopt;
    }
    // The sums are what a merge adds; the means must be theirs, written as
    // this program writes them, so that no reader is misled by either.
    std::string expected;
    // Comparing the rebuilt line as text checks both means and their number formatting against the
    // sums in one step.
    AppendGenerationRow(g, totals, size.Population, expected);
    if (expected != line + '\n') {
      error = LineError(path, lineNumber,
                        totals.Runs == 0 ? "no run reached this generation, so it has no means"
                                         : "the means must be those of the sums, as "
                                           "mux11-study writes them");
      return std::nullopt;
    }
  }
  // Anything after the last generation's line, even one blank line, makes the file not one this
  // program writes.
  if (file.peek() != std::ifstream::traits_type::eof()) {
    error = path.string() + " goes on after generation " + std::to_string(size.Generations - 1);
    return std::nullopt;
  }
  return table;
}

}  // namespace mux11
