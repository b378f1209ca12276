// The sweep's grid read from --sweep and multiplied out into points.
#include "study/sweep/sweep_grid.h"

#include <algorithm>
#include <cstdint>

namespace mux11 {
namespace {

// Empty text is refused, so an empty FROM, TO or STEP fails ParseScaled, and so do ".5" and "5.",
// whose whole or fraction part is empty.
bool AllDigits(std::string_view text) noexcept {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/*
 * One value in one form, so that "040" and "40", or "0.50" and "0.5", name
 * one point and one folder: whole numbers without leading zeros, rates
 * without trailing zeros; a draw mode as it is written.
 */
std::string CanonicalValue(std::string_view text) {
  // When the text is all zeros, find_first_not_of finds nothing, so "000" becomes "0"; otherwise
  // the leading zeros are cut, as "040" becomes "40".
  if (AllDigits(text)) {
    const auto first = text.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(text.substr(first));
  }
  if (auto rate = ParseRate(text)) {
    // Drops one trailing fraction zero per pass while fraction digits remain: Units 50 with Digits
    // 2 becomes Units 5 with Digits 1, and Units 10 with Digits 1 becomes Units 1 with Digits 0.
    while (rate->Digits > 0 && rate->Units % 10 == 0) {
      rate->Units /= 10;
      --rate->Digits;
    }
    return RateText(*rate);
  }
  // Text that is neither a whole number nor a rate is kept exactly as given, so any difference in
  // spelling gives a different value and a different folder.
  return std::string(text);
}

// A decimal of a range: up to 10 digits, optionally a point and up to 6.
struct ScaledDecimal {
  // With at most 10 whole and 6 fraction digits, Units stays below 10^16, so it and every sum of a
  // range fit in int64.
  std::int64_t Units;  // the value times 10^Digits
  int Digits;
};

// Splits at the first '.'. A second point lands in the fraction and fails AllDigits. No sign is
// accepted, so a negative value never parses.
std::optional<ScaledDecimal> ParseScaled(std::string_view text) {
  const auto point = text.find('.');
  const std::string_view whole = text.substr(0, point);
  const std::string_view fraction =
      point == std::string_view::npos ? std::string_view{} : text.substr(point + 1);
  if (!AllDigits(whole) || whole.size() > 10 ||
      (point != std::string_view::npos && (!AllDigits(fraction) || fraction.size() > 6))) {
    return std::nullopt;
  }
  // Digits counts every fraction character, trailing zeros included: "12.50" gives Units 1250 with
  // Digits 2.
  ScaledDecimal value{0, static_cast<int>(fraction.size())};
  for (const char c : whole) value.Units = value.Units * 10 + (c - '0');
  for (const char c : fraction) value.Units = value.Units * 10 + (c - '0');
  return value;
}

// Adds one decimal place per multiplication by 10 and never removes places, so `digits` must be at
// least value.Digits: 0.1 (Units 1, Digits 1) raised to 2 digits is 10.
std::int64_t Scaled(ScaledDecimal value, int digits) {
  for (int d = value.Digits; d < digits; ++d) value.Units *= 10;
  return value.Units;
}

// Units / 10^digits written out in decimal.
std::string ScaledText(std::int64_t units, int digits) {
  // With power = 10^digits, the quotient is the whole part and the remainder is the fraction,
  // zero-padded to `digits` places: units 5 with digits 2 gives "0" and "05", so "0.05".
  std::int64_t power = 1;
  for (int d = 0; d < digits; ++d) power *= 10;
  std::string text = std::to_string(units / power);
  if (digits > 0) {
    std::string fraction = std::to_string(units % power);
    fraction.insert(0, static_cast<std::size_t>(digits) - fraction.size(), '0');
    text += "." + fraction;
  }
  return text;
}

// The most points one range may give: a sweep of more is a typing error.
constexpr std::int64_t MAX_RANGE_VALUES = 1000;

/*
 * "FROM:TO:STEP" as the values FROM, FROM + STEP, ... up to TO. All three
 * are scaled to integers by the most decimal places among them, so that
 * 0.1:0.3:0.1 gives exactly 0.1, 0.2 and 0.3, as a binary fraction would not.
 * A TO that whole steps miss is refused, not rounded: the user meant a value
 * the range would never take. Empty, with `problem` saying why, otherwise.
 */
std::optional<std::vector<std::string>> RangeValues(std::string_view text, std::string& problem) {
  const auto first = text.find(':');
  const auto second = text.find(':', first + 1);
  if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos) {
    problem = "a range is FROM:TO:STEP, three numbers";
    return std::nullopt;
  }
  const std::string_view parts[] = {
      text.substr(0, first), text.substr(first + 1, second - first - 1), text.substr(second + 1)};
  const char* names[] = {"FROM", "TO", "STEP"};
  ScaledDecimal scaled[3] = {};
  for (int k = 0; k < 3; ++k) {
    const auto value = ParseScaled(parts[k]);
    if (!value) {
      problem = std::string(names[k]) + " '" + std::string(parts[k]) +
                "' is no decimal: up to 10 digits, optionally a point and up to 6";
      return std::nullopt;
    }
    scaled[k] = *value;
  }
  // Scales all three parts to the same number of places. For 1:2:0.25 that is 2 places: 100, 200
  // and 25. For 0.1:0.3:0.1 it is 1 place: 1, 3 and 1.
  const int digits = std::max({scaled[0].Digits, scaled[1].Digits, scaled[2].Digits});
  const std::int64_t low = Scaled(scaled[0], digits);
  const std::int64_t high = Scaled(scaled[1], digits);
  const std::int64_t stride = Scaled(scaled[2], digits);
  if (stride <= 0) {
    problem = "STEP " + std::string(parts[2]) + " must be above 0";
    return std::nullopt;
  }
  if (high < low) {
    problem = "FROM " + std::string(parts[0]) + " is above TO " + std::string(parts[1]);
    return std::nullopt;
  }
  // The loop below makes (high - low) / stride + 1 values. A quotient of 999 still passes with
  // 1000 values, and a quotient of 1000 is refused before anything is built.
  if ((high - low) / stride >= MAX_RANGE_VALUES) {
    problem = "it takes more than " + std::to_string(MAX_RANGE_VALUES) + " values";
    return std::nullopt;
  }
  std::vector<std::string> values;
  // Values keep the common number of places, as "1.00" and "1.25". ParseSweepAxis makes them
  // canonical later.
  for (std::int64_t units = low; units <= high; units += stride) {
    values.push_back(ScaledText(units, digits));
  }
  // The values are built before this check so that the message can list them. For 0:1:0.3 the
  // units are 0, 3, 6 and 9 against a high of 10, which leaves remainder 1, so the range is
  // refused with the suggestion to end it at 0.9.
  if ((high - low) % stride != 0) {
    problem = "whole steps of " + std::string(parts[2]) + " from " + std::string(parts[0]) +
              " never reach " + std::string(parts[1]) + "; the range would take ";
    for (std::size_t k = 0; k < values.size(); ++k) {
      problem += (k > 0 ? "," : "") + CanonicalValue(values[k]);
    }
    problem += ": end it at " + CanonicalValue(values.back()) + " or give the values";
    return std::nullopt;
  }
  return values;
}

}  // namespace

std::optional<SweepAxis> ParseSweepAxis(std::string_view text, std::string& error) {
  const auto equals = text.find('=');
  // An '=' in the first position leaves the name empty, so it is refused here.
  if (equals == std::string_view::npos || equals == 0) {
    error = "--sweep " + std::string(text) + ": give NAME=V1,V2,... (a setting and its values)";
    return std::nullopt;
  }
  SweepAxis axis;
  axis.Name = std::string(text.substr(0, equals));
  Settings probe;
  // `probe` is scratch Settings whose changes are thrown away. The name counts as a setting when
  // ApplySetting accepts it with either "1" or "exact".
  if (!ApplySetting(probe, axis.Name, "1") && !ApplySetting(probe, axis.Name, "exact")) {
    error = "--sweep " + std::string(text) + ": '" + axis.Name + "' is no setting";
    return std::nullopt;
  }
  std::string_view values = text.substr(equals + 1);
  if (values.empty()) {
    error = "--sweep " + std::string(text) + ": no value to sweep " + axis.Name + " over";
    return std::nullopt;
  }
  std::vector<std::string> texts;
  // Any colon makes the whole value text a range, so "1,2:3" goes to RangeValues and fails there.
  if (values.find(':') != std::string_view::npos) {
    std::string problem;
    auto range = RangeValues(values, problem);
    if (!range) {
      error = "--sweep " + std::string(text) + ": " + problem;
      return std::nullopt;
    }
    texts = std::move(*range);
  } else {
    while (true) {
      const auto comma = values.find(',');
      // Empty pieces from "1,,2" or a trailing comma are kept and then refused below as empty
      // values.
      texts.emplace_back(values.substr(0, comma));
      if (comma == std::string_view::npos) break;
      values.remove_prefix(comma + 1);
    }
  }
  for (const std::string& value : texts) {
    // Range values pass through this same check. Duplicates are found after the canonical form is
    // taken, so "40,040" is refused as 40 given twice.
    if (value.empty() || !ApplySetting(probe, axis.Name, value)) {
      error = "--sweep " + std::string(text) + ": '" + value + "' is no value of " + axis.Name;
      return std::nullopt;
    }
    std::string canonical = CanonicalValue(value);
    if (std::find(axis.Values.begin(), axis.Values.end(), canonical) != axis.Values.end()) {
      error = "--sweep " + std::string(text) + ": the value " + canonical + " of " + axis.Name +
              " is given twice";
      return std::nullopt;
    }
    axis.Values.push_back(std::move(canonical));
  }
  return axis;
}

std::string SweepAxisText(const SweepAxis& axis) {
  // Joins the values with commas and no spaces; an axis with no values gives just "NAME=".
  std::string text = axis.Name + "=";
  for (std::size_t i = 0; i < axis.Values.size(); ++i) {
    if (i > 0) text += ',';
    text += axis.Values[i];
  }
  return text;
}

std::optional<std::vector<SweepPoint>> SweepGrid(const std::vector<SweepAxis>& axes,
                                                 const Settings& common, std::string& error) {
  // Names are compared pairwise before any point is made. A repeated name would apply two values
  // of the same setting to each point, and the later one would win.
  for (std::size_t i = 0; i < axes.size(); ++i) {
    for (std::size_t j = i + 1; j < axes.size(); ++j) {
      if (axes[i].Name == axes[j].Name) {
        error = "--sweep " + axes[i].Name + " is given twice: give all its values in one --sweep";
        return std::nullopt;
      }
    }
  }
  // The grid starts from one empty point, which the first axis multiplies into its own values.
  // With no axes the grid is one point with an empty Folder and the common settings.
  std::vector<SweepPoint> points(1);
  for (const SweepAxis& axis : axes) {
    std::vector<SweepPoint> next;
    next.reserve(points.size() * axis.Values.size());
    // Each existing point is extended by every value, so earlier axes vary slowest:
    // population=40,80 with rate=0.5,1 gives population-40_rate-0.5, population-40_rate-1,
    // population-80_rate-0.5 and population-80_rate-1.
    for (const SweepPoint& point : points) {
      for (const std::string& value : axis.Values) {
        SweepPoint longer = point;
        longer.Values.push_back(value);
        if (!longer.Folder.empty()) longer.Folder += '_';
        longer.Folder += axis.Name + "-" + value;
        next.push_back(std::move(longer));
      }
    }
    points = std::move(next);
  }
  for (SweepPoint& point : points) {
    Settings settings = common;
    for (std::size_t i = 0; i < axes.size(); ++i) {
      // The result is discarded here; SettingsProblem below judges whether the combined settings
      // hold together.
      static_cast<void>(ApplySetting(settings, axes[i].Name, point.Values[i]));
    }
    // A value accepted alone may still clash with the common settings or another axis. The first
    // refused point fails the whole grid.
    const std::string problem = SettingsProblem(settings);
    if (!problem.empty()) {
      error = "the point " + point.Folder + " is refused: " + problem;
      return std::nullopt;
    }
    point.Experiment = NormalizedSettings(settings);
    point.Size = DimensionsOf(point.Experiment);
  }
  return points;
}

}  // namespace mux11
