// One execution run unattended, the study listening to the ends of its runs.
#include "study/totals/one_execution.h"

#include <new>
#include <utility>

#include "driver/unattended.h"
#include "evaluation/multiplexer.h"
#include "genome/alphabet.h"

namespace mux11 {

void AddRun(const RunFacts& facts, int addressBits, ExecutionResult& result) {
  RunOutcome& run = result.Outcome.Runs[facts.RunIndex];
  run.FirstSuccessGeneration = facts.FirstSuccessGeneration;
  if (run.FirstSuccessGeneration != NO_SUCCESS) {
    run.Chromosome = SymbolsOf(facts.FirstSuccessChromosome, addressBits);
    run.TrueMultiplexer = ComputesMultiplexer(facts.FirstSuccessChromosome, addressBits);
  }
  for (std::size_t g = 0; g < facts.BestFitness.size(); ++g) {
    GenerationTotals& totals = result.Generations[g];
    ++totals.Runs;
    totals.BestFitnessSum += facts.BestFitness[g];
    totals.FitnessSum += facts.FitnessSum[g];
  }
}

namespace {

Course CollectRun(void* listener, const RunFacts& facts) noexcept {
  auto& collector = *static_cast<ExecutionCollector*>(listener);
  // A run's outcome is a few dozen bytes; memory refused for it ends the
  // execution, which the study reports as memory that ran out.
  try {
    AddRun(facts, collector.AddressBits, collector.Result);
  } catch (const std::bad_alloc&) {
    return Course::Stop;
  }
  return Course::GoOn;
}

}  // namespace

ExperimentObserver ObserverOf(ExecutionCollector& collector) noexcept {
  return ExperimentObserver{.Listener = &collector, .RunEnds = CollectRun};
}

std::optional<ExecutionResult> RunOneExecution(const Settings& settings, const Dimensions& size,
                                               std::uint32_t seed,
                                               InstructionSet kernels) noexcept {
  try {
    ExecutionCollector collector{size.AddressBits, EmptyResult(size)};
    const auto successes = RunUnattended(settings, seed, kernels, ObserverOf(collector));
    if (!successes) return std::nullopt;
    collector.Result.Outcome.Seed = seed;
    collector.Result.Outcome.SuccessCount = *successes;
    return std::optional<ExecutionResult>(std::move(collector.Result));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace mux11
