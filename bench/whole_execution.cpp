// Times a whole execution with a fixed seed (console into a null stream,
// results file in a temporary folder) for the widest and for the portable
// kernels and, in the same process, what it is measured against:
//
// - the floor: as many raw generator steps as the execution took, computed in
//   the widest vector lanes the processor has, every raw value folded into
//   an accumulator and none filtered. No execution can produce the values it
//   consumes in less time.
// - the draws alone: every draw request the execution made, recorded and
//   replayed from its recorded state through the same kernel, with nothing
//   else around it.
// - the serial steps: the same number of steps one after the other, each
//   waiting on the one before. Not a floor: the steps are a linear recurrence
//   and need not be taken in order.
//
//   mux11_whole_execution [seed] [repetitions]
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>

#include "bench/draw_trace.h"
#include "bench/raw_values.h"
#include "core/generator.h"
#include "core/kernels.h"
#include "driver/console_program.h"
#include "driver/execution.h"
#include "evaluation/kernel_table.h"
#include "report/results_file.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// Seconds `work` takes, and what it returned.
template <typename Work>
double TimeOf(Work work, std::uint64_t& result) {
  const auto start = Clock::now();
  result = work();
  return Seconds(Clock::now() - start);
}

// One execution as the program runs it, answering "go on" at the prompt;
// returns the raw steps it took.
std::uint64_t RunExecution(std::uint32_t seed, const mux11::KernelTable& kernels,
                           const std::filesystem::path& folder) {
  const mux11::MemorySource memory = mux11::SystemMemory();
  const auto state = mux11::NewExperimentState(memory, seed, kernels);
  if (!state) {
    std::fputs("out of memory\n", stderr);
    std::exit(1);
  }
  std::istringstream in("y\n");
  std::ostream out(nullptr);  // no buffer: every write is dropped
  mux11::Console console{in, out, out, false};
  mux11::ConsoleProgram program{console, (folder / "results.txt").string(), {}};
  program.Results = mux11::OpenResultsFile(program.FileName);
  bool written = mux11::WriteHeader(program.Results);
  const mux11::ExecutionEnd end = mux11::RunAllRuns(*state, mux11::ObserverOf(program));
  written = written && mux11::CloseResultsFile(program.Results);
  if (end != mux11::ExecutionEnd::Completed || !written) {
    std::fputs("the execution did not complete\n", stderr);
    std::exit(1);
  }
  return state->Whole.Random.Steps;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  using mux11::InstructionSet;
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 20261213u;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const auto folder =
      std::filesystem::temp_directory_path() / ("mux11-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const InstructionSet widest = mux11::WidestInstructionSet();
  const std::string widestName(mux11::NameOf(widest));
  const mux11::KernelTable widestKernels = mux11::KernelsFor(widest);
  const mux11::KernelTable portableKernels = mux11::KernelsFor(InstructionSet::Baseline);

  // The executions first, so the peak memory they need is seen before the
  // trace adds its own.
  double executionWidest = 1e300;
  double executionPortable = 1e300;
  std::uint64_t steps = 0;
  for (int r = 0; r < repetitions; ++r) {
    std::uint64_t widestSteps = 0;
    std::uint64_t portableSteps = 0;
    executionWidest =
        std::min(executionWidest,
                 TimeOf([&] { return RunExecution(seed, widestKernels, folder); }, widestSteps));
    executionPortable = std::min(
        executionPortable,
        TimeOf([&] { return RunExecution(seed, portableKernels, folder); }, portableSteps));
    if (widestSteps != portableSteps) Fail("the kernels took different numbers of steps");
    steps = widestSteps;
  }
  const double executionMemory = PeakResidentMegabytes();

  // One more execution, untimed, records its draw requests.
  mux11::KernelTable recordingKernels = widestKernels;
  const mux11::bench::DrawTrace trace =
      mux11::bench::RecordDraws(widestKernels.Draw, [&](mux11::DrawKernel recording) {
        recordingKernels.Draw = recording;
        if (RunExecution(seed, recordingKernels, folder) != steps) {
          Fail("the recorded execution took other steps");
        }
      });

  double vectorSteps = 1e300;
  double serialSteps = 1e300;
  double drawsWidest = 1e300;
  double drawsPortable = 1e300;
  for (int r = 0; r < repetitions; ++r) {
    std::uint64_t vectorFold = 0;
    std::uint64_t serialFold = 0;
    vectorSteps = std::min(
        vectorSteps,
        TimeOf([&] { return mux11::bench::VectorRawValues(widest, seed, steps); }, vectorFold));
    serialSteps =
        std::min(serialSteps,
                 TimeOf([&] { return mux11::bench::SerialRawValues(seed, steps); }, serialFold));
    if (vectorFold != serialFold) Fail("the vector lanes gave other raw values");
    std::uint64_t widestReplay = 0;
    std::uint64_t portableReplay = 0;
    drawsWidest = std::min(
        drawsWidest,
        TimeOf([&] { return mux11::bench::ReplayDraws(trace, widestKernels.Draw); }, widestReplay));
    drawsPortable =
        std::min(drawsPortable,
                 TimeOf([&] { return mux11::bench::ReplayDraws(trace, portableKernels.Draw); },
                        portableReplay));
    if (widestReplay != trace.KernelSteps || portableReplay != trace.KernelSteps) {
      Fail("the replay drew other steps than the execution");
    }
  }
  std::filesystem::remove_all(folder);

  std::printf(
      "seed %u, best of %d: %llu raw steps, %zu draw requests of %zu shapes (trace %.1f MB)\n",
      seed, repetitions, static_cast<unsigned long long>(steps), trace.ShapeOf.size(),
      trace.Shapes.size(), static_cast<double>(mux11::bench::TraceBytes(trace)) / 1e6);
  const auto line = [](const std::string& what, double seconds) {
    std::printf("  %-48s %7.3f s\n", what.c_str(), seconds);
  };
  line("execution, widest kernels (" + widestName + " draws)", executionWidest);
  line("execution, portable kernels", executionPortable);
  line("floor: the raw steps in " + std::to_string(mux11::bench::LanesOf(widest)) + " " +
           widestName + " lanes",
       vectorSteps);
  line("draws alone, replayed with the " + widestName + " kernel", drawsWidest);
  line("draws alone, replayed with the portable kernel", drawsPortable);
  line("serial steps, one after the other (not a floor)", serialSteps);
  std::printf("  widest:   execution / floor %5.1f, execution / draws %4.1f\n",
              executionWidest / vectorSteps, executionWidest / drawsWidest);
  std::printf("  portable: execution / floor %5.1f, execution / draws %4.1f\n",
              executionPortable / vectorSteps, executionPortable / drawsPortable);
  std::printf("  peak resident memory: %.1f MB after the executions, %.1f MB with the trace\n",
              executionMemory, PeakResidentMegabytes());
  return 0;
}
