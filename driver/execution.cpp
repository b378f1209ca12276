// One pass through a generation, phase by phase, and the run loop around it.
#include "driver/execution.h"

#include <new>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/record.h"
#include "breeding/selection.h"
#include "breeding/statistics.h"
#include "breeding/transposition.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/scoring.h"
#include "genome/population.h"

namespace mux11 {
namespace {

void CreatePopulation(ExperimentState& state, const ExperimentObserver& observer) noexcept {
  observer.PopulationMade(observer.Listener);
  CreateInitialPopulation(state.Whole.Random, state.Current.Individuals);
}

PassOutcome Refused(HeapBlock block, const ExperimentObserver& observer) noexcept {
  observer.BlockRefused(observer.Listener, block);
  return PassOutcome::OutOfMemory;
}

void Breed(ExperimentState& state) noexcept {
  Run& run = state.Current;
  const Generation& evaluated = state.Evaluated;
  Breeding& selected = state.Selected;
  Generator& random = state.Whole.Random;
  RecordGeneration(run.GenerationIndex, evaluated.BestFitness, selected.Statistics.FitnessSum,
                   run.Individuals[evaluated.BestIndex], run.Record);
  SelectByRoulette(evaluated.Fitness, selected.Statistics, random, selected.Roulette,
                   run.Individuals, state.Buffers);
  MutatePoints(random, run.Individuals);
  TransposeGenes(random, run.Individuals);
  RecombineOnePoint(random, run.Individuals);
  RecombineGenes(random, run.Individuals);
  ++run.GenerationIndex;
}

}  // namespace

void StateRelease::operator()(ExperimentState* state) const noexcept {
  state->~ExperimentState();
  Source->Release(Source->Context, MemoryUse::StateRecords, reinterpret_cast<std::byte*>(state));
}

ExperimentStateMemory NewExperimentState(const MemorySource& memory, std::uint32_t seed,
                                         const KernelTable& kernels) noexcept {
  static_assert(alignof(ExperimentState) <= HEAP_BLOCK_ALIGNMENT);
  std::byte* bytes =
      memory.Obtain(memory.Context, MemoryUse::StateRecords, sizeof(ExperimentState));
  if (bytes == nullptr) return ExperimentStateMemory{nullptr, StateRelease{&memory}};
  auto* state = ::new (static_cast<void*>(bytes)) ExperimentState();
  state->Whole.Random = SeededGenerator(seed, kernels.Draw);
  state->Whole.Memory = memory;
  state->Kernels = kernels;
  return ExperimentStateMemory{state, StateRelease{&memory}};
}

void StartRun(ExperimentState& state, const ExperimentObserver& observer) noexcept {
  observer.RunStarts(observer.Listener, state.Whole.RunIndex);
  state.Current = Run{};
  CreatePopulation(state, observer);
}

PassOutcome PassGeneration(ExperimentState& state, const ExperimentObserver& observer) noexcept {
  Execution& whole = state.Whole;
  Run& run = state.Current;
  Generation& evaluated = state.Evaluated;
  const KernelTable& kernels = state.Kernels;
  const int generation = run.GenerationIndex;
  observer.GenerationStarts(observer.Listener, generation);
  ReinsertElite(run.Record, generation, run.Individuals);

  {
    HeapBlockMemory presence = ObtainBlock(whole.Memory, HeapBlock::NumMinTerminaisCrom);
    if (!presence) return Refused(HeapBlock::NumMinTerminaisCrom, observer);
    // Requested only so that its refusal behaves as it always has: a gene of
    // one terminal needs no per-gene presence table.
    HeapBlockMemory genePresence = ObtainBlock(whole.Memory, HeapBlock::NumMinTerminaisGene);
    if (!genePresence) return Refused(HeapBlock::NumMinTerminaisGene, observer);
    auto* masks =
        PlaceInBlock<std::uint16_t>(presence, HeapBlock::NumMinTerminaisCrom, POPULATION_SIZE);
    evaluated.ValidCount = CheckTerminalCoverage(
        run.Individuals, std::span<std::uint16_t, POPULATION_SIZE>(masks, POPULATION_SIZE),
        evaluated.Valid, kernels.TerminalMasks);
    // Both presence tables go back in the order they came.
    presence.reset();
    genePresence.reset();
  }
  if (evaluated.ValidCount == 0) {
    CreatePopulation(state, observer);
    return PassOutcome::Recreated;
  }

  HeapBlockMemory casos = ObtainBlock(whole.Memory, HeapBlock::CasosFitness);
  if (!casos) return Refused(HeapBlock::CasosFitness, observer);
  FitnessCases& cases = *PlaceInBlock<FitnessCases>(casos, HeapBlock::CasosFitness, 1);
  DrawFitnessCases(whole.Random, cases);
  HeapBlockMemory respostas = ObtainBlock(whole.Memory, HeapBlock::Respostas);
  if (!respostas) return Refused(HeapBlock::Respostas, observer);
  auto* rows = PlaceInBlock<GeneValues>(respostas, HeapBlock::Respostas, POPULATION_SIZE);
  EvaluatePopulation(run.Individuals, evaluated.Valid, cases,
                     std::span<GeneValues, POPULATION_SIZE>(rows, POPULATION_SIZE),
                     evaluated.Outputs, kernels.Evaluate);
  const BestIndividual best =
      ScorePopulation(evaluated.Outputs, evaluated.Valid, cases, evaluated.Fitness);
  evaluated.BestIndex = best.Index;
  evaluated.BestFitness = best.Fitness;

  // Told while the cases are still held: a report of them needs them.
  if (best.Fitness == MAX_FITNESS && !whole.PerfectSeen) {
    whole.PerfectSeen = true;
    if (observer.FirstPerfect(observer.Listener, cases, run.Individuals[best.Index]) ==
        Course::Stop) {
      return PassOutcome::Stopped;
    }
  }
  respostas.reset();
  casos.reset();

  state.Selected.Statistics = ComputeFitnessStatistics(evaluated.Fitness);
  if (state.Selected.Statistics.Average > 0.0) {
    Breed(state);
    return PassOutcome::Bred;
  }
  if (generation >= 1) {
    // Extinct: the run ends here, judged on the generations it bred.
    run.GenerationIndex = NUM_GENERATIONS;
    return PassOutcome::Extinct;
  }
  CreatePopulation(state, observer);
  return PassOutcome::Recreated;
}

ExecutionEnd RunAllRuns(ExperimentState& state, const ExperimentObserver& observer) noexcept {
  Execution& whole = state.Whole;
  for (whole.RunIndex = 0; whole.RunIndex < NUM_RUNS; ++whole.RunIndex) {
    StartRun(state, observer);
    bool diedOut = false;
    while (state.Current.GenerationIndex < NUM_GENERATIONS) {
      switch (PassGeneration(state, observer)) {
        case PassOutcome::Stopped:
          return ExecutionEnd::Stopped;
        case PassOutcome::OutOfMemory:
          return ExecutionEnd::OutOfMemory;
        case PassOutcome::Extinct:
          diedOut = true;
          break;
        case PassOutcome::Bred:
        case PassOutcome::Recreated:
          break;
      }
    }
    const RunFacts facts{whole.RunIndex, FirstSuccessGeneration(state.Current.Record), diedOut,
                         state.Current.Record};
    if (facts.FirstSuccessGeneration != NO_SUCCESS) ++whole.SuccessCount;
    if (observer.RunEnds(observer.Listener, facts) == Course::Stop) return ExecutionEnd::Stopped;
  }
  return ExecutionEnd::Completed;
}

}  // namespace mux11
