// The sweep's grid read from --sweep and multiplied out into points.
#include "study/sweep_grid.h"

#include <algorithm>

namespace mux11 {
namespace {

// An empty text is not all digits, so "" is never taken for zero.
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
  // "040" becomes "40"; "000" has no digit other than zero, so find_first_not_of gives npos and
  // the value becomes "0".
  if (AllDigits(text)) {
    const auto first = text.find_first_not_of('0');
    return first == std::string_view::npos ? "0" : std::string(text.substr(first));
  }
  if (auto rate = ParseRate(text)) {
    // Each pass drops one trailing zero digit: Units 50 with Digits 2 becomes Units 5 with Digits
    // 1, and the loop stops once Units is no longer a multiple of ten or no digit is left.
    while (rate->Digits > 0 && rate->Units % 10 == 0) {
      rate->Units /= 10;
      --rate->Digits;
    }
    return RateText(*rate);
  }
  return std::string(text);
}

}  // namespace

std::optional<SweepAxis> ParseSweepAxis(std::string_view text, std::string& error) {
  const auto equals = text.find('=');
  // An '=' in first place would leave an empty setting name.
  if (equals == std::string_view::npos || equals == 0) {
    error = "--sweep " + std::string(text) + ": give NAME=V1,V2,... (a setting and its values)";
    return std::nullopt;
  }
  SweepAxis axis;
  axis.Name = std::string(text.substr(0, equals));
  Settings probe;
  // The name is checked by applying a whole number and then "exact" to a scratch Settings; a name
  // that accepts neither value is taken for no setting.
  if (!ApplySetting(probe, axis.Name, "1") && !ApplySetting(probe, axis.Name, "exact")) {
    error = "--sweep " + std::string(text) + ": '" + axis.Name + "' is no setting";
    return std::nullopt;
  }
  std::string_view values = text.substr(equals + 1);
  if (values.empty()) {
    error = "--sweep " + std::string(text) + ": no value to sweep " + axis.Name + " over";
    return std::nullopt;
  }
  // One pass per comma-separated value: "N=1,,2" and "N=1," both reach an empty value and are
  // refused.
  while (true) {
    const auto comma = values.find(',');
    const std::string_view value = values.substr(0, comma);
    if (value.empty() || !ApplySetting(probe, axis.Name, value)) {
      error = "--sweep " + std::string(text) + ": '" + std::string(value) + "' is no value of " +
              axis.Name;
      return std::nullopt;
    }
    std::string canonical = CanonicalValue(value);
    // Duplicates are compared in canonical form, so "N=40,040" is refused as the value 40 given
    // twice.
    if (std::find(axis.Values.begin(), axis.Values.end(), canonical) != axis.Values.end()) {
      error = "--sweep " + std::string(text) + ": the value " + canonical + " of " + axis.Name +
              " is given twice";
      return std::nullopt;
    }
    axis.Values.push_back(std::move(canonical));
    if (comma == std::string_view::npos) break;
    values.remove_prefix(comma + 1);
  }
  return axis;
}

std::string SweepAxisText(const SweepAxis& axis) {
  std::string text = axis.Name + "=";
  for (std::size_t i = 0; i < axis.Values.size(); ++i) {
    if (i > 0) text += ',';
    text += axis.Values[i];
  }
  return text;
}

std::optional<std::vector<SweepPoint>> SweepGrid(const std::vector<SweepAxis>& axes,
                                                 const Settings& common, std::string& error) {
  // Every pair of axes is compared, so two --sweep options naming one setting fail before any
  // point is built.
  for (std::size_t i = 0; i < axes.size(); ++i) {
    for (std::size_t j = i + 1; j < axes.size(); ++j) {
      if (axes[i].Name == axes[j].Name) {
        error = "--sweep " + axes[i].Name + " is given twice: give all its values in one --sweep";
        return std::nullopt;
      }
    }
  }
  // The grid starts as one empty point, and each axis multiplies it by its value count. Axes A=1,2
  // and B=x,y,z give 6 points in the order A-1_B-x, A-1_B-y, A-1_B-z, A-2_B-x and so on: the last
  // axis varies fastest.
  std::vector<SweepPoint> points(1);
  for (const SweepAxis& axis : axes) {
    std::vector<SweepPoint> next;
    next.reserve(points.size() * axis.Values.size());
    for (const SweepPoint& point : points) {
      for (const std::string& value : axis.Values) {
        SweepPoint longer = point;
        longer.Values.push_back(value);
        // Parts for successive axes are joined by '_', and the first part has none in front of it.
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
      // Values were appended in axis order, so point.Values[i] belongs to axes[i].
      static_cast<void>(ApplySetting(settings, axes[i].Name, point.Values[i]));
    }
    // The whole combination, the common settings included, is checked; the first point refused
    // fails the whole grid.
    const std::string problem = SettingsProblem(settings);
    if (!problem.empty()) {
      error = "the point " + point.Folder + " is refused: " + problem;
      return std::nullopt;
    }
    point.Experiment = NormalizedSettings(settings);
  }
  return points;
}

}  // namespace mux11
