// The whole execution: dialogue, results file, runs, success rate, and the
// exit status of each way it can end.
#include "driver/experiment.h"

#include <exception>
#include <new>
#include <ostream>

#include "driver/execution.h"
#include "driver/exit_status.h"
#include "report/results_file.h"

namespace mux11 {
namespace {

// A failed write ends the execution: the account in the file is incomplete
// and must not look finished.
int EndWithWriteFailure(Execution& ex, Console& console) {
  ReportWriteFailure(console, ex.FileName, ex.Results.Error);
  static_cast<void>(CloseResultsFile(ex.Results));
  return EXIT_WRITE_FAILED;
}

// The early ends: the file is closed with what it holds.
int EndStopped(Execution& ex, Console& console) {
  if (!CloseResultsFile(ex.Results)) ReportWriteFailure(console, ex.FileName, ex.Results.Error);
  return EXIT_STOPPED;
}

int Execute(const ExperimentSettings& settings, Console& console) {
  std::unique_ptr<ExperimentState> state = NewExperimentState(settings.RefuseStateRecords);
  if (!state) {
    ReportStateOutOfMemory(console);
    return EXIT_STOPPED;
  }
  Execution& ex = state->Ex;
  ex.Random = SeededGenerator(settings.Seed, settings.Kernels);
  ex.RefusedBlock = settings.RefusedBlock;

  if (!AskFileName(console, ex.FileName)) {
    console.Err << "\nmux11: the input ended before a results file name was given; "
                   "nothing was run.\n"
                << std::flush;
    return EXIT_USAGE;
  }
  ex.Results = OpenResultsFile(ex.FileName);
  if (!ex.Results.Stream) ReportOpenFailure(console, ex.FileName);
  if (!WriteHeader(ex.Results)) return EndWithWriteFailure(ex, console);

  switch (RunAllRuns(*state, &console)) {
    case ExecutionEnd::Stopped:
    case ExecutionEnd::OutOfMemory:
      return EndStopped(ex, console);
    case ExecutionEnd::WriteFailed:
      return EndWithWriteFailure(ex, console);
    case ExecutionEnd::Completed:
      break;
  }
  if (!WriteSuccessRate(ex.Results, static_cast<double>(ex.SuccessCount) * SUCCESS_RATE_FACTOR) ||
      !CloseResultsFile(ex.Results)) {
    return EndWithWriteFailure(ex, console);
  }
  return EXIT_COMPLETED;
}

}  // namespace

int RunExperiment(const ExperimentSettings& settings, Console& console) noexcept {
  int status = EXIT_STOPPED;
  try {
    status = Execute(settings, console);
  } catch (const std::bad_alloc&) {
    ReportStateOutOfMemory(console);
  } catch (const std::exception& failure) {
    console.Err << "mux11: " << failure.what() << '\n';
  }
  console.Out.flush();
  return status;
}

}  // namespace mux11
