// A sweep's grid: the settings swept with their values as --sweep gives
// them, and the points of their product, each a whole experiment's settings
// and the name of its study's folder.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"

namespace mux11 {

// One swept setting: its name as its option has it (without "--") and its
// values, each in the one form the point's folder name shows.
struct SweepAxis {
  std::string Name;
  std::vector<std::string> Values;
  bool operator==(const SweepAxis&) const = default;
};

// "NAME=V1,V2,...": a setting and at least one value of its form, no value
// twice; or "NAME=FROM:TO:STEP", the values from FROM to TO by STEP, exact
// in decimal. Empty, with `error` set, otherwise.
[[nodiscard]] std::optional<SweepAxis> ParseSweepAxis(std::string_view text, std::string& error);

// "NAME=V1,V2,...", as ParseSweepAxis reads it.
[[nodiscard]] std::string SweepAxisText(const SweepAxis& axis);

// One point of the grid.
struct SweepPoint {
  std::vector<std::string> Values;  // one per axis, in the axes' order
  std::string Folder;               // "population-40_mutation-rate-0.5"
  Settings Experiment;              // the common settings with the point's values, normalized
  Dimensions Size;                  // Experiment's
};

// The product of the axes, the first axis varying slowest, each point the
// common settings with its values. Empty, with `error` naming the point,
// when a point's settings are refused, or two axes name one setting.
[[nodiscard]] std::optional<std::vector<SweepPoint>> SweepGrid(const std::vector<SweepAxis>& axes,
                                                               const Settings& common,
                                                               std::string& error);

}  // namespace mux11
