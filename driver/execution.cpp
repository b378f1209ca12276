// One pass through a generation, phase by phase, and the run loop around it.
#include "driver/execution.h"

#include <algorithm>
#include <new>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/record.h"
#include "breeding/selection.h"
#include "breeding/statistics.h"
#include "breeding/transposition.h"
#include "evaluation/evaluation.h"
#include "evaluation/fitness_cases.h"
#include "genome/population.h"

namespace mux11 {
namespace {

template <class S>
void CreatePopulation(ExperimentState<S>& state, const ExperimentObserver& observer) noexcept {
  // The observer is told before the draws, so a results-file open failure is reported at each new
  // population, whether it is a run's first or a recreation.
  if (observer.PopulationMade) observer.PopulationMade(observer.Listener);
  const std::span<int> drawn(state.Draws.data(),
                             static_cast<std::size_t>(state.Whole.Size.PopulationGenes));
  CreateInitialPopulation<S>(state.Whole.Random, drawn, state.Current.Individuals);
}

// Tells the observer which block was refused, then ends the pass with OutOfMemory.
PassOutcome Refused(HeapBlock block, const ExperimentObserver& observer) noexcept {
  if (observer.BlockRefused) observer.BlockRefused(observer.Listener, block);
  return PassOutcome::OutOfMemory;
}

template <class S>
void Breed(ExperimentState<S>& state) noexcept {
  const Dimensions& size = state.Whole.Size;
  Run<S>& run = state.Current;
  const Generation<S>& evaluated = state.Evaluated;
  Breeding& selected = state.Selected;
  Generator& random = state.Whole.Random;
  OperatorBuffers& operators = state.Buffers.Operators;
  // The record is taken before selection, because selection overwrites run.Individuals and
  // BestIndex points into the evaluated population.
  RecordGeneration<S>(run.GenerationIndex, evaluated.BestFitness, selected.Statistics.FitnessSum,
                      run.Individuals[evaluated.BestIndex], run.Record);
  SelectByRoulette<S>(evaluated.Fitness, selected.Statistics, size.WheelSlots, random,
                      selected.Roulette, run.Individuals, state.Buffers);
  // The operators run in this fixed order: mutation, transposition, one-point recombination, then
  // gene recombination, each on the selected population in place.
  MutatePoints<S>(random, operators.Positions, run.Individuals);
  TransposeGenes<S>(random, size.Transpositions, operators, run.Individuals);
  RecombineOnePoint<S>(random, size.OnePointParents, operators, run.Individuals);
  RecombineGenes<S>(random, size.GeneRecombinationParents, operators, run.Individuals);
  // The index advances last, so RecordGeneration stored the entry under the generation that was
  // just evaluated.
  ++run.GenerationIndex;
}

}  // namespace

template <class S>
void StateRelease<S>::operator()(ExperimentState<S>* state) const noexcept {
  // The state was built by placement new, so it is destroyed explicitly before its bytes go back
  // under the same MemoryUse they were obtained with.
  state->~ExperimentState<S>();
  Source->Release(Source->Context, MemoryUse::StateRecords, reinterpret_cast<std::byte*>(state));
}

template <class S>
ExperimentStateMemory<S> NewExperimentState(const MemorySource& memory, const Dimensions& size,
                                            std::uint32_t seed,
                                            const KernelTable<S>& kernels) noexcept {
  // The placement new below relies on the obtained block being aligned enough for the state.
  static_assert(alignof(ExperimentState<S>) <= HEAP_BLOCK_ALIGNMENT);
  std::byte* bytes =
      memory.Obtain(memory.Context, MemoryUse::StateRecords, sizeof(ExperimentState<S>));
  // The deleter carries `memory` even for a null result.
  ExperimentStateMemory<S> state{nullptr, StateRelease<S>{&memory}};
  if (bytes == nullptr) return state;
  // From here on the state is owned, so a bad_alloc while sizing destroys it and returns its bytes
  // through StateRelease.
  state.reset(::new (static_cast<void*>(bytes)) ExperimentState<S>());
  try {
    // Every record is sized here, once: nothing grows while the runs go on.
    SizeRecords(size, state->Current, state->Evaluated);
    SizeBreeding(size, state->Selected, state->Buffers);
    // The scratch is sized for the larger of its two uses. For example, with 8 data inputs, 256
    // cases need 2048 entries, while a population of 2700 genes needs 2700, so 2700 is allocated.
    state->Draws.assign(
        static_cast<std::size_t>(std::max(size.PopulationGenes, size.Cases * S::DATA_INPUTS)), 0);
  } catch (const std::bad_alloc&) {
    state.reset();
    return state;
  }
  // These fields are filled only after all sizing has succeeded.
  state->Whole.Size = size;
  state->Whole.Random = SeededGenerator(seed, kernels.Draw, size.Draws);
  state->Whole.Memory = memory;
  state->Kernels = kernels;
  return state;
}

template <class S>
void StartRun(ExperimentState<S>& state, const ExperimentObserver& observer) noexcept {
  if (observer.RunStarts) observer.RunStarts(observer.Listener, state.Whole.RunIndex);
  // The record is cleared in place, its entries kept: nothing is allocated.
  RunRecord<S>& record = state.Current.Record;
  std::fill(record.BestFitness.begin(), record.BestFitness.end(), 0);
  std::fill(record.FitnessSum.begin(), record.FitnessSum.end(), 0);
  // Every entry is cleared, not just the bred ones, so nothing from the previous run can be read
  // back.
  std::fill(record.BestChromosome.begin(), record.BestChromosome.end(), Chromosome<S>{});
  record.GenerationsBred = 0;
  state.Current.GenerationIndex = 0;
  CreatePopulation(state, observer);
}

template <class S>
PassOutcome PassGeneration(ExperimentState<S>& state, const ExperimentObserver& observer) noexcept {
  Execution& whole = state.Whole;
  const Dimensions& size = whole.Size;
  Run<S>& run = state.Current;
  Generation<S>& evaluated = state.Evaluated;
  const KernelTable<S>& kernels = state.Kernels;
  const int generation = run.GenerationIndex;
  // A pass after Recreated announces the same generation index again.
  if (observer.GenerationStarts) observer.GenerationStarts(observer.Listener, generation);
  // The elite from the record is put back before the coverage check, so it is judged with the
  // rest.
  ReinsertElite<S>(run.Record, generation, run.Individuals);

  {
    HeapBlockMemory presence = ObtainBlock(whole.Memory, HeapBlock::NumMinTerminaisCrom, size);
    if (!presence) return Refused(HeapBlock::NumMinTerminaisCrom, observer);
    // Requested only so that its refusal behaves as it always has: a gene of
    // one terminal needs no per-gene presence table.
    HeapBlockMemory genePresence = ObtainBlock(whole.Memory, HeapBlock::NumMinTerminaisGene, size);
    if (!genePresence) return Refused(HeapBlock::NumMinTerminaisGene, observer);
    const auto population = static_cast<std::size_t>(size.Population);
    // A mask of 32 bits per individual takes 4 bytes of the 2 x Terminals
    // the table has for it, and there are at least 3 terminals.
    auto* masks =
        PlaceInBlock<std::uint32_t>(presence, HeapBlock::NumMinTerminaisCrom, size, population);
    // Only individuals marked in evaluated.Valid are evaluated below.
    evaluated.ValidCount =
        CheckTerminalCoverage<S>(run.Individuals, std::span<std::uint32_t>(masks, population),
                                 evaluated.Valid, kernels.TerminalMasks);
    // Both presence tables go back in the order they came.
    presence.reset();
    genePresence.reset();
  }
  // With no valid individual there is nothing to evaluate: the population is remade and the same
  // generation index comes round again.
  if (evaluated.ValidCount == 0) {
    CreatePopulation(state, observer);
    return PassOutcome::Recreated;
  }

  // The cases and the gene values live in the generation's own records and
  // in registers; the two blocks are still requested and released where
  // they always were, so a refusal comes at the same moment.
  HeapBlockMemory casos = ObtainBlock(whole.Memory, HeapBlock::CasosFitness, size);
  if (!casos) return Refused(HeapBlock::CasosFitness, observer);
  const std::span<int> drawn(state.Draws.data(),
                             static_cast<std::size_t>(size.Cases * S::DATA_INPUTS));
  // The cases are drawn only after the CasosFitness block has been granted.
  DrawFitnessCases<S>(whole.Random, size.CasesPerBlock, drawn, evaluated.Cases);
  HeapBlockMemory respostas = ObtainBlock(whole.Memory, HeapBlock::Respostas, size);
  if (!respostas) return Refused(HeapBlock::Respostas, observer);
  const BestIndividual best =
      EvaluatePopulation<S>(run.Individuals, evaluated.Valid, evaluated.Cases, ScoringFor(size),
                            evaluated.Outputs, evaluated.Fitness, kernels.Evaluate);
  evaluated.BestIndex = best.Index;
  evaluated.BestFitness = best.Fitness;

  // Told while the cases are still held: a report of them needs them.
  if (best.Fitness == size.MaxFitness && !whole.PerfectSeen) {
    whole.PerfectSeen = true;
    if (observer.FirstPerfect &&
        observer.FirstPerfect(observer.Listener, ViewOf(evaluated.Cases, size.CasesPerBlock),
                              run.Individuals[best.Index]) == Course::Stop) {
      return PassOutcome::Stopped;
    }
  }
  // Released in the reverse of the order they were obtained: Respostas, then CasosFitness.
  respostas.reset();
  casos.reset();

  state.Selected.Statistics = ComputeFitnessStatistics(evaluated.Fitness, size.AveragingFactor);
  // An average above zero means at least one individual scored, so there is something to select
  // from.
  if (state.Selected.Statistics.Average > 0.0) {
    Breed(state);
    return PassOutcome::Bred;
  }
  // A population that scores nothing at generation 0 is simply remade. Later it ends the run:
  // setting the index to Generations ends the loop in RunAllRuns, and GenerationsBred still holds
  // the generations actually bred.
  if (generation >= 1) {
    // Extinct: the run ends here, judged on the generations it bred.
    run.GenerationIndex = size.Generations;
    return PassOutcome::Extinct;
  }
  CreatePopulation(state, observer);
  return PassOutcome::Recreated;
}

template <class S>
ExecutionEnd RunAllRuns(ExperimentState<S>& state, const ExperimentObserver& observer) noexcept {
  Execution& whole = state.Whole;
  const Dimensions& size = whole.Size;
  // RunIndex lives in Whole so that StartRun can pass it to the observer.
  for (whole.RunIndex = 0; whole.RunIndex < size.Runs; ++whole.RunIndex) {
    StartRun(state, observer);
    bool diedOut = false;
    // Recreated does not advance the index, so a generation can be passed several times before it
    // breeds.
    while (state.Current.GenerationIndex < size.Generations) {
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
    const RunRecord<S>& record = state.Current.Record;
    // Only the bred entries go to the observer; the rest of the record stays zeroed from StartRun.
    const auto bred = static_cast<std::size_t>(record.GenerationsBred);
    const int first =
        FirstSuccessGeneration(record.BestFitness, record.GenerationsBred, size.MaxFitness);
    const RunFacts facts{whole.RunIndex,
                         first,
                         diedOut,
                         std::span<const int>(record.BestFitness.data(), bred),
                         std::span<const int>(record.FitnessSum.data(), bred),
                         first == NO_SUCCESS
                             ? std::span<const std::uint8_t>{}
                             : std::span<const std::uint8_t>(record.BestChromosome[first])};
    // The success is counted before RunEnds, so it is included even if the observer then stops.
    if (first != NO_SUCCESS) ++whole.SuccessCount;
    if (observer.RunEnds && observer.RunEnds(observer.Listener, facts) == Course::Stop) {
      return ExecutionEnd::Stopped;
    }
  }
  return ExecutionEnd::Completed;
}

#define MUX11_INSTANTIATE(K, L)                                                         \
  template struct StateRelease<Shape<K, L>>;                                            \
  template ExperimentStateMemory<Shape<K, L>> NewExperimentState<Shape<K, L>>(          \
      const MemorySource&, const Dimensions&, std::uint32_t,                            \
      const KernelTable<Shape<K, L>>&) noexcept;                                        \
  template void StartRun<Shape<K, L>>(ExperimentState<Shape<K, L>>&,                    \
                                      const ExperimentObserver&) noexcept;              \
  template PassOutcome PassGeneration<Shape<K, L>>(ExperimentState<Shape<K, L>>&,       \
                                                   const ExperimentObserver&) noexcept; \
  template ExecutionEnd RunAllRuns<Shape<K, L>>(ExperimentState<Shape<K, L>>&,          \
                                                const ExperimentObserver&) noexcept;
// Every listed shape is instantiated here, so WithShape can dispatch to any of them.
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
