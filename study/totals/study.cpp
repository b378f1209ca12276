// Reducing executions to a study's totals, merging totals, and the study's
// figures.
#include "study/totals/study.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <string>
#include <utility>

#include "driver/unattended.h"
#include "evaluation/multiplexer.h"
#include "genome/alphabet.h"

namespace mux11 {

ExecutionResult EmptyResult(const Dimensions& size) {
  ExecutionResult result;
  result.Outcome.Runs.assign(static_cast<std::size_t>(size.Runs), RunOutcome{});
  result.Generations.assign(static_cast<std::size_t>(size.Generations), GenerationTotals{});
  return result;
}

StudyTotals EmptyTotals(const Dimensions& size) {
  StudyTotals totals;
  totals.FirstSuccesses.assign(static_cast<std::size_t>(size.Generations), 0);
  totals.Generations.assign(static_cast<std::size_t>(size.Generations), GenerationTotals{});
  return totals;
}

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
  return ExperimentObserver{&collector,    IgnoreIndex, IgnoreEvent, IgnoreIndex,
                            GoOnAtPerfect, IgnoreBlock, CollectRun};
}

void AddTotals(const GenerationTable& part, GenerationTable& table) noexcept {
  for (std::size_t g = 0; g < part.size() && g < table.size(); ++g) {
    table[g].Runs += part[g].Runs;
    table[g].BestFitnessSum += part[g].BestFitnessSum;
    table[g].FitnessSum += part[g].FitnessSum;
  }
}

void AddExecution(const ExecutionOutcome& execution, StudyTotals& totals) {
  AddSeed(totals.Seeds, execution.Seed);
  const int count = execution.SuccessCount;
  totals.LowestSuccessCount =
      totals.Executions == 0 ? count : std::min(totals.LowestSuccessCount, count);
  totals.HighestSuccessCount =
      totals.Executions == 0 ? count : std::max(totals.HighestSuccessCount, count);
  ++totals.Executions;
  totals.SuccessfulRuns += count;
  totals.SuccessCountSquares += std::int64_t{count} * count;
  for (const RunOutcome& run : execution.Runs) {
    if (run.FirstSuccessGeneration == NO_SUCCESS) continue;
    ++totals.FirstSuccesses[run.FirstSuccessGeneration];
    if (run.TrueMultiplexer) ++totals.TrueMultiplexers;
  }
}

std::optional<StudyTotals> MergeTotals(std::span<const StudyTotals> parts,
                                       std::span<const std::string> labels, std::string& error) {
  struct Piece {
    SeedRange Seeds;
    std::size_t Part;
  };
  std::vector<Piece> pieces;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (const SeedRange& range : parts[p].Seeds) pieces.push_back({range, p});
  }
  std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) {
    return std::pair(x.Seeds.First, x.Part) < std::pair(y.Seeds.First, y.Part);
  });
  const auto label = [&labels](std::size_t part) {
    return part < labels.size() ? labels[part] : "study " + std::to_string(part + 1);
  };
  /*
   * Sorted by their first seeds, two pieces share a seed exactly when one
   * starts before an earlier one ends; the first such start is the lowest
   * seed in two parts.
   */
  StudyTotals merged;
  if (!parts.empty()) {
    merged.FirstSuccesses.assign(parts[0].FirstSuccesses.size(), 0);
    merged.Generations.assign(parts[0].Generations.size(), GenerationTotals{});
  }
  std::size_t reaching = 0;  // the piece that reaches furthest so far
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (k > 0 && pieces[k].Seeds.First <= pieces[reaching].Seeds.Last) {
      const std::size_t a = std::min(pieces[reaching].Part, pieces[k].Part);
      const std::size_t b = std::max(pieces[reaching].Part, pieces[k].Part);
      error = "seed " + std::to_string(pieces[k].Seeds.First) + " is in both " + label(a) +
              " and " + label(b) + ": its runs would count twice";
      return std::nullopt;
    }
    if (k == 0 || pieces[k].Seeds.Last > pieces[reaching].Seeds.Last) reaching = k;
    if (!merged.Seeds.empty() &&
        std::int64_t{merged.Seeds.back().Last} + 1 == pieces[k].Seeds.First) {
      merged.Seeds.back().Last = pieces[k].Seeds.Last;
    } else {
      merged.Seeds.push_back(pieces[k].Seeds);
    }
  }
  for (const StudyTotals& part : parts) {
    if (part.Executions == 0) continue;
    merged.LowestSuccessCount = merged.Executions == 0
                                    ? part.LowestSuccessCount
                                    : std::min(merged.LowestSuccessCount, part.LowestSuccessCount);
    merged.HighestSuccessCount =
        merged.Executions == 0 ? part.HighestSuccessCount
                               : std::max(merged.HighestSuccessCount, part.HighestSuccessCount);
    merged.Executions += part.Executions;
    merged.SuccessfulRuns += part.SuccessfulRuns;
    merged.SuccessCountSquares += part.SuccessCountSquares;
    merged.TrueMultiplexers += part.TrueMultiplexers;
    for (std::size_t g = 0; g < merged.FirstSuccesses.size() && g < part.FirstSuccesses.size();
         ++g) {
      merged.FirstSuccesses[g] += part.FirstSuccesses[g];
    }
    AddTotals(part.Generations, merged.Generations);
  }
  return merged;
}

std::int64_t RunCount(const StudyTotals& totals, int runsPerExecution) noexcept {
  return totals.Executions * runsPerExecution;
}

std::vector<std::int64_t> CumulativeSuccesses(const StudyTotals& totals) {
  std::vector<std::int64_t> successes = totals.FirstSuccesses;
  for (std::size_t g = 1; g < successes.size(); ++g) successes[g] += successes[g - 1];
  return successes;
}

// Each mean is one division of two integers below 2^53, so it is the
// correctly rounded value of the exact quotient: the same sums always give
// the same double.
std::optional<double> MeanBestFitness(const GenerationTotals& totals) noexcept {
  if (totals.Runs == 0) return std::nullopt;
  return static_cast<double>(totals.BestFitnessSum) / static_cast<double>(totals.Runs);
}

std::optional<double> MeanAverageFitness(const GenerationTotals& totals, int population) noexcept {
  if (totals.Runs == 0) return std::nullopt;
  return static_cast<double>(totals.FitnessSum) / static_cast<double>(totals.Runs * population);
}

std::optional<std::int64_t> IndependentRunsNeeded(std::int64_t successes,
                                                  std::int64_t runs) noexcept {
  if (runs <= 0 || successes <= 0) return std::nullopt;
  if (successes >= runs) return 1;
  const std::int64_t failures = runs - successes;
  /*
   * (1 - P)^R = 0.01 holds exactly for a whole R only with 1 - P = 1/100
   * (R = 1) or 1 - P = 1/10 (R = 2): 0.01^(1/R) is irrational for every
   * other R. There the quotient of the logarithms is a whole number that
   * floating point may overshoot by an ulp, and the ceiling would then add a
   * run, so the two ties are settled in integers.
   */
  if (failures * 100 == runs) return 1;
  if (failures * 10 == runs) return 2;
  // ln(1 - P) from whichever of P and 1 - P is the smaller, so that neither
  // a tiny P nor a P close to 1 loses its digits to the subtraction.
  const double logFailureShare =
      successes * 2 <= runs
          ? std::log1p(-static_cast<double>(successes) / static_cast<double>(runs))
          : std::log(static_cast<double>(failures) / static_cast<double>(runs));
  return static_cast<std::int64_t>(std::ceil(std::log(0.01) / logFailureShare));
}

std::optional<std::int64_t> IndividualsToProcess(int generation, std::int64_t successes,
                                                 std::int64_t runs, int population) noexcept {
  const auto independentRuns = IndependentRunsNeeded(successes, runs);
  if (!independentRuns) return std::nullopt;
  return std::int64_t{population} * (generation + 1) * *independentRuns;
}

std::optional<Effort> ComputationalEffort(std::span<const std::int64_t> cumulativeSuccesses,
                                          std::int64_t runs, int population) noexcept {
  std::optional<Effort> least;
  for (std::size_t g = 0; g < cumulativeSuccesses.size(); ++g) {
    const auto individuals =
        IndividualsToProcess(static_cast<int>(g), cumulativeSuccesses[g], runs, population);
    if (individuals && (!least || *individuals < least->Individuals)) {
      least = Effort{*individuals, static_cast<int>(g)};
    }
  }
  return least;
}

Interval WilsonInterval(std::int64_t successes, std::int64_t trials) noexcept {
  if (trials <= 0) return {0.0, 1.0};
  constexpr double Z = 1.959963984540054;  // the normal quantile of 0.975
  const double n = static_cast<double>(trials);
  const double share = static_cast<double>(successes) / n;
  const double zz = Z * Z;
  const double scale = 1.0 + zz / n;
  const double centre = (share + zz / (2.0 * n)) / scale;
  const double halfWidth = Z / scale * std::sqrt(share * (1.0 - share) / n + zz / (4.0 * n * n));
  // With no success the lower bound is exactly 0, with every trial a success
  // the upper bound exactly 1; the floating-point difference would miss them
  // by an ulp, either way.
  return {successes == 0 ? 0.0 : centre - halfWidth,
          successes == trials ? 1.0 : centre + halfWidth};
}

}  // namespace mux11
