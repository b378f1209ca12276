// Every row of the table of settings through every consumer: its option, its
// settings-file key, its limits (one below, at and one above each end), its
// help line and its results-file header line. A new row needs no other test.
#include "core/settings_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line/command_line.h"
#include "core/settings.h"
#include "driver/program/options.h"
#include "report/results_file.h"
#include "support/files.h"

namespace mux11 {
namespace {

Invocation Parse(const std::vector<std::string>& arguments) {
  std::vector<const char*> argv = {"mux11"};
  for (const std::string& argument : arguments) argv.push_back(argument.c_str());
  return ParseCommandLine(static_cast<int>(argv.size()), argv.data());
}

Invocation ParseFile(const std::string& text) {
  const test::TempDir folder;
  const std::string path = folder.File("settings.toml");
  test::WriteFileBytes(path, text);
  Invocation invocation = Parse({"--config", path});
  // The path varies; the rest of a refusal is what the rows say.
  const std::size_t at = invocation.Text.find(path);
  if (at != std::string::npos) invocation.Text.replace(at, path.size(), "FILE");
  return invocation;
}

std::string Option(const SettingRow& row) {
  return "--" + std::string(row.Name);
}

// A rate's smallest step, or a whole number's, as text.
std::string Text(const SettingRow& row, std::int64_t units) {
  if (row.Kind != SettingKind::Rate) return std::to_string(units);
  return RateText(Rate{units, MAX_FRACTION_DIGITS});
}

std::int64_t Scale(const SettingRow& row) {
  return row.Kind == SettingKind::Rate ? 1000000 : 1;
}

// Runs of blanks and line breaks as one blank, so that wrapping is no matter.
std::string Collapsed(std::string_view text) {
  std::string collapsed;
  for (const char c : text) {
    const bool blank = c == ' ' || c == '\n';
    if (blank && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += blank ? ' ' : c;
  }
  return collapsed;
}

// A value that differs from the row's default, and is within its limits.
std::string ChangedValue(const SettingRow& row) {
  switch (row.Kind) {
    case SettingKind::Whole:
      return std::to_string(row.Most.Value);
    case SettingKind::Rate:
      return "0.5";
    case SettingKind::Choice:
      break;
  }
  return std::string(row.Choices.back());
}

class EveryRow : public testing::TestWithParam<std::size_t> {
 protected:
  const SettingRow& Row() const { return SettingRows()[GetParam()]; }
};

TEST_P(EveryRow, ItsOptionAndItsFileKeyGiveTheSameRecord) {
  const SettingRow& row = Row();
  const std::string value = ChangedValue(row);
  Settings expected;
  ASSERT_TRUE(ApplySettingText(row, expected, value));
  EXPECT_EQ(*SettingValueText(row, expected), value);
  const Invocation option = Parse({Option(row), value});
  const Invocation file = ParseFile(std::string(row.Name) + " = " + value + "\n");
  // A refused combination is the same from either; the record is compared
  // as each parse left it.
  EXPECT_EQ(option.Text, file.Text);
  if (option.What == Request::Run) {
    EXPECT_EQ(option.Settings, expected);
    EXPECT_EQ(file.Settings, expected);
  }
}

TEST_P(EveryRow, ItsLimitsOneBelowAtAndOneAboveEachEnd) {
  const SettingRow& row = Row();
  if (row.Kind == SettingKind::Choice) {
    for (const std::string_view choice : row.Choices) {
      Settings settings;
      ASSERT_TRUE(ApplySettingText(row, settings, choice));
      EXPECT_EQ(SettingRangeProblem(row, Option(row), settings), "");
    }
    const std::string refused = "no-" + std::string(row.Choices.front());
    EXPECT_EQ(Parse({Option(row), refused}).Text,
              "mux11: " + SettingFormProblem(row, Option(row), refused) + "\n");
    return;
  }
  const Settings defaults;
  const std::int64_t step = 1;
  const std::int64_t least =
      (row.LeastOf != nullptr ? row.LeastOf(defaults) : row.Least.Value) * Scale(row);
  const std::int64_t most = row.Most.Value * Scale(row);
  struct Probe {
    std::int64_t Units;
    const char* End;  // "" inside the limits, "least" or "most" beyond that end
  };
  const Probe probes[] = {{least - step, "least"}, {least, ""}, {least + step, ""},
                          {most - step, ""},       {most, ""},  {most + step, "most"}};
  for (const Probe& probe : probes) {
    if (probe.Units < 0) {
      // Below zero a value has no form of its own: a sign is refused.
      const std::string text = "-" + Text(row, -probe.Units);
      EXPECT_EQ(Parse({Option(row), text}).Text,
                "mux11: " + SettingFormProblem(row, Option(row), text) + "\n");
      continue;
    }
    const std::string text = Text(row, probe.Units);
    Settings settings;
    ASSERT_TRUE(ApplySettingText(row, settings, text)) << text;
    const std::string problem = SettingRangeProblem(row, Option(row), settings);
    const std::string end = probe.End;
    if (end.empty()) {
      EXPECT_EQ(problem, "") << text;
      continue;
    }
    const std::int64_t limit = end == "least" ? least : most;
    const SettingLimit& why = end == "least" ? row.Least : row.Most;
    const std::string written = row.Kind == SettingKind::Rate ? RateText(*ParseRate(text)) : text;
    EXPECT_EQ(problem, Option(row) + " " + written + ": must be at " + end + " " +
                           std::to_string(limit / Scale(row)) + std::string(why.Why));
    // The command line refuses with that line, and so does a settings file,
    // naming its line; a limit that follows another setting is checked on
    // the whole record only.
    EXPECT_EQ(Parse({Option(row), text}).Text, "mux11: " + problem + "\n");
    const Invocation file = ParseFile("\n" + std::string(row.Name) + " = " + text + "\n");
    const std::string fileProblem = SettingRangeProblem(row, row.Name, settings);
    if (end == "most" || row.LeastOf == nullptr) {
      EXPECT_EQ(file.Text, "mux11: --config FILE, line 2: " + fileProblem + "\n");
    } else {
      EXPECT_EQ(file.Text, "mux11: " + problem + "\n");
    }
  }
}

TEST_P(EveryRow, ItsHelpLineGivesItsLimitsAndDefault) {
  const SettingRow& row = Row();
  const std::string help = Collapsed(Parse({"--help"}).Text);
  const std::string option = Option(row) + " " + std::string(row.Placeholder) + " ";
  const std::size_t at = help.find(option);
  ASSERT_NE(at, std::string::npos) << option;
  const std::string line = help.substr(at, help.find(']', at) + 1 - at);
  EXPECT_NE(line.find(Collapsed(row.Help)), std::string::npos) << line;
  if (row.Kind != SettingKind::Choice) {
    const std::string least =
        row.LeastOf != nullptr ? std::string(row.LeastHelp) : std::to_string(row.Least.Value);
    EXPECT_NE(line.find(", " + least + " to " + std::to_string(row.Most.Value)), std::string::npos)
        << line;
  }
  const std::string defaultText =
      row.Followed != nullptr ? std::string(row.FollowsHelp) : *SettingValueText(row, Settings{});
  EXPECT_TRUE(line.ends_with("[" + defaultText + "]")) << line;
}

TEST_P(EveryRow, ItsHeaderLineWhenChanged) {
  const SettingRow& row = Row();
  Settings settings;
  ASSERT_TRUE(ApplySettingText(row, settings, ChangedValue(row)));
  const std::vector<std::string> lines = FurtherSettingLines(settings, DimensionsOf(settings));
  if (row.Label.empty()) {
    // The header's own numbers show it.
    EXPECT_TRUE(lines.empty());
    return;
  }
  std::string expected = std::string(row.Label) + ": " + ChangedValue(row);
  if (row.Count != nullptr) {
    expected += " (" + std::to_string(row.Count(DimensionsOf(settings))) + " " +
                std::string(row.Counted) + ")";
  }
  EXPECT_EQ(lines, std::vector<std::string>{expected});
}

INSTANTIATE_TEST_SUITE_P(Table, EveryRow, testing::Range<std::size_t>(0, SettingRows().size()),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                           std::string name(SettingRows()[info.param].Name);
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

// The rate's header lines as the results file has always written them.
TEST(SettingsTable, HeaderLinesOfTheRatesAsWritten) {
  Settings settings;
  settings.Population = 40;
  settings.MutationRate = Rate{5, 1};
  settings.OnePointRate = Rate{25, 2};
  const std::vector<std::string> expected = {"Mutation rate: 0.5 (20 point mutations)",
                                             "One-point recombination rate: 0.25 (10 parents)"};
  EXPECT_EQ(FurtherSettingLines(settings, DimensionsOf(settings)), expected);
}

}  // namespace
}  // namespace mux11
