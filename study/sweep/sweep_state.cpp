// sweep.state written and read back.
#include "study/sweep/sweep_state.h"

namespace mux11 {
namespace {

// The first line of every sweep.state; ParseSweepState refuses any text whose first line differs
// from it.
constexpr std::string_view VERSION_LINE = "mux11-study sweep 1";

}  // namespace

std::string SweepStateText(const SweepPlan& plan, const std::vector<SweepPoint>& points) {
  std::string text(VERSION_LINE);
  // The plan holds one SeedRange, wrapped in a one-element list so that SeedListText writes
  // "FIRST-LAST", or the seed alone when First equals Last; the reader accepts only a list of
  // exactly one range.
  text += "\nseeds: " + SeedListText(std::vector<SeedRange>{plan.Seeds}) + "\n";
  for (const SweepAxis& axis : plan.Axes) text += "sweep: " + SweepAxisText(axis) + "\n";
  // Only settings differing from their defaults are written; the reader applies each line to a
  // default-constructed Settings, so the others come back as defaults.
  for (const SettingText& setting : ChangedSettings(plan.Common)) {
    text += "setting: " + std::string(setting.Name) + "=" + setting.Value + "\n";
  }
  // The point lines are not read into the plan: ParseSweepState rebuilds the grid from the axes
  // and demands these folders, in this order.
  for (const SweepPoint& point : points) text += "point: " + point.Folder + "\n";
  return text + "end\n";
}

std::optional<SweepPlan> ParseSweepState(std::string_view text, std::string& error) {
  const auto bad = [&error](const std::string& why) {
    error = "sweep.state is not what mux11-study writes: " + why;
    return std::nullopt;
  };
  std::vector<std::string> lines;
  // Every line must end in '\n', so a text without a final newline, such as one ending in "end",
  // is refused as cut.
  while (!text.empty()) {
    const auto end = text.find('\n');
    if (end == std::string_view::npos) return bad("its last line is cut");
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.size() < 3 || lines.front() != VERSION_LINE || lines.back() != "end") {
    return bad("no version line or no end");
  }
  SweepPlan plan;
  std::vector<std::string> folders;
  bool seedsSeen = false;
  // Only the lines between the version line and "end", each of the form "KEY: VALUE".
  for (std::size_t i = 1; i + 1 < lines.size(); ++i) {
    const std::string_view line = lines[i];
    const auto colon = line.find(": ");
    if (colon == std::string_view::npos) return bad("line " + std::to_string(i + 1));
    const std::string_view key = line.substr(0, colon);
    const std::string_view value = line.substr(colon + 2);
    // A second seeds line fails this test and falls through to the last branch, where it is
    // refused as an unknown line.
    if (key == "seeds" && !seedsSeen) {
      const auto list = ParseSeedList(value);
      if (!list || list->size() != 1) return bad("the seeds");
      plan.Seeds = list->front();
      seedsSeen = true;
    } else if (key == "sweep") {
      std::string why;
      auto axis = ParseSweepAxis(value, why);
      // The round trip refuses an axis that parses but is not in canonical form: "NAME=040" would
      // be written back as "NAME=40" and so is refused.
      if (!axis || SweepAxisText(*axis) != value) return bad(why.empty() ? "an axis" : why);
      plan.Axes.push_back(std::move(*axis));
    } else if (key == "setting") {
      const auto equals = value.find('=');
      // The split is at the first '=', so any later '=' stays in the value handed to ApplySetting.
      if (equals == std::string_view::npos ||
          !ApplySetting(plan.Common, value.substr(0, equals), value.substr(equals + 1))) {
        return bad("the setting " + std::string(value));
      }
    } else if (key == "point") {
      folders.emplace_back(value);
    } else {
      return bad("line " + std::to_string(i + 1));
    }
  }
  if (!seedsSeen || plan.Axes.empty()) return bad("no seeds or no axis");
  // Normalized as SweepStateText's caller keeps Common, so that the grid below and the returned
  // plan match what was written.
  plan.Common = NormalizedSettings(plan.Common);
  std::string why;
  const auto points = SweepGrid(plan.Axes, plan.Common, why);
  if (!points) return bad(why);
  if (points->size() != folders.size()) return bad("its points are not those of its axes");
  for (std::size_t i = 0; i < folders.size(); ++i) {
    if ((*points)[i].Folder != folders[i]) return bad("the point " + folders[i]);
  }
  return plan;
}

}  // namespace mux11
