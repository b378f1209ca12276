// Settings read and written as text (rates, draw modes, the settings that
// changed, settings files), and the experiment's dimensions derived from them.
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

// The same rate however written: 0.1 and 0.10 are one value.
bool SameValue(Rate a, Rate b) noexcept {
  const bool comparable = a.Digits >= 0 && a.Digits <= MAX_FRACTION_DIGITS && b.Digits >= 0 &&
                          b.Digits <= MAX_FRACTION_DIGITS;
  if (!comparable) return a == b;
  return a.Units * PowerOfTen(b.Digits) == b.Units * PowerOfTen(a.Digits);
}

// What an unset follower stands for; 64 bits, as the settings may be any.
std::int64_t LevelsFollowed(const Settings& settings) noexcept {
  return settings.AddressBits;
}
std::int64_t WheelSlotsFollowed(const Settings& settings) noexcept {
  return 10 * static_cast<std::int64_t>(settings.Population);
}

void AddIfChanged(std::vector<SettingText>& changed, std::string_view name, int value,
                  int defaultValue) {
  if (value != defaultValue) changed.push_back({name, std::to_string(value)});
}

void AddIfChanged(std::vector<SettingText>& changed, std::string_view name, Rate value,
                  Rate defaultValue) {
  if (!SameValue(value, defaultValue)) changed.push_back({name, RateText(value)});
}

void AddLine(std::string& text, std::string_view name, std::string_view value) {
  text.append(name).append(" = ").append(value).append("\n");
}

// A follower that is unset: its present value, commented out, so that
// reading the file leaves it following.
void AddFollowerLine(std::string& text, std::string_view name, const std::optional<int>& value,
                     std::int64_t followed, std::string_view follows) {
  if (value) {
    AddLine(text, name, std::to_string(*value));
    return;
  }
  text.append("# ");
  AddLine(text, name, std::to_string(followed) + "  (unset: " + std::string(follows) + ")");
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

std::string_view DrawModeText(DrawMode mode) noexcept {
  return mode == DrawMode::Uniform ? "uniform" : "exact";
}

std::optional<DrawMode> ParseDrawMode(std::string_view text) noexcept {
  if (text == "exact") return DrawMode::Exact;
  if (text == "uniform") return DrawMode::Uniform;
  return std::nullopt;
}

std::vector<SettingText> ChangedSettings(const Settings& settings) {
  const Settings defaults;
  std::vector<SettingText> changed;
  AddIfChanged(changed, RUNS_NAME, settings.Runs, defaults.Runs);
  AddIfChanged(changed, GENERATIONS_NAME, settings.Generations, defaults.Generations);
  AddIfChanged(changed, POPULATION_NAME, settings.Population, defaults.Population);
  AddIfChanged(changed, ADDRESS_BITS_NAME, settings.AddressBits, defaults.AddressBits);
  if (settings.Levels && *settings.Levels != LevelsFollowed(settings)) {
    changed.push_back({LEVELS_NAME, std::to_string(*settings.Levels)});
  }
  AddIfChanged(changed, CASES_PER_ADDRESS_NAME, settings.CasesPerAddress, defaults.CasesPerAddress);
  if (settings.WheelSlots && *settings.WheelSlots != WheelSlotsFollowed(settings)) {
    changed.push_back({WHEEL_SLOTS_NAME, std::to_string(*settings.WheelSlots)});
  }
  AddIfChanged(changed, MUTATION_RATE_NAME, settings.MutationRate, defaults.MutationRate);
  AddIfChanged(changed, TRANSPOSITION_RATE_NAME, settings.TranspositionRate,
               defaults.TranspositionRate);
  AddIfChanged(changed, ONE_POINT_RATE_NAME, settings.OnePointRate, defaults.OnePointRate);
  AddIfChanged(changed, GENE_RECOMBINATION_RATE_NAME, settings.GeneRecombinationRate,
               defaults.GeneRecombinationRate);
  if (settings.Draws != defaults.Draws) {
    changed.push_back({DRAWS_NAME, std::string(DrawModeText(settings.Draws))});
  }
  return changed;
}

namespace {

std::optional<int> DecimalNumber(std::string_view text) noexcept {
  if (text.empty() || text.size() > 9) return std::nullopt;
  int number = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  return number;
}

Rate WithoutTrailingZeros(Rate rate) noexcept {
  while (rate.Digits > 0 && rate.Units % 10 == 0) {
    rate.Units /= 10;
    --rate.Digits;
  }
  return rate;
}

}  // namespace

bool ApplySetting(Settings& settings, std::string_view name, std::string_view value) {
  const struct {
    std::string_view Name;
    int* Target;
  } wholes[] = {{RUNS_NAME, &settings.Runs},
                {GENERATIONS_NAME, &settings.Generations},
                {POPULATION_NAME, &settings.Population},
                {ADDRESS_BITS_NAME, &settings.AddressBits},
                {CASES_PER_ADDRESS_NAME, &settings.CasesPerAddress}};
  for (const auto& whole : wholes) {
    if (name != whole.Name) continue;
    const auto number = DecimalNumber(value);
    if (number) *whole.Target = *number;
    return number.has_value();
  }
  if (name == LEVELS_NAME || name == WHEEL_SLOTS_NAME) {
    const auto number = DecimalNumber(value);
    if (number) (name == LEVELS_NAME ? settings.Levels : settings.WheelSlots) = *number;
    return number.has_value();
  }
  const struct {
    std::string_view Name;
    Rate* Target;
  } rates[] = {{MUTATION_RATE_NAME, &settings.MutationRate},
               {TRANSPOSITION_RATE_NAME, &settings.TranspositionRate},
               {ONE_POINT_RATE_NAME, &settings.OnePointRate},
               {GENE_RECOMBINATION_RATE_NAME, &settings.GeneRecombinationRate}};
  for (const auto& rate : rates) {
    if (name != rate.Name) continue;
    const auto parsed = ParseRate(value);
    if (parsed) *rate.Target = *parsed;
    return parsed.has_value();
  }
  if (name == DRAWS_NAME) {
    const auto mode = ParseDrawMode(value);
    if (mode) settings.Draws = *mode;
    return mode.has_value();
  }
  return false;
}

Settings NormalizedSettings(const Settings& settings) {
  Settings normalized;
  for (const SettingText& changed : ChangedSettings(settings)) {
    static_cast<void>(ApplySetting(normalized, changed.Name, changed.Value));
  }
  for (Rate* rate : {&normalized.MutationRate, &normalized.TranspositionRate,
                     &normalized.OnePointRate, &normalized.GeneRecombinationRate}) {
    *rate = WithoutTrailingZeros(*rate);
  }
  return normalized;
}

std::string SettingsFileText(const Settings& settings) {
  std::string text =
      "# Settings of the multiplexer experiment; --config FILE reads them, and options "
      "given beside it win.\n";
  AddLine(text, RUNS_NAME, std::to_string(settings.Runs));
  AddLine(text, GENERATIONS_NAME, std::to_string(settings.Generations));
  AddLine(text, POPULATION_NAME, std::to_string(settings.Population));
  AddLine(text, ADDRESS_BITS_NAME, std::to_string(settings.AddressBits));
  AddFollowerLine(text, LEVELS_NAME, settings.Levels, LevelsFollowed(settings), "the address bits");
  AddLine(text, CASES_PER_ADDRESS_NAME, std::to_string(settings.CasesPerAddress));
  AddFollowerLine(text, WHEEL_SLOTS_NAME, settings.WheelSlots, WheelSlotsFollowed(settings),
                  "10 x the population");
  AddLine(text, MUTATION_RATE_NAME, RateText(settings.MutationRate));
  AddLine(text, TRANSPOSITION_RATE_NAME, RateText(settings.TranspositionRate));
  AddLine(text, ONE_POINT_RATE_NAME, RateText(settings.OnePointRate));
  AddLine(text, GENE_RECOMBINATION_RATE_NAME, RateText(settings.GeneRecombinationRate));
  // Quoted, as a text value of TOML is.
  std::string draws(1, '"');
  draws.append(DrawModeText(settings.Draws)).push_back('"');
  AddLine(text, DRAWS_NAME, draws);
  return text;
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
