// Wires the console, the clock and the file system to the experiment.
#include <ctime>
#include <iostream>
#include <memory>

#include "driver/experiment.h"
#include "driver/run_experiment.h"

int main() {
  // The record holds several hundred kilobytes of arrays: too much for the
  // stack, so it lives on the heap for the whole execution.
  auto experiment = std::make_unique<mux11::Experiment>();
  experiment->Width = mux11::WidestVectorWidth();
  // Whole seconds since 1970, truncated to 32 bits.
  const auto seed = static_cast<std::uint32_t>(std::time(nullptr));
  return mux11::RunExperiment(*experiment, seed, std::cin, std::cout, std::cerr);
}
