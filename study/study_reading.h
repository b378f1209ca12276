// Reading a study back from its folder, and checking that every file is
// exactly what a study with these contents writes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "study/study.h"

namespace mux11 {

// The study held by executions.csv, runs.csv and generations.csv in
// `folder`. Empty, with `error` set, when a file is missing, cannot be read,
// or is not exactly what a study with these contents writes.
[[nodiscard]] std::optional<Study> ReadStudy(const std::filesystem::path& folder,
                                             std::string& error);

}  // namespace mux11
