// The whole execution: dialogue, results file, runs, success rate, and the
// exit status of each way it can end.
#include "driver/experiment.h"

#include <exception>
#include <new>
#include <ostream>

#include "driver/console_program.h"
#include "driver/execution.h"
#include "driver/exit_status.h"

namespace mux11 {
namespace {

// A failed write ends the execution: the account in the file is incomplete
// and must not look finished.
int EndWithWriteFailure(ConsoleProgram& program) {
  ReportWriteFailure(program.Terminal, program.FileName, program.Results.Error);
  static_cast<void>(CloseResultsFile(program.Results));
  return EXIT_WRITE_FAILED;
}

// The early ends: the file is closed with what it holds.
int EndStopped(ConsoleProgram& program) {
  if (!CloseResultsFile(program.Results)) {
    ReportWriteFailure(program.Terminal, program.FileName, program.Results.Error);
  }
  return EXIT_STOPPED;
}

template <class S>
int Execute(const ExperimentSettings& settings, const Dimensions& size, Console& console,
            const MemorySource& memory) {
  const ExperimentStateMemory<S> state =
      NewExperimentState<S>(memory, size, settings.Seed, KernelsFor<S>(settings.Kernels));
  if (!state) {
    ReportStateOutOfMemory(console);
    return EXIT_STOPPED;
  }

  ConsoleProgram program{console, size, {}, {}};
  if (!AskFileName(console, program.FileName)) {
    console.Err << "\nmux11: the input ended before a results file name was given; "
                   "nothing was run.\n"
                << std::flush;
    return EXIT_USAGE;
  }
  program.Results = OpenResultsFile(program.FileName);
  if (!program.Results.Stream) ReportOpenFailure(console, program.FileName);
  if (!WriteHeader(program.Results, size, FurtherSettingLines(settings.Experiment, size))) {
    return EndWithWriteFailure(program);
  }

  switch (RunAllRuns(*state, ObserverOf(program))) {
    case ExecutionEnd::Stopped:
      if (program.WriteFailed) return EndWithWriteFailure(program);
      return EndStopped(program);
    case ExecutionEnd::OutOfMemory:
      return EndStopped(program);
    case ExecutionEnd::Completed:
      break;
  }
  const double successRate = static_cast<double>(state->Whole.SuccessCount) * size.SuccessRateFactor;
  if (!WriteSuccessRate(program.Results, successRate) || !CloseResultsFile(program.Results)) {
    return EndWithWriteFailure(program);
  }
  return EXIT_COMPLETED;
}

}  // namespace

int RunExperiment(const ExperimentSettings& settings, Console& console,
                  const MemorySource& memory) noexcept {
  int status = EXIT_STOPPED;
  try {
    const Dimensions size = DimensionsOf(settings.Experiment);
    status = WithShape(size.AddressBits, size.Levels, [&](auto shape) {
      return Execute<decltype(shape)>(settings, size, console, memory);
    });
  } catch (const std::bad_alloc&) {
    ReportStateOutOfMemory(console);
  } catch (const std::exception& failure) {
    console.Err << "mux11: " << failure.what() << '\n';
  }
  console.Out.flush();
  return status;
}

}  // namespace mux11
