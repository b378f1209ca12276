// The whole execution: dialogue, results file, runs, success rate, and the
// exit status of each way it can end.
#include "driver/experiment.h"

#include <exception>
#include <new>
#include <ostream>

#include "command_line/exit_status.h"
#include "driver/console_program.h"
#include "driver/execution.h"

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

/*
 * A results file that could not be opened holds nothing of the execution,
 * however it ends. The console said so at the start and at every new
 * population, among 40,000 progress lines; the error stream says it once
 * more at the end, and an execution that ran to the end without its account
 * is no success. An execution stopped early keeps the status of its stop.
 */
int EndWithoutAccount(ConsoleProgram& program, int status) {
  if (program.Results.OpenError == 0) return status;
  ReportUnopenedFile(program.Terminal, program.FileName, program.Results.OpenError);
  return status == EXIT_COMPLETED ? EXIT_WRITE_FAILED : status;
}

/*
 * Standard output carries the progress lines and the prompts, not the
 * account, so a write to it that fails (a full disk, a reader that went
 * away) lets the experiment finish and its results file stay whole; the
 * loss is told at the end. A status that already reports a stop or a
 * failure stays; only a success turns into EXIT_STDOUT_FAILED.
 */
int EndWithConsoleChecked(Console& console, int status) {
  if (FlushConsole(console)) return status;
  ReportStandardOutputFailure(console, console.OutError);
  return status == EXIT_COMPLETED ? EXIT_STDOUT_FAILED : status;
}

// `program` is filled here and read by the caller once this has ended.
template <class S>
int Execute(const ExperimentSettings& settings, ConsoleProgram& program,
            const MemorySource& memory) {
  Console& console = program.Terminal;
  const Dimensions& size = program.Size;
  const ExperimentStateMemory<S> state =
      NewExperimentState<S>(memory, size, settings.Seed, KernelsFor<S>(settings.Kernels));
  if (!state) {
    ReportStateOutOfMemory(console);
    return EXIT_STOPPED;
  }

  if (!AskFileName(console, program.FileName)) {
    console.Err << "\nmux11: the input ended before a results file name was given; "
                   "nothing was run.\n"
                << std::flush;
    return EXIT_USAGE;
  }
  program.Results = OpenResultsFile(program.FileName);
  if (!IsOpen(program.Results)) ReportOpenFailure(console, program.FileName);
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
  const double successRate =
      static_cast<double>(state->Whole.SuccessCount) * size.SuccessRateFactor;
  if (!WriteSuccessRate(program.Results, successRate) || !CloseResultsFile(program.Results)) {
    return EndWithWriteFailure(program);
  }
  return EXIT_COMPLETED;
}

}  // namespace

int RunExperiment(const ExperimentSettings& settings, Console& console,
                  const MemorySource& memory) noexcept {
  int status = EXIT_STOPPED;
  const Dimensions size = DimensionsOf(settings.Experiment);
  ConsoleProgram program{console, size, {}, {}};
  try {
    status = WithShape(size.AddressBits, size.Levels, [&](auto shape) {
      return Execute<decltype(shape)>(settings, program, memory);
    });
  } catch (const std::bad_alloc&) {
    ReportStateOutOfMemory(console);
  } catch (const std::exception& failure) {
    console.Err << "mux11: " << failure.what() << '\n';
  }
  return EndWithConsoleChecked(console, EndWithoutAccount(program, status));
}

}  // namespace mux11
