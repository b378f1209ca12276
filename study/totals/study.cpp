// Reducing executions to a study's totals, and merging totals.
#include "study/totals/study.h"

#include <algorithm>
#include <string>
#include <utility>

namespace mux11 {

// Every run and every generation starts zeroed; AddRun later writes into these slots by index.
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

// Only the generations both tables have are added; any extra ones on either side are ignored.
void AddTotals(const GenerationTable& part, GenerationTable& table) noexcept {
  for (std::size_t g = 0; g < part.size() && g < table.size(); ++g) {
    table[g].Runs += part[g].Runs;
    table[g].BestFitnessSum += part[g].BestFitnessSum;
    table[g].FitnessSum += part[g].FitnessSum;
  }
}

void AddExecution(const ExecutionOutcome& execution, StudyTotals& totals) {
  // AddSeed needs each seed above all seeds already held, so executions must be added in ascending
  // seed order.
  AddSeed(totals.Seeds, execution.Seed);
  const int count = execution.SuccessCount;
  // With no execution yet, the first count sets both the lowest and the highest.
  totals.LowestSuccessCount =
      totals.Executions == 0 ? count : std::min(totals.LowestSuccessCount, count);
  totals.HighestSuccessCount =
      totals.Executions == 0 ? count : std::max(totals.HighestSuccessCount, count);
  ++totals.Executions;
  totals.SuccessfulRuns += count;
  // The square is taken in 64 bits, so it cannot overflow int.
  totals.SuccessCountSquares += std::int64_t{count} * count;
  for (const RunOutcome& run : execution.Runs) {
    if (run.FirstSuccessGeneration == NO_SUCCESS) continue;
    // The first-success generation indexes FirstSuccesses, which EmptyTotals sizes to the
    // generation count; true multiplexers are counted only among runs that succeeded.
    ++totals.FirstSuccesses[run.FirstSuccessGeneration];
    if (run.TrueMultiplexer) ++totals.TrueMultiplexers;
  }
}

std::optional<StudyTotals> MergeTotals(std::span<const StudyTotals> parts,
                                       std::span<const std::string> labels, std::string& error) {
  // One seed range together with the index of the part it came from.
  struct Piece {
    SeedRange Seeds;
    std::size_t Part;
  };
  std::vector<Piece> pieces;
  for (std::size_t p = 0; p < parts.size(); ++p) {
    for (const SeedRange& range : parts[p].Seeds) pieces.push_back({range, p});
  }
  // Ties on the first seed are broken by part index, so the error below names the same pair on
  // every run.
  std::sort(pieces.begin(), pieces.end(), [](const Piece& x, const Piece& y) {
    return std::pair(x.Seeds.First, x.Part) < std::pair(y.Seeds.First, y.Part);
  });
  const auto label = [&labels](std::size_t part) {
    // Parts without a label are numbered from 1.
    return part < labels.size() ? labels[part] : "study " + std::to_string(part + 1);
  };
  /*
   * Sorted by their first seeds, two pieces share a seed exactly when one
   * starts before an earlier one ends; the first such start is the lowest
   * seed in two parts.
   */
  StudyTotals merged;
  if (!parts.empty()) {
    // The merged tables take their lengths from the first part; the loops below add only over
    // lengths both tables share.
    merged.FirstSuccesses.assign(parts[0].FirstSuccesses.size(), 0);
    merged.Generations.assign(parts[0].Generations.size(), GenerationTotals{});
  }
  std::size_t reaching = 0;  // the piece that reaches furthest so far
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    // The piece compared against is the one reaching furthest so far, not just the one before. For
    // [1-10] in part 0 and [2-3] and [5-6] in part 1, the piece [5-6] is checked against [1-10].
    // For [1-5] and [3-8], the result is "seed 3 is in both".
    if (k > 0 && pieces[k].Seeds.First <= pieces[reaching].Seeds.Last) {
      const std::size_t a = std::min(pieces[reaching].Part, pieces[k].Part);
      const std::size_t b = std::max(pieces[reaching].Part, pieces[k].Part);
      error = "seed " + std::to_string(pieces[k].Seeds.First) + " is in both " + label(a) +
              " and " + label(b) + ": its runs would count twice";
      return std::nullopt;
    }
    if (k == 0 || pieces[k].Seeds.Last > pieces[reaching].Seeds.Last) reaching = k;
    // Adjacent ranges are joined even when they come from different parts: [1-5] from one part and
    // [6-9] from another become [1-9], which keeps the list in its one form.
    if (!merged.Seeds.empty() &&
        std::int64_t{merged.Seeds.back().Last} + 1 == pieces[k].Seeds.First) {
      merged.Seeds.back().Last = pieces[k].Seeds.Last;
    } else {
      merged.Seeds.push_back(pieces[k].Seeds);
    }
  }
  for (const StudyTotals& part : parts) {
    // An empty part is skipped, so its zero lowest and highest counts cannot pull the merged ones
    // down or up.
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
  // The product is taken in 64 bits, because Executions is int64.
  return totals.Executions * runsPerExecution;
}

std::vector<std::int64_t> CumulativeSuccesses(const StudyTotals& totals) {
  std::vector<std::int64_t> successes = totals.FirstSuccesses;
  // Running sums of first successes: {0, 2, 1} becomes {0, 2, 3}, the runs solved by each
  // generation.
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
  // The average fitness divides by runs times population, since FitnessSum adds up whole
  // populations.
  return static_cast<double>(totals.FitnessSum) / static_cast<double>(totals.Runs * population);
}

}  // namespace mux11
