// A study's totals: many executions of the experiment, each reduced to what
// the study's files show, and their running totals, which add up exactly in
// any order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "breeding/record.h"
#include "core/records.h"
#include "study/totals/seed_range.h"

namespace mux11 {

// One run as runs.csv shows it.
struct RunOutcome {
  int FirstSuccessGeneration = NO_SUCCESS;  // first generation whose best scored MaxFitness
  bool TrueMultiplexer = false;             // that best is right on every input pattern
  std::string Chromosome;                   // that best's symbols; empty without a success
};

struct ExecutionOutcome {
  std::uint32_t Seed = 0;
  int SuccessCount = 0;          // as the results file counts it, 0 to Runs
  std::vector<RunOutcome> Runs;  // one per run of the execution
};

/*
 * One generation summed over the runs that bred it. Every sum is an integer,
 * so studies of different seeds add up exactly in any order: a merged study
 * has the same sums, and so the same means, as one made in one go. A run's
 * average fitness is its population's fitness sum times 1 / population, and
 * that sum is what FitnessSum adds up.
 */
struct GenerationTotals {
  std::int64_t Runs = 0;            // runs that bred this generation
  std::int64_t BestFitnessSum = 0;  // their generation bests, 0 to MaxFitness each
  std::int64_t FitnessSum = 0;      // their populations' fitness, 0 to Population x MaxFitness

  bool operator==(const GenerationTotals&) const = default;
};
// One entry per generation of the study's settings.
using GenerationTable = std::vector<GenerationTotals>;

// One execution as the study receives it: its runs, and the sums of its
// generations, which only the study's totals keep.
struct ExecutionResult {
  ExecutionOutcome Outcome;
  GenerationTable Generations;
};

// An empty result sized for `size`: its runs and its generations.
[[nodiscard]] ExecutionResult EmptyResult(const Dimensions& size);

/*
 * Everything the study's derived files (generations.csv, effort.csv,
 * summary.txt, effort.gp) are computed from. Every field is a whole number
 * or a count, so studies of different seeds add up exactly in any order, and
 * the size is fixed whatever the number of executions but for the list of
 * seed ranges, which grows with the gaps between the seeds and never with
 * their count.
 */
struct StudyTotals {
  std::vector<SeedRange> Seeds;          // the seeds done, ascending, never adjacent
  std::int64_t Executions = 0;           // the seeds in Seeds
  std::int64_t SuccessfulRuns = 0;       // the executions' success counts summed
  std::int64_t SuccessCountSquares = 0;  // their squares summed
  int LowestSuccessCount = 0;            // over the executions; 0 while there is none
  int HighestSuccessCount = 0;
  std::int64_t TrueMultiplexers = 0;         // first perfect individuals right on every input
  std::vector<std::int64_t> FirstSuccesses;  // runs first solved at generation i
  GenerationTable Generations;

  bool operator==(const StudyTotals&) const = default;
};

// Empty totals sized for `size`'s generations.
[[nodiscard]] StudyTotals EmptyTotals(const Dimensions& size);

// Adds `part`'s totals to `table`, generation by generation.
void AddTotals(const GenerationTable& part, GenerationTable& table) noexcept;

// Adds what executions.csv and runs.csv show of one execution, whose seed is
// above every seed already counted, to `totals`; the generations are not
// among it.
void AddExecution(const ExecutionOutcome& execution, StudyTotals& totals);

// The totals of the union of studies of disjoint seeds. Empty, with `error`
// set, when a seed is in two parts: its runs would count twice. `labels`
// name the parts in that message.
[[nodiscard]] std::optional<StudyTotals> MergeTotals(std::span<const StudyTotals> parts,
                                                     std::span<const std::string> labels,
                                                     std::string& error);

[[nodiscard]] std::int64_t RunCount(const StudyTotals& totals, int runsPerExecution) noexcept;

// Entry i: the runs whose first success came at generation i or earlier.
[[nodiscard]] std::vector<std::int64_t> CumulativeSuccesses(const StudyTotals& totals);

// The mean of a generation's bests and of its average fitness; empty when no
// run bred it.
[[nodiscard]] std::optional<double> MeanBestFitness(const GenerationTotals& totals) noexcept;
[[nodiscard]] std::optional<double> MeanAverageFitness(const GenerationTotals& totals,
                                                       int population) noexcept;

}  // namespace mux11
