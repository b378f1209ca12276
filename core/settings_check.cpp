// Checking settings before anything runs: each row's range, then each
// combination that cannot run, with the reason in the one line that refuses it.
#include <string>

#include "core/settings.h"
#include "core/settings_table.h"

namespace mux11 {
namespace {

std::string Option(std::string_view name) {
  return "--" + std::string(name);
}

// A sample of distinct individuals cannot hold more than the population.
std::string CountProblem(std::string_view name, Rate rate, int count, std::string_view what,
                         int population) {
  if (count <= population) return {};
  return Option(name) + " " + RateText(rate) + ": gives " + std::to_string(count) + " " +
         std::string(what) + ", more than --population (" + std::to_string(population) +
         "): a sample of distinct individuals cannot be larger than the population";
}

// Only for settings whose ranges hold, so that the sizes cannot overflow.
std::string CombinationsProblem(const Settings& s) {
  const Dimensions d = DimensionsOf(s);
  if (d.Levels < d.AddressBits) {
    const std::string head = "--levels " + std::to_string(d.Levels) +
                             ": must be at least --address-bits (" + std::to_string(d.AddressBits) +
                             "): ";
    if (d.Genes < d.Terminals) {
      return head + std::to_string(d.Genes) + " genes cannot hold all " +
             std::to_string(d.Terminals) + " inputs, so no chromosome would ever be valid";
    }
    return head + "the experiment keeps at least one level of the tree per address bit";
  }
  std::string problem = CountProblem("transposition-rate", s.TranspositionRate, d.Transpositions,
                                     "transpositions", d.Population);
  if (problem.empty()) {
    problem = CountProblem("one-point-rate", s.OnePointRate, d.OnePointParents, "one-point parents",
                           d.Population);
  }
  if (problem.empty()) {
    problem = CountProblem("gene-recombination-rate", s.GeneRecombinationRate,
                           d.GeneRecombinationParents, "gene-recombination parents", d.Population);
  }
  return problem;
}

}  // namespace

std::string SettingsProblem(const Settings& settings) {
  for (const SettingRow& row : SettingRows()) {
    std::string problem = SettingRangeProblem(row, Option(row.Name), settings);
    if (!problem.empty()) return problem;
  }
  return CombinationsProblem(settings);
}

}  // namespace mux11
