// Starts the study program as a separate process and collects its exit
// status and what it wrote on standard output and standard error.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mux11::test {

struct StudyProgramResult {
  int Status = -1;  // the exit status, or 128 + the signal that ended it
  std::string Out;
  std::string Err;
};

// Environment changes: a name with a value is set, a name with none removed.
// MUX11_KERNELS is removed unless given, so the tests' own environment cannot
// change what they see.
using StudyEnvironment = std::map<std::string, std::optional<std::string>>;

// Runs MUX11_STUDY_PROGRAM with `arguments`; standard input is empty and no
// terminal, so no progress bar is drawn.
[[nodiscard]] StudyProgramResult RunStudyProgram(const std::vector<std::string>& arguments,
                                                 const StudyEnvironment& environment = {});

}  // namespace mux11::test
