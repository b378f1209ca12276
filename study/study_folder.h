// Writing a study's folder: a new or empty folder, then every file.
#pragma once

#include <filesystem>
#include <string>

#include "study/study.h"

namespace mux11 {

// Makes `folder` if it does not exist. False, with `error` set, when it
// exists and is no folder or holds anything: two studies never share one.
[[nodiscard]] bool PrepareEmptyFolder(const std::filesystem::path& folder, std::string& error);

// Writes every file of the study into `folder`, the figure last. No file is
// ever overwritten: a file that appeared meanwhile stops the writing with
// `error` set.
[[nodiscard]] bool WriteStudy(const std::filesystem::path& folder, const Study& study,
                              std::string& error);

}  // namespace mux11
