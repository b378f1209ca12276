// One pass through a generation, phase by phase, and the run loop around it.
#include "driver/execution.h"

#include <new>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/record.h"
#include "breeding/selection.h"
#include "breeding/statistics.h"
#include "breeding/transposition.h"
#include "evaluation/evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/scoring.h"
#include "evaluation/validity.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "report/results_file.h"

namespace mux11 {
namespace {

void CreatePopulation(ExperimentState& state, Console* console) noexcept {
  // The results file is tried again at every new population, so a file that
  // cannot be opened is reported each time.
  if (console != nullptr && !CanOpenForAppending(state.Ex.FileName)) {
    ReportOpenFailure(*console, state.Ex.FileName);
  }
  CreateInitialPopulation(state.Ex.Random, state.Current.Codes);
}

PassOutcome Refused(HeapBlock block, Console* console) noexcept {
  if (console != nullptr) ReportOutOfMemory(*console, block);
  return PassOutcome::OutOfMemory;
}

void Breed(ExperimentState& state) noexcept {
  Run& run = state.Current;
  Generation& pass = state.Pass;
  Generator& random = state.Ex.Random;
  RecordGeneration(run.GenerationIndex, pass.BestFitness, pass.Statistics.Average,
                   run.Codes[pass.BestIndex], run.Record);
  SelectByRoulette(pass.Fitness, pass.Statistics, random, pass.Roulette, run.Codes, state.Work);
  MutatePoints(random, run.Codes);
  TransposeGenes(random, run.Codes);
  RecombineOnePoint(random, run.Codes);
  RecombineGenes(random, run.Codes);
  ++run.GenerationIndex;
}

}  // namespace

std::unique_ptr<ExperimentState> NewExperimentState(bool refuse) noexcept {
  if (refuse) return nullptr;
  return std::unique_ptr<ExperimentState>(new (std::nothrow) ExperimentState());
}

void StartRun(ExperimentState& state, Console* console) noexcept {
  if (console != nullptr) AnnounceRun(*console, state.Ex.RunIndex);
  state.Current = Run{};
  CreatePopulation(state, console);
}

PassOutcome PassGeneration(ExperimentState& state, Console* console) noexcept {
  Execution& ex = state.Ex;
  Run& run = state.Current;
  Generation& pass = state.Pass;
  const int generation = run.GenerationIndex;
  if (console != nullptr) AnnounceGeneration(*console, generation);
  ReinsertElite(run.Record, generation, run.Codes);

  {
    const HeapBlockMemory presence = ObtainBlock(HeapBlock::NumMinTerminaisCrom, ex.RefusedBlock);
    if (!presence) return Refused(HeapBlock::NumMinTerminaisCrom, console);
    // Requested only so that its refusal behaves as it always has: a gene of
    // one terminal needs no per-gene presence table.
    const HeapBlockMemory genePresence =
        ObtainBlock(HeapBlock::NumMinTerminaisGene, ex.RefusedBlock);
    if (!genePresence) return Refused(HeapBlock::NumMinTerminaisGene, console);
    auto* masks =
        PlaceInBlock<std::uint16_t>(presence, HeapBlock::NumMinTerminaisCrom, POPULATION_SIZE);
    pass.ValidCount = CheckTerminalCoverage(
        run.Codes, std::span<std::uint16_t, POPULATION_SIZE>(masks, POPULATION_SIZE), pass.Valid,
        ex.Random.Kernels);
  }  // both presence tables go back here, in the order they came
  if (pass.ValidCount == 0) {
    CreatePopulation(state, console);
    return PassOutcome::Recreated;
  }

  HeapBlockMemory casos = ObtainBlock(HeapBlock::CasosFitness, ex.RefusedBlock);
  if (!casos) return Refused(HeapBlock::CasosFitness, console);
  FitnessCases& cases = *PlaceInBlock<FitnessCases>(casos, HeapBlock::CasosFitness, 1);
  DrawFitnessCases(ex.Random, cases);
  HeapBlockMemory respostas = ObtainBlock(HeapBlock::Respostas, ex.RefusedBlock);
  if (!respostas) return Refused(HeapBlock::Respostas, console);
  auto* rows = PlaceInBlock<GeneValues>(respostas, HeapBlock::Respostas, POPULATION_SIZE);
  EvaluatePopulation(run.Codes, pass.Valid, cases,
                     std::span<GeneValues, POPULATION_SIZE>(rows, POPULATION_SIZE), pass.Outputs,
                     ex.Random.Kernels);
  const BestIndividual best = ScorePopulation(pass.Outputs, pass.Valid, cases, pass.Fitness);
  pass.BestIndex = best.Index;
  pass.BestFitness = best.Fitness;

  if (best.Fitness == MAX_FITNESS && !ex.SolutionReported) {
    ex.SolutionReported = true;
    if (!WriteFirstSolution(ex.Results, cases, SymbolsOf(run.Codes[best.Index]))) {
      return PassOutcome::WriteFailed;
    }
    if (console != nullptr && AskToContinue(*console) == Answer::Stop) return PassOutcome::Stopped;
  }
  respostas.reset();
  casos.reset();

  pass.Statistics = ComputeFitnessStatistics(pass.Fitness);
  if (pass.Statistics.Average > 0.0) {
    Breed(state);
    return PassOutcome::Bred;
  }
  if (generation >= 1) {
    // Extinct: the run ends here, judged on the generations it bred.
    run.GenerationIndex = NUM_GENERATIONS;
    return WriteExclusion(ex.Results) ? PassOutcome::Extinct : PassOutcome::WriteFailed;
  }
  CreatePopulation(state, console);
  return PassOutcome::Recreated;
}

ExecutionEnd RunAllRuns(ExperimentState& state, Console* console,
                        std::span<RunRecord> records) noexcept {
  Execution& ex = state.Ex;
  for (ex.RunIndex = 0; ex.RunIndex < NUM_RUNS; ++ex.RunIndex) {
    StartRun(state, console);
    while (state.Current.GenerationIndex < NUM_GENERATIONS) {
      switch (PassGeneration(state, console)) {
        case PassOutcome::Stopped:
          return ExecutionEnd::Stopped;
        case PassOutcome::OutOfMemory:
          return ExecutionEnd::OutOfMemory;
        case PassOutcome::WriteFailed:
          return ExecutionEnd::WriteFailed;
        case PassOutcome::Bred:
        case PassOutcome::Recreated:
        case PassOutcome::Extinct:
          break;
      }
    }
    if (RunSucceeded(state.Current.Record)) ++ex.SuccessCount;
    if (static_cast<std::size_t>(ex.RunIndex) < records.size()) {
      records[ex.RunIndex] = state.Current.Record;
    }
  }
  return ExecutionEnd::Completed;
}

}  // namespace mux11
