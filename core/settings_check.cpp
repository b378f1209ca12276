// Checking settings before anything runs: each range, then each combination
// that cannot run, with the reason in the one line that refuses it.
#include <cstdint>
#include <string>

#include "core/settings.h"

namespace mux11 {
namespace {

std::string Option(std::string_view name) {
  return "--" + std::string(name);
}

// "--NAME VALUE: must be at least LEAST" or "... at most MOST", each with
// the reason its end has; empty inside the limits.
std::string RangeProblem(std::string_view name, std::int64_t value, std::int64_t least,
                         std::string_view whyLeast, std::int64_t most, std::string_view whyMost) {
  const std::string head = Option(name) + " " + std::to_string(value) + ": must be at ";
  if (value < least) return head + "least " + std::to_string(least) + std::string(whyLeast);
  if (value > most) return head + "most " + std::to_string(most) + std::string(whyMost);
  return {};
}

std::string RangeProblem(std::string_view name, int value, WholeLimits limits,
                         std::string_view whyLeast, std::string_view whyMost) {
  return RangeProblem(name, value, limits.Least, whyLeast, limits.Most, whyMost);
}

constexpr int MAX_FRACTION_DIGITS = 6;

// A rate as ParseRate gives it, at most 1000: the counts are then at most
// 1000 x 32768, and their arithmetic stays within 64 bits.
std::string RateProblem(std::string_view name, Rate rate) {
  if (rate.Units < 0 || rate.Digits < 0 || rate.Digits > MAX_FRACTION_DIGITS) {
    return Option(name) + ": " + std::to_string(rate.Units) + " / 10^" +
           std::to_string(rate.Digits) +
           " is no rate: no sign and at most 6 digits after the point";
  }
  std::int64_t scale = 1;
  for (int d = 0; d < rate.Digits; ++d) scale *= 10;
  if (rate.Units / scale > MAX_RATE ||
      (rate.Units / scale == MAX_RATE && rate.Units % scale != 0)) {
    return Option(name) + " " + RateText(rate) + ": must be at most " + std::to_string(MAX_RATE) +
           ", which keeps every count and its arithmetic within range";
  }
  return {};
}

// A sample of distinct individuals cannot hold more than the population.
std::string CountProblem(std::string_view name, Rate rate, int count, std::string_view what,
                         int population) {
  if (count <= population) return {};
  return Option(name) + " " + RateText(rate) + ": gives " + std::to_string(count) + " " +
         std::string(what) + ", more than --population (" + std::to_string(population) +
         "): a sample of distinct individuals cannot be larger than the population";
}

int PowerOfThree(int exponent) noexcept {
  int power = 1;
  for (int e = 0; e < exponent; ++e) power *= 3;
  return power;
}

std::string RangesProblem(const Settings& s) {
  constexpr std::string_view SMALL_COUNTERS =
      ", which keeps the run record and every counter small";
  std::string problem = RangeProblem(RUNS_NAME, s.Runs, RUNS_LIMITS, "", SMALL_COUNTERS);
  if (problem.empty()) {
    problem = RangeProblem(GENERATIONS_NAME, s.Generations, GENERATIONS_LIMITS, "", SMALL_COUNTERS);
  }
  if (problem.empty()) {
    problem =
        RangeProblem(POPULATION_NAME, s.Population, POPULATION_LIMITS,
                     ": one individual leaves nothing to select among and no pair to recombine",
                     ": an individual's index must fit one raw draw of 0 to 32767");
  }
  if (problem.empty()) {
    problem = RangeProblem(ADDRESS_BITS_NAME, s.AddressBits, ADDRESS_BITS_LIMITS,
                           ": a multiplexer needs an address input",
                           ": the address inputs are a, b, c and d");
  }
  if (problem.empty() && s.Levels) {
    problem = RangeProblem(LEVELS_NAME, *s.Levels, LEVELS_LIMITS, ": the tree has at least one IF",
                           ": 243 genes, so that a gene's index fits in one byte");
  }
  if (problem.empty()) {
    problem = RangeProblem(CASES_PER_ADDRESS_NAME, s.CasesPerAddress, CASES_PER_ADDRESS_LIMITS,
                           ": every address is tried",
                           ": one address's outcomes fill one 32-bit lane at most");
  }
  if (problem.empty() && s.WheelSlots) {
    problem = RangeProblem(
        WHEEL_SLOTS_NAME, *s.WheelSlots, s.Population + 1,
        " (--population + 1): with fewer slots the wheel can be left with none to spin",
        MAX_WHEEL_SLOTS, ": the wheel's last bound then stays below 2^30, the reach of a draw");
  }
  if (problem.empty()) problem = RateProblem(MUTATION_RATE_NAME, s.MutationRate);
  if (problem.empty()) problem = RateProblem(TRANSPOSITION_RATE_NAME, s.TranspositionRate);
  if (problem.empty()) problem = RateProblem(ONE_POINT_RATE_NAME, s.OnePointRate);
  if (problem.empty()) {
    problem = RateProblem(GENE_RECOMBINATION_RATE_NAME, s.GeneRecombinationRate);
  }
  if (problem.empty() && s.Draws != DrawMode::Exact && s.Draws != DrawMode::Uniform) {
    problem = Option(DRAWS_NAME) + " " + std::to_string(static_cast<int>(s.Draws)) +
              ": must be exact or uniform";
  }
  return problem;
}

// Only for settings whose ranges hold, so that the sizes cannot overflow.
std::string CombinationsProblem(const Settings& s) {
  const Dimensions d = DimensionsOf(s);
  if (d.Levels < d.AddressBits) {
    const std::string head = Option(LEVELS_NAME) + " " + std::to_string(d.Levels) +
                             ": must be at least --address-bits (" + std::to_string(d.AddressBits) +
                             "): ";
    if (PowerOfThree(d.Levels) < d.Terminals) {
      return head + std::to_string(d.Genes) + " genes cannot hold all " +
             std::to_string(d.Terminals) + " inputs, so no chromosome would ever be valid";
    }
    return head + "the experiment keeps at least one level of the tree per address bit";
  }
  std::string problem = CountProblem(TRANSPOSITION_RATE_NAME, s.TranspositionRate, d.Transpositions,
                                     "transpositions", d.Population);
  if (problem.empty()) {
    problem = CountProblem(ONE_POINT_RATE_NAME, s.OnePointRate, d.OnePointParents,
                           "one-point parents", d.Population);
  }
  if (problem.empty()) {
    problem = CountProblem(GENE_RECOMBINATION_RATE_NAME, s.GeneRecombinationRate,
                           d.GeneRecombinationParents, "gene-recombination parents", d.Population);
  }
  return problem;
}

}  // namespace

std::string SettingsProblem(const Settings& settings) {
  std::string problem = RangesProblem(settings);
  if (problem.empty()) problem = CombinationsProblem(settings);
  return problem;
}

}  // namespace mux11
