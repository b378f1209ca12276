// executions.csv and runs.csv: their lines written, and read back one
// execution at a time, every line checked against the text written for what
// it holds.
#include "study/folder/rows_csv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "genome/alphabet.h"
#include "study/folder/durable_files.h"
#include "study/folder/file_names.h"
#include "study/totals/fields.h"

namespace mux11 {
namespace {

// The next committed line of `file`, without its line feed, into `line`.
bool NextCommittedLine(std::ifstream& file, const std::filesystem::path& path, std::int64_t& left,
                       std::int64_t& lineNumber, std::string& line, std::string& error) {
  ++lineNumber;
  if (left <= 0 || !std::getline(file, line)) {
    error = LineError(path, lineNumber, "missing: the file ends before its committed length");
    return false;
  }
  // A line read to the end of the file has no line feed: it was cut.
  if (file.eof()) {
    // A committed line always ends in a line feed, so a line that reaches the end of the file lies
    // outside what was committed.
    error = LineError(path, lineNumber, "cut short: it ends without a line feed");
    return false;
  }
  // For example, with 20 bytes left and the line "7,0.42" (six characters), 13 bytes remain.
  left -= static_cast<std::int64_t>(line.size()) + 1;
  // A line that runs past the committed length means the commit ended in the middle of a line,
  // which an append of whole lines never does.
  if (left < 0) {
    error = LineError(path, lineNumber, "goes past the committed length");
    return false;
  }
  return true;
}

// Checks the file's size against its committed length, reads and checks the header, and leaves
// `left` counting the committed bytes after it.
bool OpenOne(const std::filesystem::path& path, std::string_view header, std::int64_t committed,
             bool exact, std::ifstream& file, std::int64_t& left, std::string& error) {
  std::error_code code;
  const auto size = std::filesystem::file_size(path, code);
  if (code) {
    error = "cannot read " + path.string() + ": " + code.message();
    return false;
  }
  const auto length = static_cast<std::int64_t>(size);
  // A file shorter than its commit is refused in every case. A longer one passes only when `exact`
  // is false, since the extra bytes are an uncommitted tail.
  if (length < committed || (exact && length != committed)) {
    error = path.string() + " holds " + std::to_string(length) + " bytes, its checkpoint " +
            std::to_string(committed) + (length < committed ? ": it was cut" : "");
    return false;
  }
  file.open(path, std::ios::binary);
  std::string line;
  // getline drops the line feed, so the line read must be the header minus its last character.
  if (!file || !std::getline(file, line) || line.size() + 1 != header.size() ||
      !header.starts_with(line)) {
    error = path.string() + " does not start with the line " +
            std::string(header.substr(0, header.size() - 1));
    return false;
  }
  // The header's size includes its line feed. EXECUTIONS_HEADER is 18 bytes, so a committed length
  // of 18 leaves 0: a file with no executions.
  left = committed - static_cast<std::int64_t>(header.size());
  return true;
}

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
  // The caller passes the seeds done in order, so any gap, repeat or reordering shows up here.
  if (parsedSeed != seed) {
    error = LineError(rows.ExecutionsPath, rows.ExecutionsLine,
                      "expected seed " + std::to_string(seed) +
                          ": the seeds must be those done, ascending, each once");
    return false;
  }
  const int runsPerExecution = rows.Size.Runs;
  // The count is taken back from the printed rate. With 100 runs, "0.42" gives 42.
  const long long count = std::llround(rate * runsPerExecution);
  // Rounding accepts texts that were never written, so the count is printed again and must give
  // the same text. "0.420" rounds to 42 but prints as "0.42", so it is refused.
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

bool ParseRunLine(const CommittedRows& rows, std::uint32_t seed, int r, RunOutcome& outcome,
                  std::string& error) {
  const auto fields = SplitFields(rows.Line);
  std::int64_t parsedSeed = 0;
  std::int64_t run = 0;
  // The run field's limit is Runs − 1, and the run must be the r-th of this seed.
  if (fields.size() != 5 || !ParseWhole(fields[0], UINT32_MAX, parsedSeed) ||
      !ParseWhole(fields[1], rows.Size.Runs - 1, run) || parsedSeed != seed || run != r) {
    error = LineError(rows.RunsPath, rows.RunsLine,
                      "expected run " + std::to_string(r) + " of seed " + std::to_string(seed) +
                          " and three more fields");
    return false;
  }
  outcome = RunOutcome{};
  // These are the three empty fields AppendRunRow writes for a run without success. The outcome
  // stays as default-constructed, and the caller compares it by writing the line again.
  if (fields[2].empty() && fields[3].empty() && fields[4].empty()) return true;
  std::int64_t generation = 0;
  std::int64_t trueMultiplexer = 0;
  // The symbols one after another, or apart where a data input's number has
  // two digits; the line is checked whole against how it is written below.
  const int addressBits = rows.Size.AddressBits;
  int genes = 0;
  bool symbolsOk = true;
  // Counts the symbols. When symbols stand apart, each one ends at a space, and the space is
  // skipped too. Otherwise each symbol is one character.
  for (std::string_view rest = fields[4]; symbolsOk && !rest.empty(); ++genes) {
    std::size_t length = 1;
    if (SymbolsApart(addressBits)) {
      // With no space left, find gives npos, and the last symbol takes the rest of the field.
      length = std::min(rest.find(' '), rest.size());
    }
    symbolsOk = CodeOfSymbol(rest.substr(0, length), addressBits) != NO_CODE;
    // The min keeps the last symbol, which has no space after it, from removing more than is left.
    rest.remove_prefix(std::min(rest.size(), length + (SymbolsApart(addressBits) ? 1 : 0)));
  }
  symbolsOk = symbolsOk && genes == rows.Size.Genes;
  // The generation must be below Generations, and the true-multiplexer field must be 0 or 1.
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

}  // namespace

// Thirty-two characters hold any "%g" output, since "%g" prints at most six significant digits.
std::string SuccessRateText(int successCount, double successRateFactor) {
  char text[32];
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
  // A run with no success gets ",," after the comma that follows the run, which gives three empty
  // fields.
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
    AppendRunRow(execution.Seed, static_cast<int>(r), execution.Runs[r], text);
  }
}

bool OpenCommittedRows(const std::filesystem::path& folder, const CommittedLengths& committed,
                       const Dimensions& size, bool exact, CommittedRows& rows,
                       std::string& error) {
  // The paths are set before opening, so that an error from either file names it.
  rows.ExecutionsPath = folder / EXECUTIONS_FILE;
  rows.RunsPath = folder / RUNS_FILE;
  rows.Size = size;
  // The runs file is opened only when the executions file opened.
  return OpenOne(rows.ExecutionsPath, EXECUTIONS_HEADER, committed.ExecutionsBytes, exact,
                 rows.Executions, rows.ExecutionsLeft, error) &&
         OpenOne(rows.RunsPath, RUNS_HEADER, committed.RunsBytes, exact, rows.Runs, rows.RunsLeft,
                 error);
}

// Each line is parsed, written again and compared byte for byte. A line that parses to the same
// values but reads differently, such as one with a leading zero, is refused.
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
  // The runs vector keeps its storage from one call to the next, so reading seed after seed does
  // not allocate again.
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
  // The run lines must show as many successes as the execution line's rate gives.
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
  // Zero means the reads stopped exactly at the committed length. With `exact`, that is also the
  // end of the file.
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

}  // namespace mux11
