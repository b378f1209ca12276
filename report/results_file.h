// Everything written to the results file (ISO-8859-1, opened for
// appending). Each block (the header, the first-solution report, an
// exclusion note, the success rate) is built whole in memory and goes out
// with one write to a descriptor opened with O_APPEND, so two executions
// appending to one file never mix inside a block. Every write is checked: a
// write that fails is reported by a false result, its reason kept in
// ResultsFile::Error. Writes to a file that could not be opened are dropped
// and count as done; the reason of the failed open is kept in
// ResultsFile::OpenError for the driver to report.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/records.h"

namespace mux11 {

// The results file: owns its descriptor and closes it when it goes away.
struct ResultsFile {
  int Descriptor = -1;  // -1 when not open
  int OpenError = 0;    // errno of the failed open; 0 when it opened
  int Error = 0;        // errno of the first failed write or close; 0 while all went well

  ResultsFile() = default;
  ResultsFile(ResultsFile&& other) noexcept;
  ResultsFile& operator=(ResultsFile&& other) noexcept;
  ResultsFile(const ResultsFile&) = delete;
  ResultsFile& operator=(const ResultsFile&) = delete;
  ~ResultsFile();
};

[[nodiscard]] inline bool IsOpen(const ResultsFile& file) noexcept {
  return file.Descriptor >= 0;
}

// Opens `name` for appending, creating it when absent; when it cannot be
// opened, Descriptor stays -1 and OpenError says why.
[[nodiscard]] ResultsFile OpenResultsFile(const std::string& name) noexcept;

// Opens `name` for appending and closes it again, writing nothing.
[[nodiscard]] bool CanOpenForAppending(const std::string& name) noexcept;

// The header's lines for the settings its numbers and its terminal set do
// not show, each only when it differs from its default: none for the
// experiment as it always ran.
[[nodiscard]] std::vector<std::string> FurtherSettingLines(const Settings& settings,
                                                           const Dimensions& size);

// The numbers of the experiment, then `furtherSettings` (one line each, the
// settings it does not show otherwise), then the function and terminal set.
[[nodiscard]] bool WriteHeader(ResultsFile& file, const Dimensions& size,
                               std::span<const std::string> furtherSettings) noexcept;
[[nodiscard]] bool WriteExclusion(ResultsFile& file) noexcept;
[[nodiscard]] bool WriteSuccessRate(ResultsFile& file, double successRate) noexcept;

// The generation's fitness cases and the solution's symbols: Cases + Levels
// + 12 lines (175 for the 11-input problem).
[[nodiscard]] bool WriteFirstSolution(ResultsFile& file, const CasesView& cases,
                                      std::span<const std::uint8_t> solution,
                                      const Dimensions& size) noexcept;

// Closes the file; false when the close reports a failed write.
[[nodiscard]] bool CloseResultsFile(ResultsFile& file) noexcept;

}  // namespace mux11
