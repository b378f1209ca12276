// Merging finished studies of disjoint seeds into the study of all their
// seeds, with the same files, byte for byte, as one study over them.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "study/folder/study_folder.h"
#include "study/totals/study.h"

namespace mux11 {

// Reads every folder of `folders` back as a finished study, refuses a seed
// in two of them, and writes the merged study into `out`, a new or empty
// folder, finished. The rows stream through in seed order, so the memory a
// merge takes does not grow with the seeds. The merged totals, for the
// figure; empty, with `problem` and `error` set, when a folder is refused or
// a file cannot be written.
[[nodiscard]] std::optional<StudyState> MergeStudyFolders(std::span<const std::string> folders,
                                                          const std::filesystem::path& out,
                                                          FolderProblem& problem,
                                                          std::string& error);

}  // namespace mux11
