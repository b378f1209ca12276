// sweep.state: what a sweep's folder is a sweep of (its axes, its seeds and
// the settings common to every point), written once, atomically, when the
// sweep starts, and read back by --resume.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/settings.h"
#include "study/sweep/sweep_grid.h"
#include "study/totals/seed_range.h"

namespace mux11 {

struct SweepPlan {
  std::vector<SweepAxis> Axes;  // one or more
  SeedRange Seeds{0, 0};        // every point's seeds
  Settings Common;              // the settings not swept, normalized
  bool operator==(const SweepPlan&) const = default;
};

// A version line, "seeds: FIRST-LAST", one "sweep: NAME=V1,V2" line per axis,
// one "setting: NAME=VALUE" line per common setting that differs from its
// default, one "point: FOLDER" line per point (for a reader), and "end".
[[nodiscard]] std::string SweepStateText(const SweepPlan& plan,
                                         const std::vector<SweepPoint>& points);

// The plan SweepStateText wrote, its points checked against its axes; empty,
// with `error` set, for any other text.
[[nodiscard]] std::optional<SweepPlan> ParseSweepState(std::string_view text, std::string& error);

}  // namespace mux11
