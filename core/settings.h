// What a user may vary, one plain record filled from defaults, a settings
// file and options (options win), checked once before anything runs; and
// the sizes and counts derived from it, read everywhere else as const.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mux11 {

// How bounded draws reduce a raw value.
enum class DrawMode : std::uint8_t {
  Exact,    // the last decimal digits, as the experiment always drew
  Uniform,  // every value of the interval equally likely
};

// A rate as written, in decimal: Units / 10^Digits exactly, so that counts
// come out as a person computes them by hand.
struct Rate {
  std::int64_t Units = 0;
  int Digits = 0;  // after the point
  friend bool operator==(const Rate&, const Rate&) = default;
};

// 1 to 4 digits, optionally a point and 1 to 6 digits; empty otherwise.
[[nodiscard]] std::optional<Rate> ParseRate(std::string_view text) noexcept;
// The rate as it is written back: "2", "0.1", "0.25".
[[nodiscard]] std::string RateText(Rate rate);

struct Settings {
  int Runs = 100;
  int Generations = 400;
  int Population = 250;
  int AddressBits = 3;        // k: the (k + 2^k)-input multiplexer
  std::optional<int> Levels;  // of the IF tree; empty: the address bits
  int CasesPerAddress = 20;
  std::optional<int> WheelSlots;     // empty: 10 x the population
  Rate MutationRate{2, 0};           // point mutations per chromosome
  Rate TranspositionRate{1, 1};      // share of individuals transposed
  Rate OnePointRate{1, 1};           // share of individuals in one-point recombination
  Rate GeneRecombinationRate{7, 1};  // share of individuals in gene recombination
  DrawMode Draws = DrawMode::Exact;
  friend bool operator==(const Settings&, const Settings&) = default;
};

// Decimal digits only, at most `most`: "010" is ten, and "0x10", "+5",
// "1e3" or " 5" are no whole number, so that a number means what it says
// wherever it is given.
[[nodiscard]] std::optional<std::int64_t> ParseWholeNumber(std::string_view text,
                                                           std::int64_t most) noexcept;

// The digits a rate may have after its point.
inline constexpr int MAX_FRACTION_DIGITS = 6;

// "exact" or "uniform", as the option and a settings file write it.
[[nodiscard]] std::string_view DrawModeText(DrawMode mode) noexcept;
[[nodiscard]] std::optional<DrawMode> ParseDrawMode(std::string_view text) noexcept;

// One setting as a user writes it: its name (without "--") and its value.
struct SettingText {
  std::string_view Name;
  std::string Value;
  friend bool operator==(const SettingText&, const SettingText&) = default;
};

// The settings whose values differ from what their defaults give, in the
// order of the table of settings: what a reader needs besides "the defaults" to
// know the experiment. Levels and wheel slots count as changed only when
// they are set to another value than the one they follow (the address bits,
// 10 x the population); a rate only when its value differs (0.10 is 0.1).
// These options, given alone, run the same experiment.
[[nodiscard]] std::vector<SettingText> ChangedSettings(const Settings& settings);

// Sets the setting `name` (as its option is named, without "--") from
// `value` written as a user writes it: decimal digits, a rate, exact or
// uniform. False when the name is no setting or the value not of its form;
// ranges and combinations are SettingsProblem's to check.
[[nodiscard]] bool ApplySetting(Settings& settings, std::string_view name, std::string_view value);

// The same experiment's settings in one form: ChangedSettings applied to the
// defaults, rates without trailing zeros. Two settings run the same
// experiment exactly when their normalized forms are equal.
[[nodiscard]] Settings NormalizedSettings(const Settings& settings);

// A settings file holding every setting, one "name = value" line each after
// a comment line; levels and wheel slots that follow another setting stand
// in comment lines, so that the file reads back (--config) to exactly
// `settings`.
[[nodiscard]] std::string SettingsFileText(const Settings& settings);

// The sizes and counts of one experiment, derived once from valid settings.
struct Dimensions {
  int Runs;
  int Generations;
  int Population;
  int AddressBits;
  int Blocks;     // 2^AddressBits: one block of cases per address
  int Terminals;  // AddressBits + Blocks
  int Levels;
  int Genes;  // 3^Levels
  int CasesPerBlock;
  int Cases;              // Blocks x CasesPerBlock
  int PerfectBlockScore;  // 10 x CasesPerBlock
  int MaxFitness;         // Blocks x PerfectBlockScore
  int PopulationGenes;    // Population x Genes
  int WheelSlots;
  int Mutations;                 // round(rate x population), halves up
  int Transpositions;            // the same
  int OnePointParents;           // 2 x floor(rate x population / 2)
  int GeneRecombinationParents;  // the same
  double AveragingFactor;        // 1.0 / Population, the sum of fitness is multiplied by it
  double SuccessRateFactor;      // 1.0 / Runs
  DrawMode Draws;
};

// What is wrong with `settings`, as one line naming the setting, its value
// and the limit; empty when they can run.
[[nodiscard]] std::string SettingsProblem(const Settings& settings);

// The dimensions of settings that SettingsProblem accepts.
[[nodiscard]] Dimensions DimensionsOf(const Settings& settings) noexcept;

// The experiment as it always ran: 100 runs, 400 generations, 250
// chromosomes of 27 genes for the 11-input multiplexer.
[[nodiscard]] Dimensions DefaultDimensions() noexcept;

}  // namespace mux11
