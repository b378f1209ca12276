// The study program: wires the options, the environment, the signals, the
// clock, the terminal and the worker threads to the study library.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <new>
#include <string>
#include <thread>

#include "command_line/command_line.h"
#include "command_line/exit_status.h"
#include "study/folder/figure.h"
#include "study/folder/merge.h"
#include "study/folder/study_folder.h"
#include "study/program/given_settings.h"
#include "study/program/options.h"
#include "study/program/progress.h"
#include "study/run/study_run.h"
#include "study/sweep/sweep_compare.h"
#include "study/sweep/sweep_folder.h"
#include "study/sweep/sweep_run.h"
#include "study/totals/one_execution.h"

namespace {

constexpr std::string_view PROGRAM = "mux11-study";

// Set by the first SIGINT or SIGTERM to its number; the program's one
// mutable global, since a signal handler can reach nothing else.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch this");

// The first signal asks for a stop once the running executions are
// committed; a second one stops at once. The folder is valid either way:
// every checkpoint is committed by a rename.
extern "C" void OnStopSignal(int signal) {
  if (stopSignal.exchange(signal) == 0) return;
  constexpr char MESSAGE[] =
      "\nmux11-study: stopped at once; the folder keeps its last checkpoint\n";
  static_cast<void>(write(STDERR_FILENO, MESSAGE, sizeof MESSAGE - 1));
  _exit(mux11::EXIT_SIGNALLED + signal);
}

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int Failure(const std::string& message) {
  std::cerr << PROGRAM << ": " << message << "\n" << std::flush;
  return mux11::EXIT_STOPPED;
}

int Refusal(mux11::FolderProblem problem, const std::string& message) {
  // A folder that cannot be made or written is the system's doing, not the
  // command line's: no hint to read the help.
  if (problem == mux11::FolderProblem::Failed) return Failure(message);
  // Run again on its finished folder, a command has its work done already.
  if (problem == mux11::FolderProblem::Finished) {
    std::cerr << PROGRAM << ": " << message << "\n" << std::flush;
    return mux11::EXIT_COMPLETED;
  }
  return mux11::ReportUsageError(PROGRAM, message);
}

int DrawTheFigure(const std::filesystem::path& folder, const mux11::StudyState& state) {
  std::string error;
  if (mux11::DrawFigure(folder, state.Done, state.Size, error)) {
    return mux11::EXIT_COMPLETED;
  }
  return Failure(error +
                 "; the study is finished and its CSV files and summary are written, "
                 "and `gnuplot effort.gp` in the folder draws the figure");
}

// Says how a run that did not finish ended: `kept` tells what is written
// and the command that continues it.
int Unfinished(mux11::RunEnd end, const std::string& error, const std::string& kept) {
  if (end == mux11::RunEnd::Stopped) {
    const int signal = stopSignal.load();
    std::cerr << PROGRAM << ": stopped by " << (signal == SIGTERM ? "SIGTERM" : "SIGINT") << ": "
              << kept << "\n"
              << std::flush;
    return mux11::EXIT_SIGNALLED + signal;
  }
  return Failure(error + "\n" + std::string(PROGRAM) + ": " + kept);
}

std::string Kept(std::int64_t done, std::int64_t total, const std::string& folder) {
  return std::to_string(done) + " of " + std::to_string(total) +
         " executions are done and written in " + folder +
         "; continue with: " + mux11::ResumeCommand(folder);
}

// Runs what remains of the study in `folder` and says how it ended.
int RunStudy(mux11::StudyFolder& folder, const std::string& name,
             const mux11::RunSettings& settings, mux11::InstructionSet kernels) {
  mux11::ProgressDisplay display =
      mux11::StartDisplay(mux11::SeedCount(folder.State.Seeds), folder.State.Done.Executions);
  const auto progress = [&display](std::int64_t done) {
    mux11::ShowProgress(display, done, stopSignal.load() != 0);
  };
  const mux11::Settings experiment = folder.State.Experiment;
  const mux11::Dimensions size = folder.State.Size;
  const mux11::ExecuteSeed execute = [experiment, size, kernels](std::uint32_t seed) {
    return mux11::RunOneExecution(experiment, size, seed, kernels);
  };
  std::string error;
  const mux11::RunEnd end =
      mux11::RunRemainingSeeds(folder, settings, stopSignal, execute, progress, error);
  const std::int64_t done = folder.CommittedExecutions;
  mux11::ShowLastProgress(display, done);
  if (end == mux11::RunEnd::Finished) {
    std::cerr << std::flush;
    return DrawTheFigure(name, folder.State);
  }
  return Unfinished(end, error, Kept(done, display.Total, name));
}

// Runs the executions left of every point not finished on the same jobs, the
// next point's beginning while the last of the one before still run (a point
// already finished is left as it is), then writes the sweep's own files.
int RunSweep(const mux11::SweepFolder& sweep, const std::string& name,
             const mux11::RunSettings& settings, mux11::InstructionSet kernels) {
  mux11::FolderProblem problem = mux11::FolderProblem::Refused;
  std::string error;
  auto run = mux11::StartSweepRun(sweep, problem, error);
  if (!run) return Refusal(problem, error);
  if (!run->Points.empty()) {
    mux11::ProgressDisplay display = mux11::StartDisplay(run->Total, run->DoneBefore);
    mux11::SweepListener listener;
    listener.PointOpened = [&](std::size_t point) {
      mux11::ShowLine(display, std::string(PROGRAM) + ": point " + std::to_string(point + 1) +
                                   " of " + std::to_string(sweep.Points.size()) + ": " +
                                   sweep.Points[point].Folder + "\n");
    };
    listener.Progress = [&display](std::int64_t done) {
      mux11::ShowProgress(display, done, stopSignal.load() != 0);
    };
    const mux11::ExecuteSettings execute = [kernels](const mux11::SweepPoint& point,
                                                     std::uint32_t seed) {
      return mux11::RunOneExecution(point.Experiment, point.Size, seed, kernels);
    };
    const mux11::RunEnd end =
        mux11::RunSweepTasks(sweep, *run, settings, stopSignal, execute, listener, error);
    const std::int64_t done = mux11::ExecutionsWritten(*run);
    mux11::ShowLastProgress(display, done);
    if (end != mux11::RunEnd::Finished) {
      return Unfinished(end, error, Kept(done, display.Total, name));
    }
  }
  const auto results = mux11::WriteSweepFiles(sweep, error);
  if (!results) {
    return Failure(error + "\n" + std::string(PROGRAM) +
                   ": every point is finished; write the sweep's files again with: " +
                   mux11::ResumeCommand(name));
  }
  if (!mux11::DrawSweepFigure(sweep, *results, error)) {
    return Failure(error +
                   "; the sweep is finished and sweep.csv and summary.txt are written, and "
                   "`gnuplot sweep.gp` and `gnuplot curves.gp` in the folder draw the figures");
  }
  return mux11::EXIT_COMPLETED;
}

// Two finished studies side by side, on standard output.
int Compare(const mux11::StudyInvocation& invocation) {
  std::string error;
  const auto comparison =
      mux11::CompareStudies(invocation.CompareFolders[0], invocation.CompareFolders[1], error);
  if (!comparison) return mux11::ReportUsageError(PROGRAM, error);
  std::cout << mux11::ComparisonText(*comparison) << std::flush;
  if (!std::cout) return Failure("cannot write the comparison to standard output");
  return mux11::EXIT_COMPLETED;
}

mux11::RunSettings RunSettingsOf(const mux11::StudyInvocation& invocation) {
  const unsigned cores = std::thread::hardware_concurrency();
  mux11::RunSettings settings;
  settings.Jobs = invocation.Jobs > 0 ? invocation.Jobs : cores == 0 ? 1 : static_cast<int>(cores);
  settings.CheckpointInterval = std::chrono::seconds(invocation.CheckpointSeconds);
  return settings;
}

int Main(int argc, char** argv) {
  const mux11::StudyInvocation invocation = mux11::ParseStudyCommandLine(argc, argv);
  if (invocation.What != mux11::Request::Run) {
    return mux11::AnswerRequest(PROGRAM, {invocation.What, invocation.Text});
  }
  const auto kernels = mux11::KernelsOrUsageError(PROGRAM);
  if (!kernels) return mux11::EXIT_USAGE;

  if (const std::string refusal = mux11::GivenSettingsRefusal(invocation); !refusal.empty()) {
    return mux11::ReportUsageError(PROGRAM, refusal);
  }
  std::string error;
  mux11::FolderProblem problem = mux11::FolderProblem::Refused;
  if (invocation.Task == mux11::StudyTask::Compare) return Compare(invocation);
  if (invocation.Task == mux11::StudyTask::Merge) {
    const auto merged =
        mux11::MergeStudyFolders(invocation.MergeFolders, invocation.Folder, problem, error);
    if (!merged) return Refusal(problem, error);
    return DrawTheFigure(invocation.Folder, *merged);
  }

  // Caught before the folder is made or taken up: from then on a signal
  // leaves it committed.
  CatchStopSignals();
  const bool resumeSweep =
      invocation.Task == mux11::StudyTask::Resume && mux11::HoldsSweep(invocation.Folder);
  if (invocation.Task == mux11::StudyTask::Sweep || resumeSweep) {
    const mux11::SweepPlan plan{invocation.Sweep, invocation.Seeds,
                                mux11::NormalizedSettings(invocation.Experiment)};
    const auto sweep = resumeSweep
                           ? mux11::ResumeSweepFolder(invocation.Folder, problem, error)
                           : mux11::CreateSweepFolder(invocation.Folder, plan, problem, error);
    if (!sweep) return Refusal(problem, error);
    return RunSweep(*sweep, invocation.Folder, RunSettingsOf(invocation), *kernels);
  }
  auto folder =
      invocation.Task == mux11::StudyTask::Resume
          ? mux11::ResumeStudyFolder(invocation.Folder, problem, error)
          : mux11::CreateStudyFolder(invocation.Folder, {invocation.Seeds}, invocation.Experiment,
                                     mux11::StudyStatus::Running, problem, error);
  if (!folder) return Refusal(problem, error);
  return RunStudy(*folder, invocation.Folder, RunSettingsOf(invocation), *kernels);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Main(argc, argv);
  } catch (const std::bad_alloc&) {
    std::fputs("mux11-study: out of memory\n", stderr);
    return mux11::EXIT_STOPPED;
  } catch (const std::filesystem::filesystem_error& error) {
    std::fprintf(stderr, "mux11-study: %s\n", error.what());
    return mux11::EXIT_STOPPED;
  }
}
