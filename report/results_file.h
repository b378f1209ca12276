// Everything written to the results file (ISO-8859-1, opened for
// appending). Every line is flushed as written and every write is checked:
// a write that fails is reported by a false result, its reason kept in
// ResultsFile::Error. Writes to a file that could not be opened are dropped
// and count as done.
#pragma once

#include <string>

#include "core/records.h"

namespace mux11 {

// Opens `name` for appending; Stream stays null when it cannot be opened.
[[nodiscard]] ResultsFile OpenResultsFile(const std::string& name) noexcept;

// Opens `name` for appending and closes it again, writing nothing.
[[nodiscard]] bool CanOpenForAppending(const std::string& name) noexcept;

[[nodiscard]] bool WriteHeader(ResultsFile& file) noexcept;
[[nodiscard]] bool WriteExclusion(ResultsFile& file) noexcept;
[[nodiscard]] bool WriteSuccessRate(ResultsFile& file, double successRate) noexcept;

// The generation's fitness cases and the solution's 27 symbols: 175 lines.
[[nodiscard]] bool WriteFirstSolution(ResultsFile& file, const FitnessCases& cases,
                                      const ChromosomeSymbols& solution) noexcept;

// Closes the file; false when the close reports a failed write.
[[nodiscard]] bool CloseResultsFile(ResultsFile& file) noexcept;

}  // namespace mux11
