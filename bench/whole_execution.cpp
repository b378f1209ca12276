// Times a whole execution with a fixed seed (console into a null stream,
// results file in a temporary folder) for the widest kernels, the AVX2 ones
// when the processor has wider, and the portable ones and, in the same
// process, what it is measured against:
//
// - the floor: as many raw generator steps as the execution took, computed in
//   the widest vector lanes the processor has, every raw value folded into
//   an accumulator and none filtered. No execution can produce the values it
//   consumes in less time.
//   Each kernel set is also measured against the same steps in its own
//   lanes (4 with SSE2, 8 with AVX2): what its registers allow, so that a
//   narrower set's figure does not mix what its code costs with what its
//   width costs.
// - the draws alone: every draw request the execution made, recorded and
//   replayed from its recorded state through the same kernel, with nothing
//   else around it.
// - the serial steps: the same number of steps one after the other, each
//   waiting on the one before. Not a floor: the steps are a linear recurrence
//   and need not be taken in order.
//
// - the 20-input problem with a population of 2000 (ten runs, widest
//   kernels): its processor time per individual x case x gene of its
//   passes, against the defaults'. Its breeding costs per individual and its
//   evaluation per gene, so the larger problem should cost no more per unit.
//
// Each figure is the best of the repetitions, in processor time of the
// thread (the ratios) and in wall time.
//
//   mux11_whole_execution [seed] [repetitions]
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/draw_trace.h"
#include "bench/raw_values.h"
#include "bench/timing.h"
#include "core/generator.h"
#include "core/kernels.h"
#include "core/settings.h"
#include "core/shape.h"
#include "driver/console_program.h"
#include "driver/execution.h"
#include "evaluation/kernel_table.h"
#include "report/results_file.h"

namespace {

using mux11::InstructionSet;
using mux11::bench::Times;

// The ratios are taken in processor time of this thread.
template <typename Work>
auto Timed(Times& best, Work work) {
  return mux11::bench::Timed(best, CLOCK_THREAD_CPUTIME_ID, work);
}

// The larger problem measured beside the defaults.
constexpr int LARGER_POPULATION = 2000;
constexpr int LARGER_RUNS = 10;

// One execution as the program runs it, answering "go on" at the prompt;
// returns the raw steps it took.
template <class S>
std::uint64_t RunExecution(const mux11::Dimensions& size, std::uint32_t seed,
                           const mux11::KernelTable<S>& kernels,
                           const std::filesystem::path& folder) {
  const mux11::MemorySource memory = mux11::SystemMemory();
  const auto state = mux11::NewExperimentState<S>(memory, size, seed, kernels);
  if (!state) {
    std::fputs("out of memory\n", stderr);
    std::exit(1);
  }
  std::istringstream in("y\n");
  std::ostream out(nullptr);  // no buffer: every write is dropped
  mux11::Console console{in, out, out, false};
  mux11::ConsoleProgram program{console, size, (folder / "results.txt").string(), {}};
  program.Results = mux11::OpenResultsFile(program.FileName);
  bool written = mux11::WriteHeader(program.Results, size, {});
  const mux11::ExecutionEnd end = mux11::RunAllRuns(*state, mux11::ObserverOf(program));
  written = written && mux11::CloseResultsFile(program.Results);
  if (end != mux11::ExecutionEnd::Completed || !written) {
    std::fputs("the execution did not complete\n", stderr);
    std::exit(1);
  }
  return state->Whole.Random.Steps;
}

std::uint64_t RunExecution(std::uint32_t seed,
                           const mux11::KernelTable<mux11::DefaultShape>& kernels,
                           const std::filesystem::path& folder) {
  return RunExecution<mux11::DefaultShape>(mux11::DefaultDimensions(), seed, kernels, folder);
}

// The passes through a generation an execution makes (each evaluates the
// population once, but for a pass whose population had no valid individual),
// counted by an observer of its own in an untimed execution.
template <class S>
std::uint64_t CountPasses(const mux11::Dimensions& size, std::uint32_t seed,
                          const mux11::KernelTable<S>& kernels) {
  const mux11::MemorySource memory = mux11::SystemMemory();
  const auto state = mux11::NewExperimentState<S>(memory, size, seed, kernels);
  if (!state) {
    std::fputs("out of memory\n", stderr);
    std::exit(1);
  }
  std::uint64_t passes = 0;
  mux11::ExperimentObserver counter;
  counter.Listener = &passes;
  counter.GenerationStarts = [](void* listener, int) noexcept {
    ++*static_cast<std::uint64_t*>(listener);
  };
  if (mux11::RunAllRuns(*state, counter) != mux11::ExecutionEnd::Completed) {
    std::fputs("the execution did not complete\n", stderr);
    std::exit(1);
  }
  return passes;
}

// The work of the evaluation in an execution's passes: individuals x cases x
// genes, the unit the sizes of the problem are compared in.
double EvaluationWork(const mux11::Dimensions& size, std::uint64_t passes) {
  return static_cast<double>(passes) * size.Population * size.Cases * size.Genes;
}

double PeakResidentMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// The kernels of one line of the table and their times.
struct Measured {
  std::string Name;
  InstructionSet Set;
  mux11::KernelTable<mux11::DefaultShape> Kernels;
  Times Execution;
  Times Draws;     // the trace replayed through Kernels.Draw
  Times OwnLanes;  // the raw steps in the lanes of Set
};

void PrintLine(const std::string& what, const Times& times) {
  std::printf("  %-50s %7.3f s %7.3f s\n", what.c_str(), times.Processor, times.Wall);
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 20261213u;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
  const auto folder =
      std::filesystem::temp_directory_path() / ("mux11-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const InstructionSet widest = mux11::WidestInstructionSet();
  // The widest kernels, the AVX2 ones too when the processor has more (what
  // a processor without AVX-512 runs), and the portable ones.
  std::vector<Measured> lines;
  for (const InstructionSet set : {widest, InstructionSet::Avx2, InstructionSet::Baseline}) {
    if (set == InstructionSet::Avx2 && (widest != InstructionSet::Avx512)) continue;
    std::string name(mux11::NameOf(set));
    if (set == widest) name += ", the widest";
    lines.push_back({name, set, mux11::KernelsFor<mux11::DefaultShape>(set), {}, {}, {}});
  }

  // The executions first, so the peak memory they need is seen before the
  // trace adds its own.
  std::uint64_t steps = 0;
  for (int r = 0; r < repetitions; ++r) {
    for (Measured& line : lines) {
      const std::uint64_t taken =
          Timed(line.Execution, [&] { return RunExecution(seed, line.Kernels, folder); });
      if (steps != 0 && taken != steps) Fail("the kernels took different numbers of steps");
      steps = taken;
    }
  }
  const double executionMemory = PeakResidentMegabytes();

  // The 20-input problem with a population of 2000, widest kernels, over
  // fewer runs: its time per individual x case x gene against the
  // defaults'.
  mux11::Settings larger;
  larger.AddressBits = 4;
  larger.Population = LARGER_POPULATION;
  larger.Runs = LARGER_RUNS;
  const mux11::Dimensions largerSize = mux11::DimensionsOf(larger);
  using Larger = mux11::Shape<4, 4>;
  const mux11::KernelTable<Larger> largerKernels = mux11::KernelsFor<Larger>(widest);
  Times largerExecution;
  for (int r = 0; r < repetitions; ++r) {
    Timed(largerExecution, [&] { return RunExecution(largerSize, seed, largerKernels, folder); });
  }
  const double defaultWork =
      EvaluationWork(mux11::DefaultDimensions(),
                     CountPasses(mux11::DefaultDimensions(), seed, lines.front().Kernels));
  const double largerWork =
      EvaluationWork(largerSize, CountPasses(largerSize, seed, largerKernels));

  // One more execution, untimed, records its draw requests.
  mux11::KernelTable<mux11::DefaultShape> recordingKernels = lines.front().Kernels;
  const mux11::bench::DrawTrace trace =
      mux11::bench::RecordDraws(recordingKernels.Draw, [&](mux11::DrawKernel recording) {
        recordingKernels.Draw = recording;
        if (RunExecution(seed, recordingKernels, folder) != steps) {
          Fail("the recorded execution took other steps");
        }
      });
  std::filesystem::remove_all(folder);

  Times vectorSteps;
  Times serialSteps;
  for (int r = 0; r < repetitions; ++r) {
    const std::uint64_t vectorFold =
        Timed(vectorSteps, [&] { return mux11::bench::VectorRawValues(widest, seed, steps); });
    const std::uint64_t serialFold =
        Timed(serialSteps, [&] { return mux11::bench::SerialRawValues(seed, steps); });
    if (vectorFold != serialFold) Fail("the vector lanes gave other raw values");
    for (Measured& line : lines) {
      if (line.Set != widest) {  // the widest set's own lanes are the floor's
        const std::uint64_t ownFold = Timed(
            line.OwnLanes, [&] { return mux11::bench::VectorRawValues(line.Set, seed, steps); });
        if (ownFold != serialFold) Fail("the narrower lanes gave other raw values");
      }
      const std::uint64_t replayed =
          Timed(line.Draws, [&] { return mux11::bench::ReplayDraws(trace, line.Kernels.Draw); });
      if (replayed != trace.KernelSteps) Fail("the replay drew other steps than the execution");
    }
  }

  for (Measured& line : lines) {
    if (line.Set == widest) line.OwnLanes = vectorSteps;
  }

  std::printf(
      "seed %u, best of %d: %llu raw steps, %zu draw requests of %zu shapes (trace %.1f MB)\n",
      seed, repetitions, static_cast<unsigned long long>(steps), trace.ShapeOf.size(),
      trace.Shapes.size(), static_cast<double>(mux11::bench::TraceBytes(trace)) / 1e6);
  // Sampling draws ahead of need and draws again what it took, so the
  // kernels compute more steps than the generator ends up taking.
  std::printf("  the kernels computed %llu steps, %.1f %% more than were taken\n",
              static_cast<unsigned long long>(trace.KernelSteps),
              100.0 * (static_cast<double>(trace.KernelSteps) / static_cast<double>(steps) - 1.0));
  std::printf("  %-50s %9s %9s\n", "", "processor", "wall");
  for (const Measured& line : lines)
    PrintLine("execution, " + line.Name + " kernels", line.Execution);
  PrintLine("floor: the raw steps in " + std::to_string(mux11::bench::LanesOf(widest)) + " " +
                std::string(mux11::NameOf(widest)) + " lanes",
            vectorSteps);
  for (const Measured& line : lines) {
    if (line.Set == widest) continue;
    PrintLine("the raw steps in " + std::to_string(mux11::bench::LanesOf(line.Set)) + " " +
                  std::string(mux11::NameOf(line.Set)) + " lanes, " + line.Name + "'s own",
              line.OwnLanes);
  }
  for (const Measured& line : lines) PrintLine("draws alone, " + line.Name + " kernel", line.Draws);
  PrintLine("serial steps, one after the other (not a floor)", serialSteps);
  std::printf(
      "  processor time, execution / floor, / the steps in its own lanes, / draws alone:\n");
  for (const Measured& line : lines) {
    std::printf("    %-20s %5.1f  %5.1f  %4.1f\n", line.Name.c_str(),
                line.Execution.Processor / vectorSteps.Processor,
                line.Execution.Processor / line.OwnLanes.Processor,
                line.Execution.Processor / line.Draws.Processor);
  }
  const double defaultPerUnit = lines.front().Execution.Processor / defaultWork;
  const double largerPerUnit = largerExecution.Processor / largerWork;
  std::printf(
      "  20 inputs, population %d, %d runs, %s kernels: %.3f s processor, %.3f s wall;\n"
      "    processor time per individual x case x gene: %.2f ps, the defaults' %.2f ps: %.2f "
      "times\n",
      LARGER_POPULATION, LARGER_RUNS, std::string(mux11::NameOf(widest)).c_str(),
      largerExecution.Processor, largerExecution.Wall, largerPerUnit * 1e12, defaultPerUnit * 1e12,
      largerPerUnit / defaultPerUnit);
  std::printf("  peak resident memory: %.1f MB after the executions, %.1f MB with the trace\n",
              executionMemory, PeakResidentMegabytes());
  return 0;
}
