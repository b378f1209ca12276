// A whole execution as the program runs it: seeding, the file-name dialogue,
// the results file, 100 runs and the success rate. The console, the clock
// and the options are handed in, so an execution can run with a fixed seed
// and in-memory console streams.
#pragma once

#include <cstdint>
#include <optional>

#include "core/heap_blocks.h"
#include "core/kernels.h"
#include "report/console.h"

namespace mux11 {

struct ExperimentSettings {
  std::uint32_t Seed = 0;
  InstructionSet Kernels = InstructionSet::Baseline;
  std::optional<HeapBlock> RefusedBlock;  // tests only: requests for this block fail
  bool RefuseStateRecords = false;        // tests only: the state cannot be allocated
};

// Runs the whole execution and returns the exit status. Never throws: memory
// that runs out is reported on console.Err with status EXIT_STOPPED.
[[nodiscard]] int RunExperiment(const ExperimentSettings& settings, Console& console) noexcept;

}  // namespace mux11
