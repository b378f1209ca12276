// Everything written to the results file (ISO-8859-1, opened for
// appending). Every line is flushed as written and every write is checked:
// a write that fails is reported by a false result, its reason kept in
// ResultsFile::Error. Writes to a file that could not be opened are dropped
// and count as done.
#pragma once

#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/records.h"

namespace mux11 {

struct FileClose {
  void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};
// The results file. Writes to a file that could not be opened are dropped.
struct ResultsFile {
  std::unique_ptr<std::FILE, FileClose> Stream;  // null when it could not be opened
  int Error = 0;  // errno of the first failed write or close; 0 while all went well
};

// Opens `name` for appending; Stream stays null when it cannot be opened.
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
