// An execution for a study: no console, no results file, every answer "go on".
#include "driver/unattended.h"

#include "driver/execution.h"

namespace mux11 {
namespace {

struct RecordCopies {
  std::span<RunRecord, NUM_RUNS> Records;
};

void Ignore(void*) noexcept {}
void IgnoreIndex(void*, int) noexcept {}
void IgnoreBlock(void*, HeapBlock) noexcept {}
Course GoOnPerfect(void*, const FitnessCases&, const Chromosome&) noexcept {
  return Course::GoOn;
}
Course CopyRecord(void* listener, const RunFacts& facts) noexcept {
  static_cast<RecordCopies*>(listener)->Records[facts.RunIndex] = facts.Record;
  return Course::GoOn;
}

}  // namespace

std::optional<int> RunUnattended(std::uint32_t seed, InstructionSet kernels,
                                 std::span<RunRecord, NUM_RUNS> records) noexcept {
  const MemorySource memory = SystemMemory();
  const ExperimentStateMemory state = NewExperimentState(memory, seed, KernelsFor(kernels));
  if (!state) return std::nullopt;
  RecordCopies copies{records};
  const ExperimentObserver observer{&copies,     IgnoreIndex, Ignore,    IgnoreIndex,
                                    GoOnPerfect, IgnoreBlock, CopyRecord};
  if (RunAllRuns(*state, observer) != ExecutionEnd::Completed) return std::nullopt;
  return state->Whole.SuccessCount;
}

}  // namespace mux11
