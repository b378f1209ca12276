// Reading rates, deriving the experiment's dimensions from its settings.
#include "core/settings.h"

namespace mux11 {
namespace {

constexpr int MAX_INTEGER_DIGITS = 4;
constexpr int MAX_FRACTION_DIGITS = 6;

std::int64_t PowerOfTen(int digits) noexcept {
  std::int64_t power = 1;
  for (int d = 0; d < digits; ++d) power *= 10;
  return power;
}

int PowerOfThree(int exponent) noexcept {
  int power = 1;
  for (int e = 0; e < exponent; ++e) power *= 3;
  return power;
}

// rate x population, halves rounded up, in integers.
int RoundedCount(Rate rate, int population) noexcept {
  const std::int64_t scale = PowerOfTen(rate.Digits);
  return static_cast<int>((2 * rate.Units * population + scale) / (2 * scale));
}

// 2 x floor(rate x population / 2): whole pairs only.
int PairedCount(Rate rate, int population) noexcept {
  const std::int64_t scale = PowerOfTen(rate.Digits);
  return static_cast<int>(2 * (rate.Units * population / (2 * scale)));
}

}  // namespace

std::optional<Rate> ParseRate(std::string_view text) noexcept {
  Rate rate;
  int integerDigits = 0;
  std::size_t k = 0;
  for (; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, ++integerDigits) {
    rate.Units = rate.Units * 10 + (text[k] - '0');
  }
  if (integerDigits < 1 || integerDigits > MAX_INTEGER_DIGITS) return std::nullopt;
  if (k == text.size()) return rate;
  if (text[k] != '.') return std::nullopt;
  for (++k; k < text.size() && text[k] >= '0' && text[k] <= '9'; ++k, ++rate.Digits) {
    if (rate.Digits == MAX_FRACTION_DIGITS) return std::nullopt;
    rate.Units = rate.Units * 10 + (text[k] - '0');
  }
  if (k != text.size() || rate.Digits == 0) return std::nullopt;
  return rate;
}

std::string RateText(Rate rate) {
  std::string digits = std::to_string(rate.Units);
  if (rate.Digits == 0) return digits;
  if (static_cast<int>(digits.size()) <= rate.Digits) {
    digits.insert(0, static_cast<std::size_t>(rate.Digits + 1) - digits.size(), '0');
  }
  digits.insert(digits.size() - static_cast<std::size_t>(rate.Digits), 1, '.');
  return digits;
}

Dimensions DimensionsOf(const Settings& settings) noexcept {
  Dimensions d{};
  d.Runs = settings.Runs;
  d.Generations = settings.Generations;
  d.Population = settings.Population;
  d.AddressBits = settings.AddressBits;
  d.Blocks = 1 << settings.AddressBits;
  d.Terminals = d.AddressBits + d.Blocks;
  d.Levels = settings.Levels.value_or(settings.AddressBits);
  d.Genes = PowerOfThree(d.Levels);
  d.CasesPerBlock = settings.CasesPerAddress;
  d.Cases = d.Blocks * d.CasesPerBlock;
  d.PerfectBlockScore = 10 * d.CasesPerBlock;
  d.MaxFitness = d.Blocks * d.PerfectBlockScore;
  d.PopulationGenes = d.Population * d.Genes;
  d.WheelSlots = settings.WheelSlots.value_or(10 * settings.Population);
  d.Mutations = RoundedCount(settings.MutationRate, d.Population);
  d.Transpositions = RoundedCount(settings.TranspositionRate, d.Population);
  d.OnePointParents = PairedCount(settings.OnePointRate, d.Population);
  d.GeneRecombinationParents = PairedCount(settings.GeneRecombinationRate, d.Population);
  // Divisions, once: at 250 and 100 these are the doubles nearest 0.004 and
  // 0.01, the factors the experiment always multiplied by.
  d.AveragingFactor = 1.0 / d.Population;
  d.SuccessRateFactor = 1.0 / d.Runs;
  d.Draws = settings.Draws;
  return d;
}

Dimensions DefaultDimensions() noexcept {
  return DimensionsOf(Settings{});
}

}  // namespace mux11
