// Reducing executions to a study, merging studies, and the study's figures.
#include "study/study.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "driver/unattended.h"
#include "evaluation/multiplexer.h"
#include "genome/alphabet.h"
#include <string>

namespace mux11 {

void AddRun(const RunFacts& facts, ExecutionOutcome& execution, GenerationTable& table) {
  RunOutcome& run = execution.Runs[facts.RunIndex];
  run.FirstSuccessGeneration = facts.FirstSuccessGeneration;
  if (run.FirstSuccessGeneration != NO_SUCCESS) {
    const std::string symbols = SymbolsOf(facts.FirstSuccessChromosome, NUM_ADDRESS_BITS);
    std::copy_n(symbols.begin(), std::min(symbols.size(), run.Chromosome.size()),
                run.Chromosome.begin());
    run.TrueMultiplexer = ComputesMultiplexer(facts.FirstSuccessChromosome, NUM_ADDRESS_BITS);
  }
  for (std::size_t g = 0; g < facts.BestFitness.size(); ++g) {
    GenerationTotals& totals = table[g];
    ++totals.Runs;
    totals.BestFitnessSum += facts.BestFitness[g];
    totals.FitnessSum += facts.FitnessSum[g];
  }
}

namespace {

Course CollectRun(void* listener, const RunFacts& facts) noexcept {
  auto& collector = *static_cast<ExecutionCollector*>(listener);
  AddRun(facts, collector.Outcome, collector.Generations);
  return Course::GoOn;
}

}  // namespace

ExperimentObserver ObserverOf(ExecutionCollector& collector) noexcept {
  return ExperimentObserver{&collector,    IgnoreIndex,   IgnoreEvent, IgnoreIndex,
                            GoOnAtPerfect, IgnoreBlock,   CollectRun};
}

void AddTotals(const GenerationTable& part, GenerationTable& table) noexcept {
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    table[g].Runs += part[g].Runs;
    table[g].BestFitnessSum += part[g].BestFitnessSum;
    table[g].FitnessSum += part[g].FitnessSum;
  }
}

std::optional<Study> MergeStudies(std::vector<Study> parts, std::span<const std::string> labels,
                                  std::string& error) {
  struct Origin {
    std::uint32_t Seed;
    std::size_t Part;
    std::size_t Index;
  };
  std::vector<Origin> origins;
  Study merged;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (std::size_t i = 0; i < parts[p].Executions.size(); ++i) {
      origins.push_back({parts[p].Executions[i].Seed, p, i});
    }
    AddTotals(parts[p].Generations, merged.Generations);
  }
  std::sort(origins.begin(), origins.end(), [](const Origin& x, const Origin& y) {
    return std::pair(x.Seed, x.Part) < std::pair(y.Seed, y.Part);
  });
  const auto label = [&labels](std::size_t part) {
    return part < labels.size() ? labels[part] : "study " + std::to_string(part + 1);
  };
  for (std::size_t k = 1; k < origins.size(); ++k) {
    if (origins[k].Seed == origins[k - 1].Seed) {
      error = "seed " + std::to_string(origins[k].Seed) + " is in both " +
              label(origins[k - 1].Part) + " and " + label(origins[k].Part) +
              ": its runs would count twice";
      return std::nullopt;
    }
  }
  merged.Executions.reserve(origins.size());
  for (const Origin& origin : origins) {
    merged.Executions.push_back(std::move(parts[origin.Part].Executions[origin.Index]));
  }
  return merged;
}

std::int64_t RunCount(const Study& study) noexcept {
  return static_cast<std::int64_t>(study.Executions.size()) * NUM_RUNS;
}

std::int64_t SuccessfulRunCount(const Study& study) noexcept {
  std::int64_t count = 0;
  for (const ExecutionOutcome& execution : study.Executions) count += execution.SuccessCount;
  return count;
}

std::array<std::int64_t, NUM_GENERATIONS> CumulativeSuccesses(const Study& study) {
  std::array<std::int64_t, NUM_GENERATIONS> successes{};
  for (const ExecutionOutcome& execution : study.Executions) {
    for (const RunOutcome& run : execution.Runs) {
      if (run.FirstSuccessGeneration != NO_SUCCESS) ++successes[run.FirstSuccessGeneration];
    }
  }
  for (int g = 1; g < NUM_GENERATIONS; ++g) successes[g] += successes[g - 1];
  return successes;
}

// Each mean is one division of two integers below 2^53, so it is the
// correctly rounded value of the exact quotient: the same sums always give
// the same double.
std::optional<double> MeanBestFitness(const GenerationTotals& totals) noexcept {
  if (totals.Runs == 0) return std::nullopt;
  return static_cast<double>(totals.BestFitnessSum) / static_cast<double>(totals.Runs);
}

std::optional<double> MeanAverageFitness(const GenerationTotals& totals) noexcept {
  if (totals.Runs == 0) return std::nullopt;
  return static_cast<double>(totals.FitnessSum) /
         static_cast<double>(totals.Runs * POPULATION_SIZE);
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
                                                 std::int64_t runs) noexcept {
  const auto independentRuns = IndependentRunsNeeded(successes, runs);
  if (!independentRuns) return std::nullopt;
  return std::int64_t{POPULATION_SIZE} * (generation + 1) * *independentRuns;
}

std::optional<Effort> ComputationalEffort(
    std::span<const std::int64_t, NUM_GENERATIONS> cumulativeSuccesses,
    std::int64_t runs) noexcept {
  std::optional<Effort> least;
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    const auto individuals = IndividualsToProcess(g, cumulativeSuccesses[g], runs);
    if (individuals && (!least || *individuals < least->Individuals)) {
      least = Effort{*individuals, g};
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
