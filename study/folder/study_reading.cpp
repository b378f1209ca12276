// Reading the study's files back, line by line, with every line checked
// against the text this program writes for what it holds.
#include "study/folder/study_reading.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <system_error>

#include "genome/alphabet.h"
#include "study/folder/csv_formats.h"
#include "study/folder/file_names.h"
#include "study/folder/summary.h"
#include "study/totals/fields.h"

namespace mux11 {
namespace {

std::string LineError(const std::filesystem::path& path, std::int64_t line, std::string_view what) {
  return path.string() + " line " + std::to_string(line) + ": " + std::string(what);
}

// The whole of a small file; false when it cannot be read.
bool ReadWhole(const std::filesystem::path& path, std::string& bytes) {
  // Binary mode keeps every byte, so the text can be compared byte for byte with what this program
  // writes.
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  // Reaching the end of the file is not a failure here; only a read error (badbit) is.
  return !file.bad();
}

// The next committed line of `file`, without its line feed, into `line`.
bool NextCommittedLine(std::ifstream& file, const std::filesystem::path& path, std::int64_t& left,
                       std::int64_t& lineNumber, std::string& line, std::string& error) {
  // The number is advanced before reading, so every error names the line that was being read.
  ++lineNumber;
  // `left` counts committed bytes not read yet. At zero or below, the next line would lie past the
  // committed length, so it is never read.
  if (left <= 0 || !std::getline(file, line)) {
    error = LineError(path, lineNumber, "missing: the file ends before its committed length");
    return false;
  }
  // A line read to the end of the file has no line feed: it was cut.
  if (file.eof()) {
    error = LineError(path, lineNumber, "cut short: it ends without a line feed");
    return false;
  }
  // Each line uses its length plus its line feed. For example, with 10 bytes left, the line
  // "7,0.5" leaves 4.
  left -= static_cast<std::int64_t>(line.size()) + 1;
  // The line began inside the committed length but ends after it, so the committed length falls in
  // the middle of a line.
  if (left < 0) {
    error = LineError(path, lineNumber, "goes past the committed length");
    return false;
  }
  return true;
}

// The size is checked before anything is read. A file shorter than its committed length has lost
// committed bytes and is always refused; with `exact`, any surplus is refused too.
bool OpenOne(const std::filesystem::path& path, std::string_view header, std::int64_t committed,
             bool exact, std::ifstream& file, std::int64_t& left, std::string& error) {
  std::error_code code;
  const auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read " + path.string() + ": " + code.message();
    return false;
  }
  const auto length = static_cast<std::int64_t>(size);
  if (length < committed || (exact && length != committed)) {
    error = path.string() + " holds " + std::to_string(length) + " bytes, its checkpoint " +
            std::to_string(committed) + (length < committed ? ": it was cut" : "");
    return false;
  }
  file.open(path, std::ios::binary);
  std::string line;
  // The header constant ends in its line feed and getline drops it. The test therefore requires
  // the first line to be exactly the header without its last byte.
  if (!file || !std::getline(file, line) || line.size() + 1 != header.size() ||
      !header.starts_with(line)) {
    error = path.string() + " does not start with the line " +
            std::string(header.substr(0, header.size() - 1));
    return false;
  }
  // Only the committed bytes after the header are left to read. For example, with 120 committed
  // bytes and a 20-byte header, 100 are left.
  left = committed - static_cast<std::int64_t>(header.size());
  return true;
}

// The line must hold two fields: the expected seed and a rate.
bool ParseExecutionLine(const CommittedRows& rows, std::uint32_t seed, ExecutionOutcome& execution,
                        std::string& error) {
  const auto fields = SplitFields(rows.Line);
  std::int64_t parsedSeed = 0;
  double rate = 0.0;
  if (fields.size() != 2 || !ParseWhole(fields[0], UINT32_MAX, parsedSeed) ||
      !ParseDecimal(fields[1], rate)) {
    error =
        LineError(rows.ExecutionsPath, rows.ExecutionsLine, "expected a seed and a success rate");
    return false;
  }
  if (parsedSeed != seed) {
    error = LineError(rows.ExecutionsPath, rows.ExecutionsLine,
                      "expected seed " + std::to_string(seed) +
                          ": the seeds must be those done, ascending, each once");
    return false;
  }
  const int runsPerExecution = rows.Size.Runs;
  // The rate is turned back into a count of successful runs. For example, a rate of 0.37 with 100
  // runs per execution gives 37. The count must be between 0 and the number of runs, and its rate
  // text must match the field exactly, so a rate that is not a whole count over the runs is
  // refused.
  const long long count = std::llround(rate * runsPerExecution);
  if (count < 0 || count > runsPerExecution ||
      SuccessRateText(static_cast<int>(count), rows.Size.SuccessRateFactor) != fields[1]) {
    error = LineError(
        rows.ExecutionsPath, rows.ExecutionsLine,
        "the success rate is no count of runs times 1 / " + std::to_string(runsPerExecution));
    return false;
  }
  execution.Seed = seed;
  execution.SuccessCount = static_cast<int>(count);
  return true;
}

// The five fields are the seed, the run index, the generation, 0 or 1, and the chromosome. The
// seed and run index must be the expected ones.
bool ParseRunLine(const CommittedRows& rows, std::uint32_t seed, int r, RunOutcome& outcome,
                  std::string& error) {
  const auto fields = SplitFields(rows.Line);
  std::int64_t parsedSeed = 0;
  std::int64_t run = 0;
  if (fields.size() != 5 || !ParseWhole(fields[0], UINT32_MAX, parsedSeed) ||
      !ParseWhole(fields[1], rows.Size.Runs - 1, run) || parsedSeed != seed || run != r) {
    error = LineError(rows.RunsPath, rows.RunsLine,
                      "expected run " + std::to_string(r) + " of seed " + std::to_string(seed) +
                          " and three more fields");
    return false;
  }
  outcome = RunOutcome{};
  // Three empty fields leave `outcome` as a default RunOutcome.
  if (fields[2].empty() && fields[3].empty() && fields[4].empty()) return true;
  std::int64_t generation = 0;
  std::int64_t trueMultiplexer = 0;
  // The symbols one after another, or apart where a data input's number has
  // two digits; the line is checked whole against how it is written below.
  const int addressBits = rows.Size.AddressBits;
  int genes = 0;
  bool symbolsOk = true;
  // Each pass takes one symbol. A symbol is one character, or, where symbols are kept apart,
  // everything up to the next blank, which is then dropped with it. The loop stops at the first
  // symbol that is not in the alphabet.
  for (std::string_view rest = fields[4]; symbolsOk && !rest.empty(); ++genes) {
    std::size_t length = 1;
    if (SymbolsApart(addressBits)) {
      length = std::min(rest.find(' '), rest.size());
    }
    symbolsOk = CodeOfSymbol(rest.substr(0, length), addressBits) != NO_CODE;
    rest.remove_prefix(std::min(rest.size(), length + (SymbolsApart(addressBits) ? 1 : 0)));
  }
  // The chromosome must hold exactly as many symbols as a chromosome has genes.
  symbolsOk = symbolsOk && genes == rows.Size.Genes;
  // The generation is bounded by the last generation, and the second field may only be 0 or 1.
  if (!ParseWhole(fields[2], rows.Size.Generations - 1, generation) ||
      !ParseWhole(fields[3], 1, trueMultiplexer) || !symbolsOk) {
    error = LineError(rows.RunsPath, rows.RunsLine,
                      "expected a generation, 0 or 1, and " + std::to_string(rows.Size.Genes) +
                          " terminal symbols, or three empty fields");
    return false;
  }
  outcome.FirstSuccessGeneration = static_cast<int>(generation);
  outcome.TrueMultiplexer = trueMultiplexer == 1;
  outcome.Chromosome = std::string(fields[4]);
  return true;
}

// The name of the first total on which two differ, for a message.
std::string_view FirstDifference(const StudyTotals& a, const StudyTotals& b) {
  // The totals are compared in a fixed order. The generations' totals are named last, as the only
  // difference left; the one caller calls this only when the totals differ.
  if (a.Seeds != b.Seeds || a.Executions != b.Executions) return "the seeds done";
  if (a.SuccessfulRuns != b.SuccessfulRuns) return "the successful runs";
  if (a.SuccessCountSquares != b.SuccessCountSquares) return "the success counts' squares";
  if (a.LowestSuccessCount != b.LowestSuccessCount) return "the lowest success count";
  if (a.HighestSuccessCount != b.HighestSuccessCount) return "the highest success count";
  if (a.TrueMultiplexers != b.TrueMultiplexers) return "the true multiplexers";
  if (a.FirstSuccesses != b.FirstSuccesses) return "the first successes per generation";
  return "the generations' totals";
}

}  // namespace

std::optional<StudyState> ReadStudyState(const std::filesystem::path& folder, ReadProblem& problem,
                                         std::string& error) {
  const auto path = folder / STATE_FILE;
  std::error_code code;
  // With an error_code, a failed check does not throw; it counts as no folder.
  if (!std::filesystem::is_directory(folder, code)) {
    problem = ReadProblem::NoStudy;
    error = "it is no folder";
    return std::nullopt;
  }
  if (!std::filesystem::exists(path, code)) {
    problem = ReadProblem::NoStudy;
    error = "it has no " + std::string(STATE_FILE);
    return std::nullopt;
  }
  std::string text;
  // A folder with no checkpoint is no study, while a checkpoint that cannot be read or parsed
  // makes a bad study.
  if (!ReadWhole(path, text)) {
    problem = ReadProblem::BadStudy;
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  auto state = ParseState(text, error);
  if (!state) {
    problem = ReadProblem::BadStudy;
    error = path.string() + " is no checkpoint of mux11-study: " + error;
  }
  return state;
}

bool OpenCommittedRows(const std::filesystem::path& folder, const StudyState& state, bool exact,
                       CommittedRows& rows, std::string& error) {
  rows.ExecutionsPath = folder / EXECUTIONS_FILE;
  rows.RunsPath = folder / RUNS_FILE;
  // The dimensions come from the checkpoint's settings and bound every field read afterwards.
  rows.Size = DimensionsOf(state.Experiment);
  // executions.csv is opened first; if it fails, runs.csv is not opened, and `error` names the
  // first file that failed.
  return OpenOne(rows.ExecutionsPath, EXECUTIONS_HEADER, state.ExecutionsBytes, exact,
                 rows.Executions, rows.ExecutionsLeft, error) &&
         OpenOne(rows.RunsPath, RUNS_HEADER, state.RunsBytes, exact, rows.Runs, rows.RunsLeft,
                 error);
}

// Reads one execution line, then one line per run. Each line is written again by
// AppendExecutionRow or AppendRunRow and compared with the line read plus its line feed, so any
// other spelling of the same values is refused.
bool ReadExecutionRows(CommittedRows& rows, std::uint32_t seed, ExecutionOutcome& execution,
                       std::string& error) {
  if (!NextCommittedLine(rows.Executions, rows.ExecutionsPath, rows.ExecutionsLeft,
                         rows.ExecutionsLine, rows.Line, error) ||
      !ParseExecutionLine(rows, seed, execution, error)) {
    return false;
  }
  std::string expected;
  AppendExecutionRow(execution, rows.Size.SuccessRateFactor, expected);
  if (expected != rows.Line + '\n') {
    error = LineError(rows.ExecutionsPath, rows.ExecutionsLine, "not as mux11-study writes it");
    return false;
  }
  int successes = 0;
  // The same ExecutionOutcome may be passed from call to call, so its runs are resized rather than
  // appended.
  execution.Runs.resize(static_cast<std::size_t>(rows.Size.Runs));
  for (int r = 0; r < rows.Size.Runs; ++r) {
    RunOutcome& run = execution.Runs[r];
    if (!NextCommittedLine(rows.Runs, rows.RunsPath, rows.RunsLeft, rows.RunsLine, rows.Line,
                           error) ||
        !ParseRunLine(rows, seed, r, run, error)) {
      return false;
    }
    expected.clear();
    AppendRunRow(seed, r, run, expected);
    if (expected != rows.Line + '\n') {
      error = LineError(rows.RunsPath, rows.RunsLine, "not as mux11-study writes it");
      return false;
    }
    successes += run.FirstSuccessGeneration != NO_SUCCESS ? 1 : 0;
  }
  // The successful runs counted in runs.csv must be the count that the rate in executions.csv
  // stands for.
  if (successes != execution.SuccessCount) {
    error = rows.RunsPath.string() + " shows " + std::to_string(successes) +
            " successful runs for seed " + std::to_string(seed) + ", " +
            rows.ExecutionsPath.string() + " a success rate of " +
            SuccessRateText(execution.SuccessCount, rows.Size.SuccessRateFactor);
    return false;
  }
  return true;
}

bool AtCommittedEnd(const CommittedRows& rows, std::string& error) {
  // Left at zero means the lines read end exactly at the committed length. Left above zero means
  // committed lines follow that no seed done accounts for.
  if (rows.ExecutionsLeft != 0) {
    error = rows.ExecutionsPath.string() + " holds more lines than its checkpoint counts";
    return false;
  }
  if (rows.RunsLeft != 0) {
    error = rows.RunsPath.string() + " holds more lines than its checkpoint counts";
    return false;
  }
  return true;
}

bool CheckCommittedRows(const std::filesystem::path& folder, const StudyState& state, bool exact,
                        std::string& error) {
  CommittedRows rows;
  if (!OpenCommittedRows(folder, state, exact, rows, error)) return false;
  StudyTotals read = EmptyTotals(rows.Size);
  // Only the rows are checked here; the generations are in no row.
  read.Generations = state.Done.Generations;
  ExecutionOutcome execution;
  for (const SeedRange& range : state.Done.Seeds) {
    // The seed is kept in 64 bits, so the loop ends after a range whose last seed is the largest
    // 32-bit value, rather than wrapping around.
    for (std::int64_t seed = range.First; seed <= range.Last; ++seed) {
      if (!ReadExecutionRows(rows, static_cast<std::uint32_t>(seed), execution, error)) {
        return false;
      }
      // The totals are rebuilt from the rows alone, execution by execution, and must equal the
      // checkpoint's totals exactly.
      AddExecution(execution, read);
    }
  }
  if (!AtCommittedEnd(rows, error)) return false;
  if (read != state.Done) {
    error = rows.ExecutionsPath.string() + " and " + rows.RunsPath.string() +
            " disagree with their checkpoint " + (folder / STATE_FILE).string() + " on " +
            std::string(FirstDifference(read, state.Done));
    return false;
  }
  return true;
}

std::optional<GenerationTable> ReadGenerationsCsv(const std::filesystem::path& path,
                                                  const Dimensions& size, std::int64_t runs,
                                                  std::string& error) {
  std::ifstream file(path, std::ios::binary);
  std::string line;
  // GENERATIONS_HEADER ends in its line feed, so the first line must be exactly the header.
  if (!file || !std::getline(file, line) || line + '\n' != GENERATIONS_HEADER) {
    error = path.string() + " does not start with the line " +
            std::string(GENERATIONS_HEADER.substr(0, GENERATIONS_HEADER.size() - 1));
    return std::nullopt;
  }
  GenerationTable table(static_cast<std::size_t>(size.Generations));
  for (int g = 0; g < size.Generations; ++g) {
    const std::int64_t lineNumber = g + 2;
    // A line that hits the end of the file has no line feed and is refused as cut.
    if (!std::getline(file, line) || file.eof()) {
      error = path.string() + " should hold generations 0 to " +
              std::to_string(size.Generations - 1) + ", each on a line of its own";
      return std::nullopt;
    }
    const auto fields = SplitFields(line);
    GenerationTotals& totals = table[g];
    std::int64_t generation = 0;
    // No generation can be reached by more runs than the generation before it. For example, if 500
    // runs start and 480 reach generation 1, generation 2 may count at most 480.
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
    // The means in fields 2 and 3 are not parsed. They are checked only through the rewritten line
    // below.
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
    AppendGenerationRow(g, totals, size.Population, expected);
    if (expected != line + '\n') {
      error = LineError(path, lineNumber,
                        totals.Runs == 0 ? "no run reached this generation, so it has no means"
                                         : "the means must be those of the sums, as "
                                           "mux11-study writes them");
      return std::nullopt;
    }
  }
  // Nothing may follow the last generation's line feed.
  if (file.peek() != std::ifstream::traits_type::eof()) {
    error = path.string() + " goes on after generation " + std::to_string(size.Generations - 1);
    return std::nullopt;
  }
  return table;
}

std::optional<StudyState> ReadFinishedStudy(const std::filesystem::path& folder,
                                            ReadProblem& problem, std::string& error) {
  auto state = ReadStudyState(folder, problem, error);
  if (!state) return std::nullopt;
  if (state->Status != StudyStatus::Finished) {
    problem = ReadProblem::Unfinished;
    error = state->Status == StudyStatus::Running
                ? "its study is not finished (" + std::to_string(state->Done.Executions) + " of " +
                      std::to_string(SeedCount(state->Seeds)) +
                      " executions done); finish it first with mux11-study --resume"
                : "a merge into it never finished";
    return std::nullopt;
  }
  // From here on, every failure is a bad study: the checkpoint is there and finished, but the
  // files do not match it.
  problem = ReadProblem::BadStudy;
  // `exact` is passed because a finished study must have nothing written past its committed
  // lengths.
  if (!CheckCommittedRows(folder, *state, true, error)) return std::nullopt;
  const Dimensions size = DimensionsOf(state->Experiment);
  const auto generations =
      ReadGenerationsCsv(folder / GENERATIONS_FILE, size, RunCount(state->Done, size.Runs), error);
  if (!generations) return std::nullopt;
  if (*generations != state->Done.Generations) {
    error = (folder / GENERATIONS_FILE).string() + " disagrees with its checkpoint " +
            (folder / STATE_FILE).string();
    return std::nullopt;
  }
  // effort.csv and summary.txt are produced again from the totals and must match the files byte
  // for byte.
  for (const auto& [name, text] : {std::pair(EFFORT_FILE, EffortCsv(state->Done, size)),
                                   std::pair(SUMMARY_FILE, SummaryText(state->Done, size))}) {
    std::string bytes;
    if (!ReadWhole(folder / name, bytes) || bytes != text) {
      error = (folder / name).string() + " is not what the study's totals give";
      return std::nullopt;
    }
  }
  return state;
}

}  // namespace mux11
