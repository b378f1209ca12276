// The checkpoint's text: written and read back as the same state, and
// refused whenever it is not what this program writes or its numbers cannot
// belong together.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "fabricated.h"
#include "study/folder/study_state.h"
#include "support/files.h"

namespace mux11 {
namespace {

// A study of seeds 1 to 10 with 1 to 4 done.
StudyState RunningState() {
  // The byte counts only need to pass the parser's checks: 1234 reads back here, while 17 for
  // executions.csv is refused below as shorter than its header.
  StudyState state;
  state.Status = StudyStatus::Running;
  state.Seeds = {{1, 10}};
  state.ExecutionsBytes = 1234;
  state.RunsBytes = 56789;
  state.Done = test::FabricatedTotals(1, 4);
  return state;
}

TEST(StudyState, ReadsBackAsWritten) {
  StudyState finished = RunningState();
  finished.Status = StudyStatus::Finished;
  finished.Seeds = {{1, 4}};
  StudyState merging;
  merging.Done = EmptyTotals(DefaultDimensions());
  merging.Status = StudyStatus::Merging;
  // The last range ends at 4294967295, the largest 32-bit seed, so the seed list's text must
  // round-trip at the upper bound.
  merging.Seeds = {{1, 3}, {7, 7}, {4294967290u, 4294967295u}};
  merging.ExecutionsBytes = 18;
  merging.RunsBytes = 62;
  // fresh keeps the default status, which the text check below shows is written as "running". Its
  // seed range spans every 32-bit value.
  StudyState fresh;
  fresh.Done = EmptyTotals(DefaultDimensions());
  fresh.Seeds = {{0, 4294967295u}};
  fresh.ExecutionsBytes = 18;
  fresh.RunsBytes = 62;
  // Settings other than the defaults stand on the settings line as options.
  StudyState changed = fresh;
  changed.Experiment.Runs = 3;
  changed.Experiment.Population = 40;
  changed.Experiment.MutationRate = Rate{5, 1};
  // Done is rebuilt from the changed settings' dimensions, because with Runs at 3 the
  // default-shaped totals would no longer fit the experiment.
  changed.Done = EmptyTotals(DimensionsOf(changed.Experiment));
  // Each state is written, parsed and compared whole. Any field that StateText omits or ParseState
  // misreads makes the comparison fail.
  for (const StudyState& state : {RunningState(), finished, merging, fresh, changed}) {
    std::string error;
    const auto read = ParseState(StateText(state), error);
    ASSERT_TRUE(read) << error << "\n" << StateText(state);
    EXPECT_TRUE(*read == state) << StateText(state);
  }
  // Pins the opening lines that a default, untouched study writes: version 2, status, the full
  // seed range, "settings: defaults", "done: none" and zero executions.
  EXPECT_TRUE(StateText(fresh).starts_with(
      "mux11-study state 2\nstatus: running\nseeds: 0-4294967295\nsettings: defaults\ndone: "
      "none\nexecutions: 0\n"));
}

// Line `line` (line 0 the first) of a text replaced by `value`.
void SetLine(std::string& text, int line, std::string_view value) {
  std::size_t start = 0;
  // Each find moves past one line feed, so start lands on the first character of line `line`. The
  // replacement stops before that line's own '\n', which keeps the line break.
  for (int l = 0; l < line; ++l) start = text.find('\n', start) + 1;
  text.replace(start, text.find('\n', start) - start, value);
}

// Field `field` of generation `generation`'s line in the totals table.
void SetGenerationField(std::string& text, int generation, int field, std::string_view value) {
  // The fixed line at which generation 0's row of the totals table stands in RunningState's text.
  // Rows follow one per generation.
  constexpr int FIRST_GENERATION_LINE = 13;
  std::size_t start = 0;
  for (int l = 0; l < FIRST_GENERATION_LINE + generation; ++l) start = text.find('\n', start) + 1;
  // Each comma skipped moves one field along. The replaced span ends at the next comma or at the
  // end of the line.
  for (int f = 0; f < field; ++f) start = text.find(',', start) + 1;
  text.replace(start, text.find_first_of(",\n", start) - start, value);
}

// The value of line `line`, after its name.
std::int64_t ValueOf(const std::string& text, int line) {
  // Reads the number after ": ", so "executions: 4" gives 4.
  const std::string shown = test::SplitLines(text)[line];
  return std::stoll(shown.substr(shown.find(": ") + 2));
}

TEST(StudyState, WhatNoStudyWritesIsRefused) {
  struct Row {
    const char* Shows;
    std::function<void(std::string&)> Change;
  };
  // Each row alters one thing in the valid text of RunningState: four executions of 100 runs. This
  // is why 399 runs in generation 0 is too few and 640001 is one more than 400 runs x 1600.
  const Row rows[] = {
      {"another version", [](std::string& t) { SetLine(t, 0, "mux11-study state 3"); }},
      {"an unknown status", [](std::string& t) { SetLine(t, 1, "status: paused"); }},
      {"seeds done beyond the study's", [](std::string& t) { SetLine(t, 3, "done: 8-11"); }},
      {"seeds done with a gap", [](std::string& t) { SetLine(t, 3, "done: 1-3, 5"); }},
      {"seeds done from the middle", [](std::string& t) { SetLine(t, 3, "done: 2-5"); }},
      {"a count of executions that is not the seeds done",
       [](std::string& t) { SetLine(t, 4, "executions: 5"); }},
      {"a number with a leading zero",
       [](std::string& t) { SetLine(t, 5, "executions.csv bytes: 01234"); }},
      {"a negative number", [](std::string& t) { SetLine(t, 6, "runs.csv bytes: -1"); }},
      {"a committed length shorter than the header",
       [](std::string& t) { SetLine(t, 5, "executions.csv bytes: 17"); }},
      {"more successful runs than the highest count allows",
       [](std::string& t) {
         // Each execution can add at most the highest success count, so four executions at that
         // count give the most successful runs possible. One more must be refused.
         SetLine(t, 7, "successful runs: " + std::to_string(ValueOf(t, 10) * 4 + 1));
       }},
      {"a sum of squares below what the counts give",
       [](std::string& t) { SetLine(t, 8, "success count squares: 1"); }},
      {"the lowest count above the highest",
       [](std::string& t) { SetLine(t, 9, "lowest success count: 100"); }},
      {"more true multiplexers than successes",
       [](std::string& t) {
         // One more true multiplexer than there are successful runs.
         SetLine(t, 11, "true multiplexers: " + std::to_string(ValueOf(t, 7) + 1));
       }},
      {"first successes that do not add up to the successful runs",
       [](std::string& t) { SetGenerationField(t, 0, 4, "99"); }},
      {"generation 0 bred by fewer runs than were made",
       [](std::string& t) { SetGenerationField(t, 0, 1, "399"); }},
      {"a generation bred by more runs than the one before",
       [](std::string& t) {
         // Generation 398 is lowered to 300 first, so that setting 399 to 301 makes generation 399
         // exceed the one before it by exactly one.
         SetGenerationField(t, 398, 1, "300");
         SetGenerationField(t, 399, 1, "301");
       }},
      {"a best-fitness sum above 1600 a run",
       [](std::string& t) { SetGenerationField(t, 0, 2, "640001"); }},
      {"a generation missing", [](std::string& t) { SetLine(t, 412, "end"); }},
      {"no end", [](std::string& t) { t.erase(t.rfind("end")); }},
      {"something after the end", [](std::string& t) { t += "more\n"; }},
      {"a line feed missing at the end", [](std::string& t) { t.pop_back(); }},
      {"a merge that counts executions done",
       [](std::string& t) { SetLine(t, 1, "status: merging"); }},
      {"a finished study with seeds not done",
       [](std::string& t) { SetLine(t, 1, "status: finished"); }},
  };
  const std::string written = StateText(RunningState());
  for (const Row& row : rows) {
    std::string text = written;
    row.Change(text);
    // Stops a row that happens to rewrite the text unchanged from passing vacuously.
    ASSERT_NE(text, written) << row.Shows << ": nothing changed";
    std::string error;
    EXPECT_FALSE(ParseState(text, error)) << row.Shows;
    // A refusal must also explain itself; an empty message fails the row.
    EXPECT_FALSE(error.empty()) << row.Shows;
  }
}

}  // namespace
}  // namespace mux11
