// Times a whole execution with a fixed seed (console into a null stream,
// results file in a temporary folder) for the widest and for the portable
// kernels and, in the same process, the floor: as many bare serial
// generator steps as the execution took.
//
//   mux11_whole_execution [seed] [repetitions]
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

#include "core/generator.h"
#include "core/kernels.h"
#include "driver/console_program.h"
#include "driver/execution.h"
#include "evaluation/kernel_table.h"
#include "report/results_file.h"

namespace {

double Seconds(std::chrono::steady_clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// state = state * 214013 + 2531011, one dependent step after another; the
// empty asm keeps the compiler from folding several steps into one.
std::uint32_t BareSteps(std::uint32_t state, std::uint64_t steps) {
  for (std::uint64_t k = 0; k < steps; ++k) {
    state = state * mux11::GENERATOR_MULTIPLIER + mux11::GENERATOR_INCREMENT;
    asm volatile("" : "+r"(state));
  }
  return state;
}

struct Timing {
  double Execution;
  std::uint64_t Steps;
};

// One execution as the program runs it, answering "go on" at the prompt.
Timing TimeExecution(std::uint32_t seed, mux11::InstructionSet kernels,
                     const std::filesystem::path& folder) {
  const mux11::MemorySource memory = mux11::SystemMemory();
  const mux11::Dimensions size = mux11::DefaultDimensions();
  const auto state = mux11::NewExperimentState<mux11::DefaultShape>(
      memory, size, seed, mux11::KernelsFor<mux11::DefaultShape>(kernels));
  if (!state) {
    std::fputs("out of memory\n", stderr);
    std::exit(1);
  }
  std::istringstream in("y\n");
  std::ostream out(nullptr);  // no buffer: every write is dropped
  mux11::Console console{in, out, out, false};
  mux11::ConsoleProgram program{console, size, (folder / "results.txt").string(), {}};
  const auto start = std::chrono::steady_clock::now();
  program.Results = mux11::OpenResultsFile(program.FileName);
  bool written = mux11::WriteHeader(program.Results, size, {});
  const mux11::ExecutionEnd end = mux11::RunAllRuns(*state, mux11::ObserverOf(program));
  written = written && mux11::CloseResultsFile(program.Results);
  const auto finish = std::chrono::steady_clock::now();
  if (end != mux11::ExecutionEnd::Completed || !written) {
    std::fputs("the execution did not complete\n", stderr);
  }
  return {Seconds(finish - start), state->Whole.Random.Steps};
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 20261213u;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  const auto folder =
      std::filesystem::temp_directory_path() / ("mux11-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  std::printf("seed %u, best of %d\n", seed, repetitions);
  for (const mux11::InstructionSet kernels :
       {mux11::WidestInstructionSet(), mux11::InstructionSet::Baseline}) {
    double bestExecution = 1e300;
    double bestFloor = 1e300;
    std::uint64_t steps = 0;
    for (int r = 0; r < repetitions; ++r) {
      const Timing timing = TimeExecution(seed, kernels, folder);
      steps = timing.Steps;
      const auto floorStart = std::chrono::steady_clock::now();
      const std::uint32_t sink = BareSteps(seed, steps);
      const auto floorEnd = std::chrono::steady_clock::now();
      if (sink == 0xFFFFFFFFu) std::puts("");
      bestExecution = std::min(bestExecution, timing.Execution);
      bestFloor = std::min(bestFloor, Seconds(floorEnd - floorStart));
    }
    std::printf("%-8s kernels: %llu raw steps, execution %.3f s, floor %.3f s, ratio %.2f\n",
                std::string(mux11::NameOf(kernels)).c_str(), static_cast<unsigned long long>(steps),
                bestExecution, bestFloor, bestExecution / bestFloor);
  }
  std::filesystem::remove_all(folder);
  return 0;
}
