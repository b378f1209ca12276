/*
 * Runs the whole experiment on one Experiment record. RunExperiment seeds the random sequence,
 * asks for the file name, opens the results file and writes its header. For each of NUM_RUNS runs
 * it calls StartRun, then repeats PassGeneration until GenerationIndex reaches NUM_GENERATIONS.
 * Each pass either breeds and advances the index, draws a new population for the same index, or
 * ends the run by pushing the index to NUM_GENERATIONS. The fitness-case and answer blocks are
 * released inside each pass, and Stop releases whatever is still held on an early exit.
 */
#include "driver/run_experiment.h"

#include <cstring>
#include <istream>
#include <ostream>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/selection.h"
#include "breeding/transposition.h"
#include "driver/experiment.h"
#include "evaluation/expression_evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/gene_reading.h"
#include "evaluation/link_kernels.h"
#include "evaluation/scoring.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "report/console.h"
#include "report/results_file.h"

namespace mux11 {
namespace {

// The generation is recorded before any operator changes the population. GenerationIndex advances
// only after breeding, so a pass that recreates the population repeats the same index.
void Breed(Experiment& ex) {
  RecordGeneration(ex, ex.GenerationIndex);
  SelectByRoulette(ex);
  MutatePoints(ex);
  TransposeGenes(ex);
  RecombineOnePoint(ex);
  RecombineGenes(ex);
  MapCodesToSymbols(ex);
  ++ex.GenerationIndex;
}

// The early ends: whatever blocks the generation holds go back, the file is
// closed, and the program stops with status 1.
int Stop(Experiment& ex) {
  // ReleaseBlock ignores null pointers, so blocks already released in the pass are passed over
  // without harm.
  ReleaseAllBlocks(ex);
  ex.ResultsFile.close();
  return EXIT_STOPPED;
}

}  // namespace

void StartRun(Experiment& ex) {
  AnnounceRun(ex, ex.RunIndex);
  std::memset(ex.PopulationCodes, 0, sizeof ex.PopulationCodes);
  std::memset(ex.PopulationSymbols, 0, sizeof ex.PopulationSymbols);
  CreatePopulation(ex);
  // The run's best-fitness record is cleared, so RunSucceeded sees only this run's generations.
  std::memset(ex.GenerationBestFitness, 0, sizeof ex.GenerationBestFitness);
  std::memset(ex.GenerationBestChromosome, 0, sizeof ex.GenerationBestChromosome);
  ex.GenerationIndex = 0;
}

PassOutcome PassGeneration(Experiment& ex) {
  const int generation = ex.GenerationIndex;
  // Counts every pass, including the repeats of a generation after a new population.
  ++ex.GenerationsPassed;
  AnnounceGeneration(ex, generation);
  // Generation 0 has no earlier best, so the elite is reinserted only from generation 1 on.
  if (generation >= 1) ReinsertElite(ex, generation);

  ReadGenes(ex);
  int validCount = 0;
  if (!CheckTerminalCoverage(ex, validCount)) return PassOutcome::OutOfMemory;
  if (validCount == 0) {
    CreatePopulation(ex);
    return PassOutcome::Recreated;
  }

  if (!DrawFitnessCases(ex)) return PassOutcome::OutOfMemory;
  if (!EvaluatePopulation(ex)) return PassOutcome::OutOfMemory;
  ScorePopulation(ex);

  // SolutionReported is reset only in RunExperiment, so the report and the prompt come at most
  // once per execution, across all runs.
  if (ex.BestFitness == MAX_FITNESS && !ex.SolutionReported) {
    ex.SolutionReported = true;
    WriteFirstSolution(ex);
    if (AskToContinue(ex) == Answer::Stop) return PassOutcome::Stopped;
  }
  // Released only after the first-solution report, which runs while the cases and answers are
  // still held.
  ReleaseBlock(ex.pRespostas);
  ReleaseBlock(ex.pCasosFitness);

  ComputeFitnessStatistics(ex);
  if (ex.AverageFitness > 0.0) {
    Breed(ex);
    return PassOutcome::Bred;
  }
  // After generation 0, a population scoring 0 throughout ends the run: GenerationIndex set to
  // NUM_GENERATIONS ends the while loop. In generation 0 a new population is drawn instead.
  if (generation >= 1) {
    WriteExclusion(ex);
    ex.GenerationIndex = NUM_GENERATIONS;
    return PassOutcome::Extinct;
  }
  CreatePopulation(ex);
  return PassOutcome::Recreated;
}

bool RunSucceeded(const Experiment& ex) {
  for (double best : ex.GenerationBestFitness) {
    if (best == static_cast<double>(MAX_FITNESS)) return true;
  }
  return false;
}

int RunExperiment(Experiment& ex, std::uint32_t seed, std::istream& in, std::ostream& out,
                  std::ostream& err) {
  RandomNumber::Seed(seed);
  ex.ConsoleIn = &in;
  ex.ConsoleOut = &out;
  ex.ConsoleErr = &err;
  // Returns after seeding but before any file is opened or written.
  if (!AskFileName(ex)) return EXIT_NO_FILE_NAME;
  OpenResultsFile(ex);
  SetUpAlphabet(ex);
  WriteHeader(ex);
  ex.SuccessCount = 0;
  ex.SolutionReported = false;

  for (ex.RunIndex = 0; ex.RunIndex < NUM_RUNS; ++ex.RunIndex) {
    StartRun(ex);
    while (ex.GenerationIndex < NUM_GENERATIONS) {
      const PassOutcome outcome = PassGeneration(ex);
      if (outcome == PassOutcome::Stopped || outcome == PassOutcome::OutOfMemory) return Stop(ex);
    }
    if (RunSucceeded(ex)) ++ex.SuccessCount;
  }

  // For example, 37 successful runs give 37 × 0.01 = 0.37.
  WriteSuccessRate(ex, static_cast<double>(ex.SuccessCount) * SUCCESS_RATE_FACTOR);
  ex.ResultsFile.close();
  return EXIT_COMPLETED;
}

}  // namespace mux11
