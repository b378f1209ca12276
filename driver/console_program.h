// The console program as an observer of the experiment: progress lines, the
// results file and its report of the first perfect individual, the continue
// prompt, and the messages of a refused block or a failed write.
#pragma once

#include <string>

#include "driver/observer.h"
#include "report/console.h"
#include "report/results_file.h"

namespace mux11 {

struct ConsoleProgram {
  Console& Terminal;
  const Dimensions& Size;
  std::string FileName;  // as typed; a long name is kept whole
  ResultsFile Results;
  bool WriteFailed = false;  // a write to the results file failed; its reason is in Results
};

// The observer that reports to `program`, which must outlive the execution.
[[nodiscard]] ExperimentObserver ObserverOf(ConsoleProgram& program) noexcept;

}  // namespace mux11
