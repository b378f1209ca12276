// The table of settings and what every consumer needs from a row: its value
// as text, its parsing, its refusals and its help line.
#include "core/settings_table.h"

#include <climits>

namespace mux11 {
namespace {

// Shared reason for the upper limit of runs and generations; it begins with ", which" because a
// refusal appends it straight after the limit, as in "must be at most 100000, which keeps the run
// record and every counter small".
constexpr std::string_view SMALL_COUNTERS = ", which keeps the run record and every counter small";
// The words of the draw row, in the order of DrawMode: index 0 is Exact and 1 is Uniform.
// ApplySettingText casts a word's index to DrawMode and SettingValueText casts back, so this order
// must match the enumeration.
constexpr std::string_view DRAW_MODES[] = {"exact", "uniform"};

// Each row names only what it has; the rest keeps the defaults of SettingRow,
// which this compiler still warns about for designated initializers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
constexpr SettingRow ROWS[] = {
    {.Name = "runs",
     .Kind = SettingKind::Whole,
     .Placeholder = "N",
     .Help = "Runs per execution",
     .Whole = &Settings::Runs,
     .Least = {1, ""},
     .Most = {100000, SMALL_COUNTERS}},
    {.Name = "generations",
     .Kind = SettingKind::Whole,
     .Placeholder = "N",
     .Help = "Generations per run",
     .Whole = &Settings::Generations,
     .Least = {1, ""},
     .Most = {100000, SMALL_COUNTERS}},
    {.Name = "population",
     .Kind = SettingKind::Whole,
     .Placeholder = "N",
     .Help = "Individuals",
     .Whole = &Settings::Population,
     .Least = {2, ": one individual leaves nothing to select among and no pair to recombine"},
     .Most = {32768, ": an individual's index must fit one raw draw of 0 to 32767"}},
    {.Name = "address-bits",
     .Kind = SettingKind::Whole,
     .Placeholder = "K",
     .Help = "Address bits: the (K + 2^K)-input multiplexer",
     .Whole = &Settings::AddressBits,
     .Least = {1, ": a multiplexer needs an address input"},
     .Most = {4, ": the address inputs are a, b, c and d"},
     .Label = "Address bits"},
    {.Name = "levels",
     .Kind = SettingKind::Whole,
     .Placeholder = "L",
     .Help = "Levels of the IF tree (3^L genes)",
     .Follower = &Settings::Levels,
     .Followed = [](const Settings& s) -> std::int64_t { return s.AddressBits; },
     .Follows = "the address bits",
     .FollowsHelp = "K",
     .Least = {1, ": the tree has at least one IF"},
     .Most = {5, ": 243 genes, so that a gene's index fits in one byte"},
     .LimitsNote = " and at least K",
     .Label = "Levels"},
    {.Name = "cases-per-address",
     .Kind = SettingKind::Whole,
     .Placeholder = "C",
     .Help = "Fitness cases per address",
     .Whole = &Settings::CasesPerAddress,
     .Least = {1, ": every address is tried"},
     .Most = {32, ": one address's outcomes fill one 32-bit lane at most"},
     .Label = "Cases per address"},
    {.Name = "wheel-slots",
     .Kind = SettingKind::Whole,
     .Placeholder = "W",
     .Help = "Roulette wheel slots",
     .Follower = &Settings::WheelSlots,
     .Followed = [](const Settings& s) { return 10 * static_cast<std::int64_t>(s.Population); },
     .Follows = "10 x the population",
     .FollowsHelp = "10 x population",
     .Least = {0, " (--population + 1): with fewer slots the wheel can be left with none to spin"},
     .Most = {1000000000, ": the wheel's last bound then stays below 2^30, the reach of a draw"},
     .LeastOf = [](const Settings& s) { return static_cast<std::int64_t>(s.Population) + 1; },
     .LeastHelp = "population + 1",
     .Label = "Wheel slots"},
    {.Name = "mutation-rate",
     .Kind = SettingKind::Rate,
     .Placeholder = "RATE",
     .Help = "Point mutations per individual",
     .RateField = &Settings::MutationRate,
     .Most = {1000, ", which keeps every count and its arithmetic within range"},
     .Label = "Mutation rate",
     .Count = [](const Dimensions& d) { return d.Mutations; },
     .Counted = "point mutations"},
    {.Name = "transposition-rate",
     .Kind = SettingKind::Rate,
     .Placeholder = "RATE",
     .Help = "Share of individuals transposed",
     .RateField = &Settings::TranspositionRate,
     .Most = {1000, ", which keeps every count and its arithmetic within range"},
     .Label = "Transposition rate",
     .Count = [](const Dimensions& d) { return d.Transpositions; },
     .Counted = "individuals"},
    {.Name = "one-point-rate",
     .Kind = SettingKind::Rate,
     .Placeholder = "RATE",
     .Help = "Share of individuals in one-point recombination",
     .RateField = &Settings::OnePointRate,
     .Most = {1000, ", which keeps every count and its arithmetic within range"},
     .Label = "One-point recombination rate",
     .Count = [](const Dimensions& d) { return d.OnePointParents; },
     .Counted = "parents"},
    {.Name = "gene-recombination-rate",
     .Kind = SettingKind::Rate,
     .Placeholder = "RATE",
     .Help = "Share of individuals in gene recombination",
     .RateField = &Settings::GeneRecombinationRate,
     .Most = {1000, ", which keeps every count and its arithmetic within range"},
     .Label = "Gene recombination rate",
     .Count = [](const Dimensions& d) { return d.GeneRecombinationParents; },
     .Counted = "parents"},
    {.Name = "draws",
     .Kind = SettingKind::Choice,
     .Placeholder = "MODE",
     .Help = "exact: a draw keeps its last decimal digits, as the experiment always drew; "
             "uniform: every value equally likely",
     .ChoiceField = &Settings::Draws,
     .Choices = DRAW_MODES,
     .ChoiceWhat = "draw mode",
     .Label = "Draws"},
};
#pragma GCC diagnostic pop

// "exact or uniform", "a, b or c".
std::string ChoicesText(const SettingRow& row) {
  // Commas between all words but the last pair, which " or " joins: for three choices, k = 1 adds
  // ", " and k = 2 adds " or ", giving "a, b or c". No choices give an empty text.
  std::string text;
  for (std::size_t k = 0; k < row.Choices.size(); ++k) {
    if (k > 0) text += k + 1 == row.Choices.size() ? " or " : ", ";
    text += row.Choices[k];
  }
  return text;
}

// The rate's whole part above `most`, or equal with a fraction.
bool RateAbove(Rate rate, std::int64_t most) noexcept {
  // Compares in integers without scaling `most` up. For 1000.5 (Units 10005, Digits 1) the scale
  // is 10, the whole part 1000 equals most and the remainder 5 is not zero, so it is above; 1000.0
  // (10000, 1) has remainder 0 and is not.
  std::int64_t scale = 1;
  for (int d = 0; d < rate.Digits; ++d) scale *= 10;
  return rate.Units / scale > most || (rate.Units / scale == most && rate.Units % scale != 0);
}

}  // namespace

// The span covers the constexpr table, so rows and the pointers FindSetting returns stay valid for
// the whole program.
std::span<const SettingRow> SettingRows() noexcept {
  return ROWS;
}

// A linear, exact and case-sensitive match on the name without "--".
const SettingRow* FindSetting(std::string_view name) noexcept {
  for (const SettingRow& row : ROWS) {
    if (row.Name == name) return &row;
  }
  return nullptr;
}

// An unset follower yields no value rather than the value it follows; SettingsFileText and
// GivenSettingsProblem both branch on that empty result.
std::optional<std::string> SettingValueText(const SettingRow& row, const Settings& settings) {
  switch (row.Kind) {
    case SettingKind::Whole:
      if (row.Follower != nullptr) {
        const std::optional<int>& value = settings.*row.Follower;
        if (!value) return std::nullopt;
        return std::to_string(*value);
      }
      return std::to_string(settings.*row.Whole);
    case SettingKind::Rate:
      return RateText(settings.*row.RateField);
    case SettingKind::Choice:
      break;
  }
  // A choice outside the table's words is written as its number, so a bad value can still be
  // shown, as SettingRangeProblem's refusal does.
  const auto index = static_cast<std::size_t>(settings.*row.ChoiceField);
  return index < row.Choices.size() ? std::string(row.Choices[index]) : std::to_string(index);
}

std::string GivenSettingsProblem(std::span<const SettingText> given, const Settings& recorded,
                                 std::string_view where) {
  // Each given setting is judged by normalized forms, not by text: applied to a copy of
  // `recorded`, it must leave the normalized settings unchanged. So "0.10" matches a recorded 0.1,
  // and levels 3 given beside recorded address bits 3 with levels unset matches, since
  // ChangedSettings skips a follower equal to what it follows.
  const Settings normalized = NormalizedSettings(recorded);
  for (const SettingText& setting : given) {
    const SettingRow* row = FindSetting(setting.Name);
    // Names that are no setting are passed over here.
    if (row == nullptr) continue;
    Settings changed = recorded;
    // A value not of the row's form fails to apply and is reported as differing.
    if (ApplySettingText(*row, changed, setting.Value) &&
        NormalizedSettings(changed) == normalized) {
      continue;
    }
    const auto value = SettingValueText(*row, recorded);
    // A recorded unset follower is shown as its present value and what it follows, such as "2500
    // (10 x the population)" for wheel slots at population 250.
    const std::string own =
        value ? *value
              : std::to_string(row->Followed(recorded)) + " (" + std::string(row->Follows) + ")";
    return "--" + std::string(setting.Name) + " " + setting.Value + ": " + std::string(where) +
           " has --" + std::string(setting.Name) + " " + own +
           "; it keeps its own settings: give that value or none";
  }
  return {};
}

bool ApplySettingText(const SettingRow& row, Settings& settings, std::string_view text) {
  switch (row.Kind) {
    case SettingKind::Whole: {
      // Any decimal number up to INT_MAX is accepted, so the cast to int cannot overflow; whether
      // it lies in the row's range is SettingRangeProblem's to check.
      const auto number = ParseWholeNumber(text, INT_MAX);
      if (!number) return false;
      // Giving a follower a value sets it even when that value equals what it follows.
      if (row.Follower != nullptr) {
        settings.*row.Follower = static_cast<int>(*number);
      } else {
        settings.*row.Whole = static_cast<int>(*number);
      }
      return true;
    }
    case SettingKind::Rate: {
      const auto rate = ParseRate(text);
      // On failure the field keeps its old value; this holds for every kind.
      if (rate) settings.*row.RateField = *rate;
      return rate.has_value();
    }
    case SettingKind::Choice:
      break;
  }
  for (std::size_t k = 0; k < row.Choices.size(); ++k) {
    if (row.Choices[k] != text) continue;
    // The word's position in Choices is the enumeration value.
    settings.*row.ChoiceField = static_cast<DrawMode>(k);
    return true;
  }
  return false;
}

std::string SettingFormProblem(const SettingRow& row, std::string_view subject,
                               std::string_view text) {
  std::string problem = std::string(subject) + ": '" + std::string(text) + "' ";
  switch (row.Kind) {
    // Whole numbers read in, above INT_MAX, end here too; the message names the row's upper limit,
    // as that is the limit such a value breaks.
    case SettingKind::Whole:
      // A number too large for an int can only be too large for the setting.
      return problem + "is no whole number up to " + std::to_string(row.Most.Value) +
             ": write decimal digits only";
    case SettingKind::Rate:
      return problem +
             "is no rate: write 1 to 4 digits, optionally a point and 1 to 6 digits, as 2, 0.1 "
             "or 0.25";
    case SettingKind::Choice:
      break;
  }
  return problem + "is no " + std::string(row.ChoiceWhat) + ": write " + ChoicesText(row);
}

std::string SettingRangeProblem(const SettingRow& row, std::string_view subject,
                                const Settings& settings, bool others) {
  const std::string head = std::string(subject) + " ";
  switch (row.Kind) {
    case SettingKind::Whole: {
      std::int64_t value = 0;
      if (row.Follower != nullptr) {
        // An unset follower takes its value from other settings and has no range of its own to
        // check.
        if (!(settings.*row.Follower)) return {};
        value = *(settings.*row.Follower);
      } else {
        value = settings.*row.Whole;
      }
      const std::string at = head + std::to_string(value) + ": must be at ";
      // A least that depends on other settings, such as wheel slots at least population + 1, is
      // checked only with `others`; then no least at all is checked for that row. With population
      // 250 and 250 slots the refusal is "--wheel-slots 250: must be at least 251 (--population +
      // 1): ...".
      if (row.LeastOf == nullptr || others) {
        const std::int64_t least = row.LeastOf != nullptr ? row.LeastOf(settings) : row.Least.Value;
        if (value < least)
          return at + "least " + std::to_string(least) + std::string(row.Least.Why);
      }
      if (value > row.Most.Value) {
        return at + "most " + std::to_string(row.Most.Value) + std::string(row.Most.Why);
      }
      return {};
    }
    case SettingKind::Rate: {
      // A rate as ParseRate gives it, at most 1000: the counts are then at
      // most 1000 x 32768, and their arithmetic stays within 64 bits.
      const Rate rate = settings.*row.RateField;
      // A rate with a sign or more than six fraction digits cannot be written as a rate, so its
      // units and digits are shown as they are.
      if (rate.Units < 0 || rate.Digits < 0 || rate.Digits > MAX_FRACTION_DIGITS) {
        return std::string(subject) + ": " + std::to_string(rate.Units) + " / 10^" +
               std::to_string(rate.Digits) +
               " is no rate: no sign and at most 6 digits after the point";
      }
      // The upper limit is compared through RateAbove so that a fraction just above it, such as
      // 1000.5, is refused.
      if (RateAbove(rate, row.Most.Value)) {
        return head + RateText(rate) + ": must be at most " + std::to_string(row.Most.Value) +
               std::string(row.Most.Why);
      }
      return {};
    }
    case SettingKind::Choice:
      break;
  }
  const auto index = static_cast<std::size_t>(settings.*row.ChoiceField);
  if (index < row.Choices.size()) return {};
  return head + std::to_string(index) + ": must be " + ChoicesText(row);
}

std::string SettingHelp(const SettingRow& row, std::size_t width) {
  // '\x01' keeps "1 to" together, so that a limit never starts a line with "to".
  std::string text(row.Help);
  // Choice rows have no limits, so only their help and default are shown.
  if (row.Kind != SettingKind::Choice) {
    text += ", ";
    text += row.LeastOf != nullptr ? std::string(row.LeastHelp) : std::to_string(row.Least.Value);
    // For population the text becomes "Individuals, 2\x01to 32768 [250]", which Wrapped prints as
    // "Individuals, 2 to 32768 [250]".
    text += "\x01to " + std::to_string(row.Most.Value) + std::string(row.LimitsNote);
  }
  text += " [";
  // A follower's default depends on other settings, so the brackets name what it follows, such as
  // "[K]", rather than a number.
  if (row.Followed != nullptr) {
    text += row.FollowsHelp;
  } else {
    text += *SettingValueText(row, Settings{});
  }
  text += ']';
  return Wrapped(text, width);
}

std::string Wrapped(std::string_view text, std::size_t width) {
  std::string wrapped;
  std::size_t lineStart = 0;
  while (!text.empty()) {
    // Only ' ' splits words, so a '\x01' stays inside its word and cannot become a break.
    const auto blank = text.find(' ');
    const std::string_view word = text.substr(0, blank);
    text = blank == std::string_view::npos ? std::string_view{} : text.substr(blank + 1);
    const std::size_t column = wrapped.size() - lineStart;
    // A word starts a new line when the blank and the word would pass `width`. At column 0 it is
    // appended whatever its length, so a word wider than `width` stands alone. With width 10, "ab
    // cd efgh" fits on one line (5 + 1 + 4 = 10); with width 8, "efgh" starts a second line.
    if (column > 0 && column + 1 + word.size() > width) {
      wrapped += '\n';
      lineStart = wrapped.size();
    } else if (column > 0) {
      wrapped += ' ';
    }
    wrapped += word;
  }
  // Only after wrapping are the binding '\x01' marks turned into real blanks.
  for (char& c : wrapped) {
    if (c == '\x01') c = ' ';
  }
  return wrapped;
}

}  // namespace mux11
