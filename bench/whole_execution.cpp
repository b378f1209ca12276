// Times a whole execution with a fixed seed (console into a null stream,
// results file in a temporary folder) and, in the same process, the floor:
// as many bare serial generator steps as the execution consumed.
//
//   mux11_whole_execution [seed] [repetitions]
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>

#include "driver/experiment.h"
#include "driver/run_experiment.h"
#include "genome/random_number.h"

namespace {

class NullBuffer : public std::streambuf {
 protected:
  int overflow(int c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

// state = state * 214013 + 2531011, one dependent step after another; the
// empty asm keeps the compiler from folding several steps into one.
std::uint32_t BareSteps(std::uint32_t state, std::uint64_t steps) {
  for (std::uint64_t k = 0; k < steps; ++k) {
    state = state * 214013u + 2531011u;
    asm volatile("" : "+r"(state));
  }
  return state;
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint32_t seed =
      argc > 1 ? static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10)) : 20261213u;
  const int repetitions = argc > 2 ? std::atoi(argv[2]) : 3;
  const auto folder =
      std::filesystem::temp_directory_path() / ("mux11-bench-" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);

  double bestExecution = 1e300;
  double bestFloor = 1e300;
  std::uint64_t steps = 0;
  long generations = 0;
  for (int r = 0; r < repetitions; ++r) {
    auto ex = std::make_unique<mux11::Experiment>();
    ex->Width = mux11::WidestVectorWidth();
    std::istringstream in((folder / "results.txt").string() + "\ny\n");
    NullBuffer nullBuffer;
    std::ostream out(&nullBuffer);
    // Generations passed through = the console's generation lines.
    const std::uint64_t before = mux11::RandomNumber::StepsTaken();
    const auto start = std::chrono::steady_clock::now();
    const int status = mux11::RunExperiment(*ex, seed, in, out, out);
    const auto end = std::chrono::steady_clock::now();
    steps = mux11::RandomNumber::StepsTaken() - before;
    generations = ex->GenerationsPassed;
    if (status != 0) std::fprintf(stderr, "execution ended with status %d\n", status);

    const auto floorStart = std::chrono::steady_clock::now();
    const std::uint32_t sink = BareSteps(seed, steps);
    const auto floorEnd = std::chrono::steady_clock::now();
    if (sink == 0xFFFFFFFFu) std::puts("");

    bestExecution = std::min(bestExecution, Seconds(end - start));
    bestFloor = std::min(bestFloor, Seconds(floorEnd - floorStart));
  }
  std::filesystem::remove_all(folder);

  std::printf("seed %u, %d repetitions (best of each)\n", seed, repetitions);
  std::printf("generations passed through: %ld\n", generations);
  std::printf("raw generator steps:        %llu\n", static_cast<unsigned long long>(steps));
  std::printf("execution:                  %.3f s\n", bestExecution);
  std::printf("floor (bare steps):         %.3f s\n", bestFloor);
  std::printf("ratio execution / floor:    %.2f\n", bestExecution / bestFloor);
  return 0;
}
