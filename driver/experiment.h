// A whole execution as the program runs it: seeding, the file-name dialogue,
// the results file, the runs and the success rate. The console, the clock,
// the memory and the options are handed in, so an execution can run with a
// fixed seed, in-memory console streams and a memory source of a test's.
#pragma once

#include <cstdint>

#include "core/heap_blocks.h"
#include "core/kernels.h"
#include "core/settings.h"
#include "report/console.h"

namespace mux11 {

struct ExperimentSettings {
  std::uint32_t Seed = 0;
  InstructionSet Kernels = InstructionSet::Baseline;
  Settings Experiment;  // already checked
};

// Runs the whole execution and returns the exit status. Never throws: memory
// that runs out is reported on console.Err with status EXIT_STOPPED.
[[nodiscard]] int RunExperiment(const ExperimentSettings& settings, Console& console,
                                const MemorySource& memory) noexcept;

}  // namespace mux11
