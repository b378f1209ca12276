// The study's files: writing their texts, and reading a study back.
#include "study/study_files.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <tuple>
#include <vector>

#include "genome/alphabet.h"
#include "study/figure.h"

namespace mux11 {
namespace {

// Writes the decimal digits of value, with a minus sign when it is negative, onto the end of text.
// The 24-character buffer holds any 64-bit value, whose longest form is 20 characters.
void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

// Formats parts with a printf format into a 128-byte buffer. snprintf cuts longer output to its
// first 127 characters and still terminates it, so the returned string is never longer than that.
template <typename... Parts>
std::string Printed(const char* format, Parts... parts) {
  char text[128];
  std::snprintf(text, sizeof text, format, parts...);
  return text;
}

// Whole numbers written by this program: decimal digits only, no sign, no
// leading zero, within [0, largest].
bool ParseWhole(std::string_view field, std::int64_t largest, std::int64_t& value) {
  // Refuses "" and any leading zero such as "007" but accepts "0" itself, so each value has
  // exactly one accepted spelling and reread text can equal written text.
  if (field.empty() || (field.size() > 1 && field[0] == '0')) return false;
  const char* end = field.data() + field.size();
  // from_chars takes no '+' and reports out-of-range for values beyond int64, and both cases end
  // as false. A '-' parses, but the value >= 0 test then fails.
  const auto [stop, error] = std::from_chars(field.data(), end, value, 10);
  return error == std::errc{} && stop == end && value >= 0 && value <= largest;
}

// Reads a decimal without exponent. In fixed format from_chars stops at the 'e' of "1e3", so stop
// != end refuses it, and isfinite refuses "inf" and "nan".
bool ParseDecimal(std::string_view field, double& value) {
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
  return error == std::errc{} && stop == end && std::isfinite(value) && value >= 0.0;
}

// Splits at every comma and keeps empty fields: "" gives one empty field, and "7,," gives "7", ""
// and "". The views point into line's characters, so they live only as long as those do.
std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

// A file's data lines after its header, each without its line feed.
struct CsvText {
  // The whole file, header included. Rows point into it, so it must not be changed or moved while
  // they are used.
  std::string Bytes;
  // One view into Bytes per data line, in file order. Empty when the file holds nothing after its
  // header.
  std::vector<std::string_view> Rows;
};

// Loads the file whole in binary mode, so no line feed is translated. It requires the file to
// begin with header exactly, line feed included, so a header ending in "\r\n" fails. It then cuts
// the rest at each line feed, and a last line without one is an error. On failure error names the
// file.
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
    // The message shows the header without its closing line feed.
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

// Fills study.Executions with one entry per row, each a seed up to UINT32_MAX and a success count.
// On success it hands the file's text to bytes, which ReadStudy compares with the rewritten file.
bool ReadExecutions(const std::filesystem::path& path, Study& study, std::string& bytes,
                    std::string& error) {
  CsvText csv;
  if (!ReadCsv(path, EXECUTIONS_HEADER, csv, error)) return false;
  if (csv.Rows.empty()) {
    error = path.string() + " lists no execution";
    return false;
  }
  // Sized before the loop so that row k can compare its seed with the one stored from row k - 1.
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
    // Rounding rate times NUM_RUNS gives the candidate count. The test below keeps it only if
    // SuccessRateText of that count gives the field exactly, so "0.370" parses but is refused,
    // because %g never prints a trailing zero.
    const long long count = std::llround(rate * NUM_RUNS);
    if (count < 0 || count > NUM_RUNS || SuccessRateText(static_cast<int>(count)) != fields[1]) {
      error = LineError(path, k, "the success rate is no count of runs times 0.01");
      return false;
    }
    // Requiring each seed to be greater than the one before rules out both duplicates and disorder
    // in one comparison.
    if (k > 0 && seed <= study.Executions[k - 1].Seed) {
      error = LineError(path, k, "the seeds must ascend, each once");
      return false;
    }
    study.Executions[k].Seed = static_cast<std::uint32_t>(seed);
    study.Executions[k].SuccessCount = static_cast<int>(count);
  }
  // Moved only now, after the last use of Rows, whose views point into Bytes.
  bytes = std::move(csv.Bytes);
  return true;
}

// Needs ReadExecutions to have run first. The row count, every row's seed and the per-execution
// success counts are all checked against the executions already read.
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
    // Rows come grouped by execution and in run order: row k is run k % NUM_RUNS of execution k /
    // NUM_RUNS, so row NUM_RUNS + 2 is run 2 of the second execution.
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
    // Three empty fields mark a run without success, and its outcome is left as it was. Any other
    // mix of empty fields falls through and fails below, because ParseWhole refuses an empty
    // field.
    if (fields[2].empty() && fields[3].empty() && fields[4].empty()) continue;
    std::int64_t generation = 0;
    std::int64_t trueMultiplexer = 0;
    // The chromosome must be exactly NUM_GENES symbols, each one known to CodeOfSymbol. The loop
    // stops at the first unknown symbol.
    bool symbolsOk = fields[4].size() == NUM_GENES;
    for (std::size_t j = 0; symbolsOk && j < fields[4].size(); ++j) {
      symbolsOk = CodeOfSymbol(fields[4][j]) != NO_CODE;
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
  // Checks one file against the other: the successful runs counted here must equal the count each
  // execution's rate in executions.csv stands for.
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

// Needs the executions to have been read, since RunCount(study) bounds every runs field. The file
// must hold exactly NUM_GENERATIONS rows, with row k for generation k.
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
    std::int64_t generation = 0;
    std::int64_t runs = 0;
    if (fields.size() != 4 || !ParseWhole(fields[0], NUM_GENERATIONS - 1, generation) ||
        generation != static_cast<std::int64_t>(k) ||
        !ParseWhole(fields[1], RunCount(study), runs)) {
      error = LineError(path, k,
                        "expected generation " + std::to_string(k) +
                            ", at most as many runs as the study has, and two means");
      return false;
    }
    // The run count must not rise from one row to the next: 5 after 4 is refused.
    if (k > 0 && runs > study.Generations[k - 1].Runs) {
      error = LineError(path, k, "more runs than bred the generation before");
      return false;
    }
    GenerationTotals& totals = study.Generations[k];
    totals.Runs = runs;
    // With no runs there are no means. Both fields must be empty, as GenerationsCsv leaves them.
    if (runs == 0) {
      if (!fields[2].empty() || !fields[3].empty()) {
        error = LineError(path, k, "no run reached this generation, so it has no means");
        return false;
      }
      continue;
    }
    double meanBest = 0.0;
    double meanAverage = 0.0;
    if (!ParseDecimal(fields[2], meanBest) || !ParseDecimal(fields[3], meanAverage)) {
      error = LineError(path, k, "expected two means");
      return false;
    }
    // The sums are whole numbers and each mean is their correctly rounded
    // quotient, so multiplying back and rounding recovers them; the check
    // below proves it for every line.
    totals.BestFitnessSum = std::llround(meanBest * static_cast<double>(runs));
    // The average-fitness mean is multiplied by runs times POPULATION_SIZE instead of by runs
    // alone. On the line above, a best-fitness mean of 2.5 over 4 runs gives the sum 10.
    totals.FitnessSum = std::llround(meanAverage * static_cast<double>(runs * POPULATION_SIZE));
    // Sums above the highest possible fitness are refused. The means recomputed from the recovered
    // sums must equal the parsed doubles exactly, which refuses any mean that no whole sums
    // produce.
    if (totals.BestFitnessSum > runs * MAX_FITNESS ||
        totals.FitnessSum > runs * POPULATION_SIZE * MAX_FITNESS ||
        MeanBestFitness(totals) != meanBest || MeanAverageFitness(totals) != meanAverage) {
      error = LineError(path, k, "these means cannot come from whole fitness values");
      return false;
    }
  }
  bytes = std::move(csv.Bytes);
  return true;
}

}  // namespace

// %g prints at most six significant digits and drops trailing zeros. This is the one spelling
// ReadExecutions accepts.
std::string SuccessRateText(int successCount) {
  return Printed("%g", successCount * SUCCESS_RATE_FACTOR);
}

std::string ExactDecimal(double value) {
  // Fixed notation of a double in [0, 1600] or a share no smaller than
  // 1 / the run count: a few dozen characters at most.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

// Walks the executions in order, extending a range while each next seed is one more than the last:
// seeds 1, 2, 3, 7 give "1-3, 7". A study without executions gives "".
std::string SeedList(const Study& study) {
  std::string list;
  const auto& executions = study.Executions;
  for (std::size_t k = 0; k < executions.size();) {
    std::size_t last = k;
    while (last + 1 < executions.size() && executions[last + 1].Seed == executions[last].Seed + 1) {
      ++last;
    }
    if (!list.empty()) list += ", ";
    AppendNumber(list, executions[k].Seed);
    if (last > k) {
      list += '-';
      AppendNumber(list, executions[last].Seed);
    }
    k = last + 1;
  }
  return list;
}

// One line per execution: the seed, then the rate as SuccessRateText spells it.
std::string ExecutionsCsv(const Study& study) {
  std::string text(EXECUTIONS_HEADER);
  for (const ExecutionOutcome& execution : study.Executions) {
    AppendNumber(text, execution.Seed);
    text += ',';
    text += SuccessRateText(execution.SuccessCount);
    text += '\n';
  }
  return text;
}

// One line per run, grouped by execution, the order ReadRuns expects. A run without success ends
// in ",,," after its run number, the three empty fields ReadRuns reads as no success.
std::string RunsCsv(const Study& study) {
  std::string text(RUNS_HEADER);
  // About 48 characters per row, reserved so that typical rows need no further growth.
  text.reserve(text.size() + study.Executions.size() * NUM_RUNS * 48);
  for (const ExecutionOutcome& execution : study.Executions) {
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
  return text;
}

std::string GenerationsCsv(const Study& study) {
  std::string text(GENERATIONS_HEADER);
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    const GenerationTotals& totals = study.Generations[g];
    AppendNumber(text, g);
    text += ',';
    AppendNumber(text, totals.Runs);
    text += ',';
    // A mean field is left empty when the totals yield no mean, and ReadGenerations accepts empty
    // means only where the runs are 0.
    if (const auto mean = MeanBestFitness(totals)) text += ExactDecimal(*mean);
    text += ',';
    if (const auto mean = MeanAverageFitness(totals)) text += ExactDecimal(*mean);
    text += '\n';
  }
  return text;
}

// For each generation: the share of all runs successful by then, then the individuals to process
// where IndividualsToProcess gives a value, else an empty field.
std::string EffortCsv(const Study& study) {
  const auto successes = CumulativeSuccesses(study);
  const std::int64_t runs = RunCount(study);
  std::string text(EFFORT_HEADER);
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    AppendNumber(text, g);
    text += ',';
    text += ExactDecimal(static_cast<double>(successes[g]) / static_cast<double>(runs));
    text += ',';
    if (const auto individuals = IndividualsToProcess(g, successes[g], runs)) {
      AppendNumber(text, *individuals);
    }
    text += '\n';
  }
  return text;
}

// Gathers the executions and seeds, the overall success rate with its Wilson interval, the spread
// of per-execution rates, the true multiplexers among successes, and the computational effort.
std::string SummaryText(const Study& study) {
  const std::int64_t executions = static_cast<std::int64_t>(study.Executions.size());
  const std::int64_t runs = RunCount(study);
  const std::int64_t successes = SuccessfulRunCount(study);
  std::string text;

  text += "executions: " + std::to_string(executions) + " (seeds " + SeedList(study) + ")\n";
  text += "runs: " + std::to_string(runs) + "\n";

  const Interval interval = WilsonInterval(successes, runs);
  // "%%" prints a single percent sign after the 95.
  text += "success rate: " +
          Printed("%.4f (%lld of %lld runs), 95 %% Wilson interval %.4f to %.4f",
                  static_cast<double>(successes) / static_cast<double>(runs),
                  static_cast<long long>(successes), static_cast<long long>(runs), interval.Low,
                  interval.High) +
          "\n";

  // Mean and standard deviation from whole-number sums of the counts, so
  // they do not depend on the order the executions are added in.
  std::int64_t sum = 0;
  std::int64_t sumOfSquares = 0;
  // Starts at the opposite ends of a count's range, so the first execution replaces both.
  int lowest = NUM_RUNS;
  int highest = 0;
  for (const ExecutionOutcome& execution : study.Executions) {
    sum += execution.SuccessCount;
    sumOfSquares += std::int64_t{execution.SuccessCount} * execution.SuccessCount;
    lowest = std::min(lowest, execution.SuccessCount);
    highest = std::max(highest, execution.SuccessCount);
  }
  const double mean =
      static_cast<double>(sum) / static_cast<double>(executions) * SUCCESS_RATE_FACTOR;
  text += "success rate per execution: " + Printed("mean %.4f", mean);
  if (executions > 1) {
    // Sample variance from the sums, (n Σx² − (Σx)²) / (n(n − 1)). Counts 40 and 60 give (2·5200 −
    // 100²) / 2 = 200, a deviation of √200 ≈ 14.14 before scaling by SUCCESS_RATE_FACTOR.
    const double variance = static_cast<double>(executions * sumOfSquares - sum * sum) /
                            static_cast<double>(executions * (executions - 1));
    text += Printed(", standard deviation %.4f", std::sqrt(variance) * SUCCESS_RATE_FACTOR);
  } else {
    text += ", standard deviation undefined for one execution";
  }
  text += ", lowest " + SuccessRateText(lowest) + ", highest " + SuccessRateText(highest) + "\n";

  std::int64_t trueMultiplexers = 0;
  for (const ExecutionOutcome& execution : study.Executions) {
    for (const RunOutcome& run : execution.Runs) {
      // Only successful runs are counted, the same runs that make up successes, so the share below
      // is taken over them.
      if (run.FirstSuccessGeneration != NO_SUCCESS && run.TrueMultiplexer) ++trueMultiplexers;
    }
  }
  text += "true multiplexers among the first perfect individuals of the runs: ";
  if (successes > 0) {
    text += Printed("%lld of %lld (%.4f)", static_cast<long long>(trueMultiplexers),
                    static_cast<long long>(successes),
                    static_cast<double>(trueMultiplexers) / static_cast<double>(successes)) +
            "\n";
  } else {
    text += "none, no run found a perfect individual\n";
  }

  const auto cumulative = CumulativeSuccesses(study);
  text += "computational effort: ";
  if (const auto effort = ComputationalEffort(cumulative, runs)) {
    // The cumulative successes at the effort's generation give the success probability P shown
    // with it.
    const std::int64_t solved = cumulative[effort->Generation];
    text += "E = " + std::to_string(effort->Individuals) + " individuals, at generation " +
            std::to_string(effort->Generation) +
            " (P = " + ExactDecimal(static_cast<double>(solved) / static_cast<double>(runs)) +
            ", " + std::to_string(*IndependentRunsNeeded(solved, runs)) +
            " independent runs for 99 %)\n";
  } else {
    text += "none, no run found a perfect individual\n";
  }
  return text;
}

// Reads the three files in this order because each reader checks against what the earlier ones
// filled. It then requires every file to come out identical when rewritten from the study. It
// returns empty with error set at the first problem.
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
        std::tuple(generations, &generationsBytes, GenerationsCsv(study))}) {
    // bytes is a pointer, so building the initializer list copies no file text.
    if (*bytes != text) {
      error = path.string() + " is not as mux11-study writes it";
      return std::nullopt;
    }
  }
  return study;
}

// When the folder exists it must be a directory without a single entry. When it does not exist, it
// is made along with any missing parents. If status fails, exists reads false and
// create_directories reports the error.
bool PrepareEmptyFolder(const std::filesystem::path& folder, std::string& error) {
  std::error_code code;
  const auto status = std::filesystem::status(folder, code);
  if (std::filesystem::exists(status)) {
    if (!std::filesystem::is_directory(status)) {
      error = folder.string() + " exists and is no folder";
      return false;
    }
    std::filesystem::directory_iterator entries(folder, code);
    if (code) {
      error = "cannot read " + folder.string() + ": " + code.message();
      return false;
    }
    if (entries != std::filesystem::directory_iterator{}) {
      error = folder.string() +
              " is not empty; a study goes into a new or empty folder, so that two studies "
              "never mix";
      return false;
    }
    return true;
  }
  std::filesystem::create_directories(folder, code);
  if (code) {
    error = "cannot make the folder " + folder.string() + ": " + code.message();
    return false;
  }
  return true;
}

namespace {

// Creates `path`, which must not exist yet, and writes `text` into it.
bool WriteNewFile(const std::filesystem::path& path, std::string_view text, std::string& error) {
  // With "x", fopen fails with EEXIST when the file already exists, so nothing already there is
  // overwritten.
  std::FILE* file = std::fopen(path.c_str(), "wx");
  if (file == nullptr) {
    error = errno == EEXIST ? path.string() + " appeared while the study was being written"
                            : "cannot create " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Saved because fclose may change errno. When the write itself failed, its own errno is the one
  // reported.
  const int writeErrno = errno;
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed) {
    error = "cannot write " + path.string() + ": " + std::strerror(written ? errno : writeErrno);
    return false;
  }
  return true;
}

}  // namespace

// Stops at the first failing step and leaves the files written so far in place. The files read
// back come before those derived from them, and DrawFigure runs only after effort.gp is written.
bool WriteStudy(const std::filesystem::path& folder, const Study& study, std::string& error) {
  // executions.csv first: of two studies started on one empty folder, only
  // the first to create it goes on writing.
  return WriteNewFile(folder / EXECUTIONS_FILE, ExecutionsCsv(study), error) &&
         WriteNewFile(folder / RUNS_FILE, RunsCsv(study), error) &&
         WriteNewFile(folder / GENERATIONS_FILE, GenerationsCsv(study), error) &&
         WriteNewFile(folder / EFFORT_FILE, EffortCsv(study), error) &&
         WriteNewFile(folder / SUMMARY_FILE, SummaryText(study), error) &&
         WriteNewFile(folder / FIGURE_SCRIPT_FILE, FigureScript(study), error) &&
         DrawFigure(folder, error);
}

}  // namespace mux11
