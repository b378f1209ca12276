// Settings read and written as text (numbers, rates, draw modes, the settings
// that changed, settings files), each by a loop over the table of settings,
// and the experiment's dimensions derived from them.
#include "core/settings.h"

#include "core/settings_table.h"

namespace mux11 {
namespace {

constexpr int MAX_INTEGER_DIGITS = 4;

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

// Whether the row's value differs from the one its default gives. A
// follower differs only when it leaves what it follows.
bool Changed(const SettingRow& row, const Settings& settings) {
  const Settings defaults;
  switch (row.Kind) {
    case SettingKind::Whole:
      if (row.Follower != nullptr) {
        const std::optional<int>& value = settings.*row.Follower;
        return value && *value != row.Followed(settings);
      }
      return settings.*row.Whole != defaults.*row.Whole;
    case SettingKind::Rate:
      return !SameValue(settings.*row.RateField, defaults.*row.RateField);
    case SettingKind::Choice:
      break;
  }
  return settings.*row.ChoiceField != defaults.*row.ChoiceField;
}

Rate WithoutTrailingZeros(Rate rate) noexcept {
  while (rate.Digits > 0 && rate.Units % 10 == 0) {
    rate.Units /= 10;
    --rate.Digits;
  }
  return rate;
}

void AddLine(std::string& text, std::string_view name, std::string_view value) {
  text.append(name).append(" = ").append(value).append("\n");
}

}  // namespace

std::optional<std::int64_t> ParseWholeNumber(std::string_view text, std::int64_t most) noexcept {
  if (text.empty()) return std::nullopt;
  std::int64_t value = 0;
  for (const char digit : text) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value = value * 10 + (digit - '0');
    // Checked at every digit, so that no number of digits overflows.
    if (value > most) return std::nullopt;
  }
  return value;
}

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
  std::vector<SettingText> changed;
  for (const SettingRow& row : SettingRows()) {
    if (Changed(row, settings)) changed.push_back({row.Name, *SettingValueText(row, settings)});
  }
  return changed;
}

bool ApplySetting(Settings& settings, std::string_view name, std::string_view value) {
  const SettingRow* row = FindSetting(name);
  return row != nullptr && ApplySettingText(*row, settings, value);
}

Settings NormalizedSettings(const Settings& settings) {
  Settings normalized;
  for (const SettingText& changed : ChangedSettings(settings)) {
    static_cast<void>(ApplySetting(normalized, changed.Name, changed.Value));
  }
  for (const SettingRow& row : SettingRows()) {
    if (row.Kind == SettingKind::Rate) {
      normalized.*row.RateField = WithoutTrailingZeros(normalized.*row.RateField);
    }
  }
  return normalized;
}

std::string SettingsFileText(const Settings& settings) {
  std::string text =
      "# Settings of the multiplexer experiment; --config FILE reads them, and options "
      "given beside it win.\n";
  for (const SettingRow& row : SettingRows()) {
    const auto value = SettingValueText(row, settings);
    if (!value) {
      // An unset follower: its present value, commented out, so that
      // reading the file leaves it following.
      text.append("# ");
      AddLine(
          text, row.Name,
          std::to_string(row.Followed(settings)) + "  (unset: " + std::string(row.Follows) + ")");
    } else if (row.Kind == SettingKind::Choice) {
      // Quoted, as a text value of TOML is.
      AddLine(text, row.Name, "\"" + *value + "\"");
    } else {
      AddLine(text, row.Name, *value);
    }
  }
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
