// The checkpoint's text, written and read back strictly.
#include "study/folder/study_state.h"

#include <algorithm>
#include <limits>

#include "study/folder/durable_files.h"
#include "study/folder/file_names.h"
#include "study/folder/rows_csv.h"
#include "study/totals/fields.h"

namespace mux11 {
namespace {

/*
 * The version goes up whenever a line is added, removed or changed, so that
 * a folder of another version is named as such rather than refused as no
 * checkpoint at all. Version 1 had no settings line.
 */
constexpr std::string_view VERSION_WORDS = "mux11-study state ";
// VERSION_LINE must remain VERSION_WORDS followed by VERSION. ParseState matches the whole line,
// while ReadStudyState reads the number after the words.
constexpr std::int64_t VERSION = 2;
constexpr std::string_view VERSION_LINE = "mux11-study state 2";
// The header of the checkpoint's generation lines, each of which has five fields in this order.
constexpr std::string_view GENERATIONS_LINE =
    "generation,runs,best_fitness_sum,fitness_sum,first_successes";
// The bound for counts that have no smaller limit of their own.
constexpr std::int64_t LARGEST = std::numeric_limits<std::int64_t>::max();

// Products of counts of billions of executions pass 2^63.
__extension__ using Wide = __int128;

// These three words are the status values of the format, both written and compared on reading. A
// value outside the enum gives an empty name.
constexpr std::string_view StatusName(StudyStatus status) noexcept {
  switch (status) {
    case StudyStatus::Running:
      return "running";
    case StudyStatus::Merging:
      return "merging";
    case StudyStatus::Finished:
      return "finished";
  }
  return "";
}

// Writes "name: value" and a line feed, the form that Named and NamedNumber read back.
void AppendLine(std::string& text, std::string_view name, std::int64_t value) {
  text += name;
  text += ": ";
  AppendNumber(text, value);
  text += '\n';
}

// Reads the text's lines one by one, in the order StateText writes them.
struct LineCursor {
  std::string_view Rest;
  int Line = 0;  // of the line last taken, from 1
};

// A last piece with no line feed is not a line: the call returns false, so a checkpoint cut in the
// middle of a line is refused.
bool NextLine(LineCursor& cursor, std::string_view& line) {
  const auto end = cursor.Rest.find('\n');
  if (end == std::string_view::npos) return false;
  line = cursor.Rest.substr(0, end);
  cursor.Rest.remove_prefix(end + 1);
  ++cursor.Line;
  return true;
}

// The line must be the name followed directly by ": ". "statuses: x" therefore does not match
// "status". The value may be empty.
bool Named(LineCursor& cursor, std::string_view name, std::string_view& value) {
  std::string_view line;
  if (!NextLine(cursor, line) || !line.starts_with(name) ||
      !line.substr(name.size()).starts_with(": ")) {
    return false;
  }
  value = line.substr(name.size() + 2);
  return true;
}

bool NamedNumber(LineCursor& cursor, std::string_view name, std::int64_t largest,
                 std::int64_t& number) {
  std::string_view value;
  return Named(cursor, name, value) && ParseWhole(value, largest, number);
}

// Whether the numbers can belong together: the seeds done are seeds of the
// study, in the shape its status allows, and the totals are what some
// executions add up to.
bool Consistent(const StudyState& state, std::string& error) {
  const StudyTotals& done = state.Done;
  const Dimensions& size = state.Size;
  // A range of seeds done must lie wholly inside a single range of the study.
  const auto inside = [&state](const SeedRange& range) {
    return std::any_of(state.Seeds.begin(), state.Seeds.end(), [&range](const SeedRange& s) {
      return s.First <= range.First && range.Last <= s.Last;
    });
  };
  if (!std::all_of(done.Seeds.begin(), done.Seeds.end(), inside)) {
    error = "it counts seeds done that the study is not of";
    return false;
  }
  if (done.Executions != SeedCount(done.Seeds)) {
    error = "its count of executions is not the count of the seeds done";
    return false;
  }
  switch (state.Status) {
    case StudyStatus::Running:
      // Executions are committed in seed order from the first seed on.
      if (state.Seeds.size() != 1 ||
          (!done.Seeds.empty() &&
           (done.Seeds.size() != 1 || done.Seeds[0].First != state.Seeds[0].First))) {
        error = "a running study is of one range of seeds, done from its first seed on";
        return false;
      }
      break;
    case StudyStatus::Merging:
      if (done.Executions != 0) {
        error = "a merge commits its executions only when it is finished";
        return false;
      }
      break;
    case StudyStatus::Finished:
      if (done.Seeds != state.Seeds) {
        error = "a finished study has every seed done";
        return false;
      }
      break;
  }
  const std::int64_t executions = done.Executions;
  // Each execution does size.Runs runs.
  const std::int64_t runs = executions * size.Runs;
  std::int64_t firstSuccesses = 0;
  for (const std::int64_t count : done.FirstSuccesses) firstSuccesses += count;
  // With no executions, every count must be zero. Otherwise, for counts 2, 3, 3 and 4 over 4
  // executions, the sum is 12 and the squares sum to 38: 144 <= 4 x 38 = 152, and 38 <= 4 x 12 =
  // 48. Wide keeps the products from overflowing.
  const bool successesFit =
      executions == 0
          ? done.SuccessfulRuns == 0 && done.SuccessCountSquares == 0 &&
                done.LowestSuccessCount == 0 && done.HighestSuccessCount == 0
          : done.LowestSuccessCount <= done.HighestSuccessCount &&
                done.HighestSuccessCount <= size.Runs &&
                done.LowestSuccessCount * executions <= done.SuccessfulRuns &&
                done.SuccessfulRuns <= done.HighestSuccessCount * executions &&
                // Every execution counts its square: no sum of squares is
                // below sum^2 / n, nor above highest x sum.
                Wide{done.SuccessfulRuns} * done.SuccessfulRuns <=
                    Wide{executions} * done.SuccessCountSquares &&
                done.SuccessCountSquares <= done.HighestSuccessCount * done.SuccessfulRuns;
  // Each successful run has exactly one first-success generation, so those counts must sum to the
  // successful runs. True multiplexers can only be among the successful runs.
  if (!successesFit || firstSuccesses != done.SuccessfulRuns ||
      done.TrueMultiplexers > done.SuccessfulRuns) {
    error = "its success counts cannot come from " + std::to_string(executions) + " executions";
    return false;
  }
  for (int g = 0; g < size.Generations; ++g) {
    const GenerationTotals& totals = done.Generations[g];
    const std::int64_t bred = g == 0 ? runs : done.Generations[g - 1].Runs;
    // Generation 0 is reached by every run, and later generations by no more runs than the one
    // before. Each sum is bounded by the largest fitness of the runs counted; Wide keeps the
    // population product from overflowing.
    if ((g == 0 ? totals.Runs != runs : totals.Runs > bred) ||
        totals.BestFitnessSum > totals.Runs * size.MaxFitness ||
        Wide{totals.FitnessSum} > Wide{totals.Runs} * size.Population * size.MaxFitness) {
      error = "its totals of generation " + std::to_string(g) + " cannot come from " +
              std::to_string(executions) + " executions";
      return false;
    }
  }
  return true;
}

// "defaults", or the settings that differ as options: "--population 40".
// The settings are those of a study this program made: anything a user
// would be refused is refused here too.
bool ParseSettingsLine(std::string_view line, Settings& settings) {
  // Settings start from their defaults, so only the options on the line change them.
  settings = Settings{};
  if (line == "defaults") return true;
  // Words apart by one blank each, none empty.
  std::vector<std::string_view> words;
  while (true) {
    // Words are separated by blanks. An empty word comes from a leading, trailing or doubled
    // blank, or from an empty line, and is refused.
    const auto end = line.find(' ');
    words.push_back(line.substr(0, end));
    if (words.back().empty()) return false;
    if (end == std::string_view::npos) break;
    line.remove_prefix(end + 1);
  }
  // The words must come in pairs of a name and its value.
  if (words.empty() || words.size() % 2 != 0) return false;
  for (std::size_t k = 0; k < words.size(); k += 2) {
    if (!words[k].starts_with("--") || !ApplySetting(settings, words[k].substr(2), words[k + 1])) {
      return false;
    }
  }
  // Refused too are settings that SettingsProblem objects to, and settings that NormalizedSettings
  // would change. Only the form this program writes passes.
  return SettingsProblem(settings).empty() && NormalizedSettings(settings) == settings;
}

}  // namespace

// Writes the lines in the order ParseState reads them. Every line ends in a line feed and "end"
// comes last. FirstSuccesses is indexed alongside Generations, one entry per generation line.
std::string StateText(const StudyState& state) {
  const StudyTotals& done = state.Done;
  std::string text(VERSION_LINE);
  text += "\nstatus: ";
  text += StatusName(state.Status);
  text += "\nseeds: " + SeedListText(state.Seeds);
  text += "\nsettings:";
  const std::vector<SettingText> changed = ChangedSettings(state.Experiment);
  // Only settings that differ from their defaults are written, so a study with none has the single
  // word "defaults".
  if (changed.empty()) text += " defaults";
  for (const SettingText& setting : changed) {
    text += " --";
    text += setting.Name;
    text += ' ';
    text += setting.Value;
  }
  // An empty list of seeds done is written as "none", which ParseState reads back as empty.
  text += "\ndone: " + (done.Seeds.empty() ? std::string("none") : SeedListText(done.Seeds));
  text += '\n';
  AppendLine(text, "executions", done.Executions);
  AppendLine(text, "executions.csv bytes", state.ExecutionsBytes);
  AppendLine(text, "runs.csv bytes", state.RunsBytes);
  AppendLine(text, "successful runs", done.SuccessfulRuns);
  AppendLine(text, "success count squares", done.SuccessCountSquares);
  AppendLine(text, "lowest success count", done.LowestSuccessCount);
  AppendLine(text, "highest success count", done.HighestSuccessCount);
  AppendLine(text, "true multiplexers", done.TrueMultiplexers);
  text += GENERATIONS_LINE;
  text += '\n';
  for (std::size_t g = 0; g < done.Generations.size(); ++g) {
    const GenerationTotals& totals = done.Generations[g];
    for (const std::int64_t value :
         {static_cast<std::int64_t>(g), totals.Runs, totals.BestFitnessSum, totals.FitnessSum}) {
      AppendNumber(text, value);
      text += ',';
    }
    AppendNumber(text, done.FirstSuccesses[g]);
    text += '\n';
  }
  text += "end\n";
  return text;
}

std::optional<StudyState> ParseState(std::string_view text, std::string& error) {
  StudyState state;
  StudyTotals& done = state.Done;
  LineCursor cursor{text};
  std::string_view line;
  std::string_view value;
  // Every failure names the line last taken by the cursor, with lines counted from 1.
  const auto fail = [&cursor, &error](std::string_view what) {
    error = "line " + std::to_string(cursor.Line) + ": " + std::string(what);
    return std::nullopt;
  };
  if (!NextLine(cursor, line) || line != VERSION_LINE) {
    return fail("expected \"" + std::string(VERSION_LINE) + "\"");
  }
  if (!Named(cursor, "status", value)) return fail("expected the status");
  if (value == StatusName(StudyStatus::Running)) {
    state.Status = StudyStatus::Running;
  } else if (value == StatusName(StudyStatus::Merging)) {
    state.Status = StudyStatus::Merging;
  } else if (value == StatusName(StudyStatus::Finished)) {
    state.Status = StudyStatus::Finished;
  } else {
    return fail("the status is running, merging or finished");
  }
  std::optional<std::vector<SeedRange>> seeds;
  if (!Named(cursor, "seeds", value) || !(seeds = ParseSeedList(value))) {
    return fail("expected the study's seeds");
  }
  state.Seeds = std::move(*seeds);
  if (!Named(cursor, "settings", value) || !ParseSettingsLine(value, state.Experiment)) {
    return fail("expected the study's settings, as options or \"defaults\"");
  }
  // The dimensions depend on the settings, which is why the settings come before the counts: they
  // bound the success counts and set how many generation lines follow.
  state.Size = DimensionsOf(state.Experiment);
  const Dimensions& size = state.Size;
  done = EmptyTotals(size);
  if (!Named(cursor, "done", value)) return fail("expected the seeds done");
  if (value != "none") {
    if (!(seeds = ParseSeedList(value))) return fail("expected the seeds done, or none");
    done.Seeds = std::move(*seeds);
  }
  // These two are parsed as 64-bit values bounded by the runs per execution, which makes the
  // narrowing to int below safe.
  std::int64_t lowest = 0;
  std::int64_t highest = 0;
  if (!NamedNumber(cursor, "executions", LARGEST, done.Executions) ||
      !NamedNumber(cursor, "executions.csv bytes", LARGEST, state.ExecutionsBytes) ||
      !NamedNumber(cursor, "runs.csv bytes", LARGEST, state.RunsBytes) ||
      !NamedNumber(cursor, "successful runs", LARGEST, done.SuccessfulRuns) ||
      !NamedNumber(cursor, "success count squares", LARGEST, done.SuccessCountSquares) ||
      !NamedNumber(cursor, "lowest success count", size.Runs, lowest) ||
      !NamedNumber(cursor, "highest success count", size.Runs, highest) ||
      !NamedNumber(cursor, "true multiplexers", LARGEST, done.TrueMultiplexers)) {
    return fail("expected a count, as mux11-study writes it");
  }
  done.LowestSuccessCount = static_cast<int>(lowest);
  done.HighestSuccessCount = static_cast<int>(highest);
  // A committed length of at least the header's length is what OpenOne relies on when it subtracts
  // the header from the bytes left.
  if (state.ExecutionsBytes < static_cast<std::int64_t>(EXECUTIONS_HEADER.size()) ||
      state.RunsBytes < static_cast<std::int64_t>(RUNS_HEADER.size())) {
    return fail("a committed length shorter than the file's header");
  }
  if (!NextLine(cursor, line) || line != GENERATIONS_LINE) {
    return fail("expected \"" + std::string(GENERATIONS_LINE) + "\"");
  }
  for (int g = 0; g < size.Generations; ++g) {
    GenerationTotals& totals = done.Generations[g];
    std::int64_t generation = -1;
    if (!NextLine(cursor, line))
      return fail("expected the totals of generation " + std::to_string(g));
    const auto fields = SplitFields(line);
    if (fields.size() != 5 || !ParseWhole(fields[0], size.Generations - 1, generation) ||
        generation != g || !ParseWhole(fields[1], LARGEST, totals.Runs) ||
        !ParseWhole(fields[2], LARGEST, totals.BestFitnessSum) ||
        !ParseWhole(fields[3], LARGEST, totals.FitnessSum) ||
        !ParseWhole(fields[4], LARGEST, done.FirstSuccesses[g])) {
      return fail("expected the totals of generation " + std::to_string(g));
    }
  }
  // Nothing may follow the line feed of "end".
  if (!NextLine(cursor, line) || line != "end" || !cursor.Rest.empty()) {
    return fail("expected \"end\", the last line");
  }
  // Consistent runs only after every line has parsed, so that it sees the whole state.
  if (!Consistent(state, error)) return std::nullopt;
  return state;
}

std::optional<StudyState> ReadStudyState(const std::filesystem::path& folder, ReadProblem& problem,
                                         std::string& error) {
  const auto path = folder / STATE_FILE;
  std::error_code code;
  if (!std::filesystem::is_directory(folder, code)) {
    problem = ReadProblem::NoStudy;
    error = "it is no folder";
    return std::nullopt;
  }
  if (!std::filesystem::exists(path, code)) {
    problem = ReadProblem::NoStudy;
    error = "it has no " + std::string(STATE_FILE);
    return std::nullopt;
  }
  std::string text;
  if (!ReadWholeFile(path, text)) {
    problem = ReadProblem::BadStudy;
    error = "cannot read " + path.string();
    return std::nullopt;
  }
  std::int64_t version = 0;
  // The first line runs up to its line feed, or is the whole text when there is no line feed.
  const std::string_view first = std::string_view(text).substr(0, text.find('\n'));
  // The version is read before the full parse, so a checkpoint of another version is reported as
  // such rather than as a bad study. For example, "mux11-study state 1" is an older version. The
  // current version with any other fault falls through to ParseState.
  if (first.starts_with(VERSION_WORDS) &&
      ParseWhole(first.substr(VERSION_WORDS.size()), LARGEST, version) && version != VERSION) {
    problem = ReadProblem::OtherVersion;
    error = path.string() + " is a checkpoint of version " + std::to_string(version) +
            ", written by " + (version < VERSION ? "an older" : "a newer") +
            " mux11-study; this one reads version " + std::to_string(VERSION) + " only: " +
            (version < VERSION ? "finish or merge the study with the build that made it, or run "
                                 "it again in a new folder"
                               : "use the build that made it");
    return std::nullopt;
  }
  auto state = ParseState(text, error);
  if (!state) {
    problem = ReadProblem::BadStudy;
    error = path.string() + " is no checkpoint of mux11-study: " + error;
  }
  return state;
}

}  // namespace mux11
