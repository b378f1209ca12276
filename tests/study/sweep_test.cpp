// Sweeps of a setting: the grid and its refusals, the paired interval on a
// table worked by hand, and small sweeps run, checked against the studies of
// their points made one by one, stopped and resumed.
#include <gtest/gtest.h>
#include <signal.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "program_files.h"
#include "study/folder/study_state.h"
#include "study/program/options.h"
#include "study/sweep/sweep_grid.h"
#include "study/sweep/sweep_paired.h"
#include "study/sweep/sweep_state.h"
#include "study/totals/fields.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11 {
namespace {

// Tiny studies: a point of two seeds runs in a fraction of a second.
const std::vector<std::string> SMALL = {"--seeds", "1-2", "--runs", "3", "--generations", "20"};
const std::vector<std::string> SMALL_40 = {"--seeds",       "1-2", "--runs",       "3",
                                           "--generations", "20",  "--population", "40"};

using test::With;

TEST(SweepGrid, ValuesTakeOneFormAndThePointsTheirProduct) {
  std::string error;
  const auto population = ParseSweepAxis("population=040,60", error);
  const auto rate = ParseSweepAxis("mutation-rate=0.50,1", error);
  ASSERT_TRUE(population && rate) << error;
  EXPECT_EQ(population->Values, (std::vector<std::string>{"40", "60"}));
  EXPECT_EQ(rate->Values, (std::vector<std::string>{"0.5", "1"}));
  const auto points = SweepGrid({*population, *rate}, Settings{}, error);
  ASSERT_TRUE(points) << error;
  std::vector<std::string> folders;
  for (const SweepPoint& point : *points) folders.push_back(point.Folder);
  EXPECT_EQ(folders, (std::vector<std::string>{
                         "population-40_mutation-rate-0.5", "population-40_mutation-rate-1",
                         "population-60_mutation-rate-0.5", "population-60_mutation-rate-1"}));
  EXPECT_EQ((*points)[3].Experiment.Population, 60);
  EXPECT_EQ((*points)[3].Experiment.MutationRate, (Rate{1, 0}));
}

struct AxisRow {
  const char* Shows;
  const char* Text;
  const char* ErrorHas;
};

struct RangeRow {
  const char* Text;
  std::vector<std::string> Values;
};

// A range steps in decimal exactly: 0.1 + 0.1 + 0.1 is 0.3 here.
TEST(SweepGrid, RangesStepExactlyInDecimal) {
  const RangeRow rows[] = {
      {"mutation-rate=0.1:0.3:0.1", {"0.1", "0.2", "0.3"}},
      {"mutation-rate=0:1:0.25", {"0", "0.25", "0.5", "0.75", "1"}},
      {"population=100:500:200", {"100", "300", "500"}},
      {"population=40:40:1", {"40"}},
  };
  for (const RangeRow& row : rows) {
    std::string error;
    const auto axis = ParseSweepAxis(row.Text, error);
    ASSERT_TRUE(axis) << row.Text << ": " << error;
    EXPECT_EQ(axis->Values, row.Values) << row.Text;
  }
}

// Each refusal of a range says what is wrong with it; an end that whole
// steps miss lists the values the range would take instead.
TEST(SweepGrid, RangesRefusedNameTheirFault) {
  const AxisRow rows[] = {
      {"an end whole steps miss", "mutation-rate=0.1:0.35:0.1",
       "--sweep mutation-rate=0.1:0.35:0.1: whole steps of 0.1 from 0.1 never reach 0.35; the "
       "range would take 0.1,0.2,0.3: end it at 0.3 or give the values"},
      {"a whole-number end missed", "population=100:450:200",
       "never reach 450; the range would take 100,300: end it at 300"},
      {"FROM above TO", "population=500:100:100", "FROM 500 is above TO 100"},
      {"a step of 0", "population=100:500:0", "STEP 0 must be above 0"},
      {"two numbers", "population=1:2", "a range is FROM:TO:STEP, three numbers"},
      {"four numbers", "population=1:2:3:4", "a range is FROM:TO:STEP, three numbers"},
      {"too many values", "population=1:100000:1", "it takes more than 1000 values"},
      {"no number", "population=a:2:1", "FROM 'a' is no decimal"},
  };
  for (const AxisRow& row : rows) {
    std::string error;
    EXPECT_FALSE(ParseSweepAxis(row.Text, error)) << row.Shows;
    EXPECT_NE(error.find(row.ErrorHas), std::string::npos) << row.Shows << ": " << error;
  }
}

TEST(SweepGrid, RefusesWhatIsNoAxis) {
  const AxisRow rows[] = {
      {"an unknown setting", "populaton=40", "'populaton' is no setting"},
      {"no value", "population=", "no value to sweep population over"},
      {"an empty value", "population=40,,60", "'' is no value of population"},
      {"a value of another form", "population=4e1", "'4e1' is no value of population"},
      {"one value twice", "mutation-rate=0.5,0.50",
       "the value 0.5 of mutation-rate is given twice"},
      {"no name", "=40", "give NAME=V1,V2"},
  };
  for (const AxisRow& row : rows) {
    std::string error;
    EXPECT_FALSE(ParseSweepAxis(row.Text, error)) << row.Shows;
    EXPECT_NE(error.find(row.ErrorHas), std::string::npos) << row.Shows << ": " << error;
  }
}

TEST(SweepState, ReadsBackWhatItWrites) {
  std::string error;
  SweepPlan plan;
  plan.Axes = {*ParseSweepAxis("population=40,60", error),
               *ParseSweepAxis("draws=exact,uniform", error)};
  plan.Seeds = {7, 9};
  ASSERT_TRUE(ApplySetting(plan.Common, "runs", "3"));
  plan.Common = NormalizedSettings(plan.Common);
  const auto points = SweepGrid(plan.Axes, plan.Common, error);
  ASSERT_TRUE(points) << error;
  const std::string text = SweepStateText(plan, *points);
  const auto read = ParseSweepState(text, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, plan);
  EXPECT_FALSE(ParseSweepState(text.substr(0, text.size() - 1), error));
}

// Per-seed differences worked by hand: 0.1, 0.3, -0.1, 0.2, 0.0 have mean
// 0.1 and squared deviations 0 + 0.04 + 0.04 + 0.01 + 0.01 = 0.1, so
// sd = sqrt(0.1 / 4) = 0.158114, and with t(0.975, 4) = 2.776445 the half
// width is 2.776445 x 0.158114 / sqrt(5) = 0.196324.
TEST(SweepPaired, IntervalOfAHandMadeTable) {
  PairedDifferences differences;
  for (double d : {0.1, 0.3, -0.1, 0.2, 0.0}) AddDifference(differences, d);
  const auto interval = IntervalOf(differences);
  ASSERT_TRUE(interval);
  EXPECT_NEAR(interval->Mean, 0.1, 1e-12);
  EXPECT_NEAR(interval->StandardDeviation, 0.158114, 1e-6);
  EXPECT_NEAR(interval->Quantile, 2.776445, 1e-6);
  EXPECT_NEAR(interval->Low, 0.1 - 0.196324, 1e-6);
  EXPECT_NEAR(interval->High, 0.1 + 0.196324, 1e-6);

  PairedDifferences one;
  AddDifference(one, 0.5);
  EXPECT_FALSE(IntervalOf(one)) << "one seed has no spread";
}

// The mean of the differences of success counts is the double nearest the
// exact fraction, so it is written as a person writes it: -0.41, where a
// running mean of the rates gives -0.4099999999999999. Runs that differ
// between the points (a sweep of --runs) are put over one denominator.
TEST(SweepPaired, TheMeanIsTheExactFractionsNearestDouble) {
  struct Row {
    const char* Shows;
    std::vector<int> SuccessA;
    int RunsA;
    std::vector<int> SuccessB;
    int RunsB;
    const char* Mean;
  };
  const Row rows[] = {
      {"20 runs each", {19, 12, 13, 12, 18}, 20, {14, 4, 11, 3, 1}, 20, "-0.41"},
      {"10 against 20 runs", {1, 2, 3}, 10, {4, 4, 4}, 20, "0"},
      {"a third", {0, 0, 0}, 3, {1, 0, 0}, 3, "0.1111111111111111"},
  };
  for (const Row& row : rows) {
    PairedDifferences differences;
    for (std::size_t k = 0; k < row.SuccessA.size(); ++k) {
      AddSuccessDifference(differences, row.SuccessA[k], row.RunsA, row.SuccessB[k], row.RunsB);
    }
    EXPECT_EQ(ExactDecimal(differences.Mean), row.Mean) << row.Shows;
    EXPECT_EQ(differences.Count, static_cast<std::int64_t>(row.SuccessA.size())) << row.Shows;
  }
}

// The table up to 30 degrees and the expansion beyond agree where they
// meet, and tend to the normal quantile.
TEST(SweepPaired, StudentQuantileIsContinuousAndTendsToTheNormal) {
  EXPECT_NEAR(StudentQuantile975(31), 2.039513, 2e-6);
  EXPECT_NEAR(StudentQuantile975(40), 2.021075, 2e-6);
  EXPECT_NEAR(StudentQuantile975(100), 1.983972, 2e-6);
  EXPECT_NEAR(StudentQuantile975(1000000), 1.959964, 1e-5);
}

struct RefusalRow {
  const char* Shows;
  std::vector<std::string> Arguments;
  const char* ErrorHas;
};

TEST(SweepProgram, RefusesBadSweepsBeforeAnythingRuns) {
  test::TempDir folder;
  const auto out = folder.Path() / "sweep";
  const RefusalRow rows[] = {
      {"a point refused by its settings", With(SMALL, {"--sweep", "population=40,1"}),
       "the point population-1 is refused: --population 1"},
      {"a point refused in combination",
       {"--seeds", "1", "--sweep", "address-bits=2,4", "--levels", "3"},
       "the point address-bits-4 is refused"},
      {"an unknown setting", With(SMALL_40, {"--sweep", "populaton=40"}), "is no setting"},
      {"an empty list", With(SMALL_40, {"--sweep", "mutation-rate="}), "no value to sweep"},
      {"a swept setting given as well",
       {"--seeds", "1", "--sweep", "population=40,60", "--population", "40"},
       "--population is swept by --sweep and cannot be given as well"},
      {"one setting swept twice",
       {"--seeds", "1", "--sweep", "runs=1", "--sweep", "runs=2"},
       "--sweep runs is given twice"},
  };
  for (const RefusalRow& row : rows) {
    const auto result = test::RunStudy(With(row.Arguments, {"--out", out.string()}));
    EXPECT_EQ(result.Status, 2) << row.Shows << ": " << result.Err;
    EXPECT_NE(result.Err.find(row.ErrorHas), std::string::npos) << row.Shows << ": " << result.Err;
    EXPECT_FALSE(std::filesystem::exists(out)) << row.Shows;
  }
}

// The common settings alone need not be an experiment: only the points run.
TEST(SweepOptions, CommonSettingsAreCheckedAtThePoints) {
  const char* argv[] = {"mux11-study", "--seeds", "1",     "--sweep", "address-bits=1,2",
                        "--levels",    "2",       "--out", "x"};
  const StudyInvocation invocation = ParseStudyCommandLine(9, argv);
  EXPECT_EQ(invocation.What, Request::Run) << invocation.Text;
  EXPECT_EQ(invocation.Task, StudyTask::Sweep);
}

// Every field of sweep.csv's row of `folder`.
std::vector<std::string> CsvRow(const std::string& csv, const std::string& folder) {
  for (const std::string& line : test::SplitLines(csv)) {
    if (line.starts_with(folder + ",")) {
      std::vector<std::string> fields;
      for (const auto field : SplitFields(line)) fields.emplace_back(field);
      return fields;
    }
  }
  return {};
}

TEST(SweepProgram, PointsAreTheStudiesMadeOneByOne) {
  test::TempDir folder;
  const auto sweep = folder.Path() / "sweep";
  const auto made = test::RunStudy(
      With(SMALL_40, {"--sweep", "mutation-rate=0.5,1", "--jobs", "2", "--out", sweep.string()}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(test::FolderListing(sweep),
            (std::vector<std::string>{"curves.csv", "curves.gp", "curves.png", "mutation-rate-0.5",
                                      "mutation-rate-1", "summary.txt", "sweep.csv", "sweep.gp",
                                      "sweep.png", "sweep.state"}));
  for (const std::string rate : {"0.5", "1"}) {
    const auto alone = folder.Path() / ("alone-" + rate);
    const auto single = test::RunStudy(
        With(SMALL_40, {"--mutation-rate", rate, "--jobs", "1", "--out", alone.string()}));
    ASSERT_EQ(single.Status, 0) << single.Err;
    test::ExpectSameStudy(alone, sweep / ("mutation-rate-" + rate));
  }

  // sweep.csv agrees with each point's own summary and checkpoint.
  const std::string csv = test::ReadFileBytes(sweep / "sweep.csv");
  EXPECT_TRUE(
      csv.starts_with("folder,mutation-rate,executions,runs,success_rate,wilson_low,"
                      "wilson_high,effort,effort_generation,true_multiplexer_share,"
                      "difference_from_first,difference_low,difference_high,"
                      "difference_p_value,holm_adjusted_p_value,holds_after_holm\n"))
      << csv;
  for (const std::string rate : {"0.5", "1"}) {
    const std::string name = "mutation-rate-" + rate;
    std::string error;
    const auto state = ParseState(test::ReadFileBytes(sweep / name / "study.state"), error);
    ASSERT_TRUE(state) << error;
    const auto row = CsvRow(csv, name);
    ASSERT_EQ(row.size(), 16u) << csv;
    EXPECT_EQ(row[1], rate);
    EXPECT_EQ(row[2], "2");
    EXPECT_EQ(row[3], "6");
    double share = -1;
    ASSERT_TRUE(ParseDecimal(row[4], share));
    EXPECT_DOUBLE_EQ(share, static_cast<double>(state->Done.SuccessfulRuns) / 6);
    const std::string summary = test::ReadFileBytes(sweep / name / "summary.txt");
    EXPECT_NE(summary.find("(" + std::to_string(state->Done.SuccessfulRuns) + " of 6 runs)"),
              std::string::npos)
        << summary;
    // E is in the row exactly when the point's summary gives one.
    const bool effort = summary.find("E = ") != std::string::npos;
    EXPECT_EQ(!row[7].empty(), effort) << summary;
    if (effort) {
      EXPECT_NE(summary.find("E = " + row[7] + " individuals"), std::string::npos);
    }
  }
  const std::string summary = test::ReadFileBytes(sweep / "summary.txt");
  EXPECT_NE(summary.find("best success rate: mutation-rate "), std::string::npos) << summary;
  EXPECT_NE(summary.find("mutation-rate-1: success rate "), std::string::npos) << summary;
  EXPECT_NE(summary.find("t(0.975, n - 1)"), std::string::npos) << summary;
}

using test::SuccessRates;

// The differences from the first point, worked out from the two points'
// own rows: this point's rate minus the first point's, seed by seed, their
// mean, and mean +- t(0.975, 3) x sd / sqrt(4) with t from a printed table.
TEST(SweepProgram, DifferencesFromTheFirstPointAreThoseOfTheRowsSeedBySeed) {
  test::TempDir folder;
  const auto sweep = folder.Path() / "sweep";
  const auto made =
      test::RunStudy(test::With(test::TWO_RATES_ON_FOUR_SEEDS, {"--out", sweep.string()}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  const std::vector<double> first = SuccessRates(sweep / "mutation-rate-0.5");
  const std::vector<double> second = SuccessRates(sweep / "mutation-rate-1");
  ASSERT_EQ(first.size(), 4u);
  ASSERT_EQ(second.size(), 4u);
  double mean = 0;
  for (std::size_t k = 0; k < 4; ++k) mean += (second[k] - first[k]) / 4;
  double squares = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    squares += (second[k] - first[k] - mean) * (second[k] - first[k] - mean);
  }
  const double sd = std::sqrt(squares / 3);
  constexpr double T_975_3 = 3.182446;
  const double low = mean - T_975_3 * sd / 2;
  const double high = mean + T_975_3 * sd / 2;
  ASSERT_GT(sd, 0.0) << "the seeds must differ for the interval to show its width";

  const std::string csv = test::ReadFileBytes(sweep / "sweep.csv");
  const auto firstRow = CsvRow(csv, "mutation-rate-0.5");
  const auto row = CsvRow(csv, "mutation-rate-1");
  ASSERT_EQ(firstRow.size(), 16u) << csv;
  ASSERT_EQ(row.size(), 16u) << csv;
  EXPECT_EQ(firstRow[10] + firstRow[11] + firstRow[12], "") << "the first point has no difference";
  EXPECT_NEAR(std::stod(row[10]), mean, 1e-12) << csv;
  EXPECT_NEAR(std::stod(row[11]), low, 1e-9) << csv;
  EXPECT_NEAR(std::stod(row[12]), high, 1e-9) << csv;

  char line[200];
  std::snprintf(line, sizeof line, "mutation-rate-1: success rate %.4f (",
                std::accumulate(second.begin(), second.end(), 0.0) / 4);
  const std::string summary = test::ReadFileBytes(sweep / "summary.txt");
  EXPECT_NE(summary.find(line), std::string::npos) << summary;
  std::snprintf(line, sizeof line,
                "; difference %.4f, 95 %% interval %.4f to %.4f (n = 4, sd = %.4f, t = 3.1824)\n",
                mean, low, high, sd);
  EXPECT_NE(summary.find(line), std::string::npos) << summary;
}

// A point's study made apart, as a job array makes it, is taken up by the
// sweep as its own; a study of other settings under a point's name, or a
// stray file, is refused.
TEST(SweepProgram, TakesUpPointsMadeApart) {
  test::TempDir folder;
  const auto sweep = folder.Path() / "sweep";
  const auto point = test::RunStudy(
      With(SMALL, {"--population", "60", "--out", (sweep / "population-60").string()}));
  ASSERT_EQ(point.Status, 0) << point.Err;
  const auto arguments = With(SMALL, {"--sweep", "population=40,60", "--out", sweep.string()});
  const auto made = test::RunStudy(arguments);
  ASSERT_EQ(made.Status, 0) << made.Err;
  EXPECT_EQ(made.Err.find("population-60"), std::string::npos) << "a finished point runs again";
  const auto reference = folder.Path() / "reference";
  ASSERT_EQ(
      test::RunStudy(With(SMALL, {"--sweep", "population=40,60", "--out", reference.string()}))
          .Status,
      0);
  for (const std::string name : {"sweep.csv", "summary.txt", "sweep.state"}) {
    EXPECT_EQ(test::ReadFileBytes(reference / name), test::ReadFileBytes(sweep / name)) << name;
  }

  const auto other = folder.Path() / "other";
  ASSERT_EQ(test::RunStudy(
                With(SMALL, {"--population", "50", "--out", (other / "population-60").string()}))
                .Status,
            0);
  const auto wrong =
      test::RunStudy(With(SMALL, {"--sweep", "population=40,60", "--out", other.string()}));
  EXPECT_EQ(wrong.Status, 2) << wrong.Err;
  EXPECT_NE(wrong.Err.find("the point population-60: "), std::string::npos) << wrong.Err;

  const auto stray = folder.Path() / "stray";
  std::filesystem::create_directories(stray);
  test::WriteFileBytes(stray / "notes.txt", "mine\n");
  const auto refused =
      test::RunStudy(With(SMALL, {"--sweep", "population=40,60", "--out", stray.string()}));
  EXPECT_EQ(refused.Status, 2) << refused.Err;
  EXPECT_NE(refused.Err.find("holds notes.txt, which is no point of this sweep"), std::string::npos)
      << refused.Err;
}

// The sweep of populations 40 and 60 in `out` equals the one in `reference`:
// the same files, the points' studies and the sweep's own files byte for
// byte, figures included.
void ExpectSameSweepOfPopulations(const std::filesystem::path& reference,
                                  const std::filesystem::path& out) {
  EXPECT_EQ(test::FolderListing(reference), test::FolderListing(out));
  for (const std::string name : {"population-40", "population-60"}) {
    test::ExpectSameStudy(reference / name, out / name);
  }
  for (const std::string name : {"sweep.state", "sweep.csv", "summary.txt", "sweep.gp", "sweep.png",
                                 "curves.csv", "curves.gp", "curves.png"}) {
    EXPECT_EQ(test::ReadFileBytes(reference / name), test::ReadFileBytes(out / name)) << name;
  }
}

TEST(SweepProgram, ResumedIsTheSweepNeverStopped) {
  test::TempDir folder;
  const auto arguments = With(SMALL, {"--sweep", "population=40,60", "--jobs", "1"});
  const auto reference = folder.Path() / "reference";
  const auto whole = test::RunStudy(With(arguments, {"--out", reference.string()}));
  ASSERT_EQ(whole.Status, 0) << whole.Err;

  // Killed once the first point has a checkpoint with an execution in it.
  const auto out = folder.Path() / "stopped";
  test::StartedProgram started =
      test::StartStudy(With(arguments, {"--checkpoint-seconds", "0", "--out", out.string()}));
  const bool checkpointed = test::WaitForCheckpoint(out / "population-40", 1);
  kill(started.Pid, SIGKILL);
  const test::ProgramResult stopped = test::FinishProgram(started);
  ASSERT_TRUE(checkpointed) << stopped.Err;

  const auto resumed = test::RunStudy({"--resume", out.string()});
  ASSERT_EQ(resumed.Status, 0) << resumed.Err;
  ExpectSameSweepOfPopulations(reference, out);
}

/*
 * Executions of a few tenths of a second, two jobs sharing two points of
 * three seeds: stopped after the first checkpoint, the executions begun (of
 * either point) are finished and written, and the message names the
 * command that continues the sweep, which then ends as if never stopped.
 */
TEST(SweepProgram, StoppedOnTwoJobsItNamesTheCommandAndResumesToTheSweepNeverStopped) {
  const std::vector<std::string> arguments = {
      "--seeds", "1-3", "--runs", "30", "--generations", "200", "--sweep", "population=40,60"};
  test::TempDir folder;
  const auto reference = folder.Path() / "reference";
  const auto whole = test::RunStudy(With(arguments, {"--jobs", "1", "--out", reference.string()}));
  ASSERT_EQ(whole.Status, 0) << whole.Err;

  const auto out = folder.Path() / "sweep";
  test::StartedProgram started = test::StartStudy(
      With(arguments, {"--jobs", "2", "--checkpoint-seconds", "0", "--out", out.string()}));
  const bool checkpointed = test::WaitForCheckpoint(out / "population-40", 1);
  kill(started.Pid, SIGINT);
  const test::ProgramResult stopped = test::FinishProgram(started);
  ASSERT_TRUE(checkpointed) << stopped.Err;
  if (stopped.Status == 0) GTEST_SKIP() << "the sweep ended before the signal";
  EXPECT_EQ(stopped.Status, 130) << stopped.Err;
  EXPECT_NE(stopped.Err.find("continue with: mux11-study --resume " + out.string()),
            std::string::npos)
      << stopped.Err;

  const auto resumed = test::RunStudy({"--resume", out.string(), "--jobs", "2"});
  ASSERT_EQ(resumed.Status, 0) << resumed.Err;
  ExpectSameSweepOfPopulations(reference, out);
}

}  // namespace
}  // namespace mux11
