// A sweep's figures and the significance of its differences: Student's t
// against a printed table, Holm's method on tables made by hand, the heat
// map's data and the curves of a small grid, and --compare against the rows.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "program_files.h"
#include "study/folder/figure.h"
#include "study/folder/study_state.h"
#include "study/sweep/sweep_compare.h"
#include "study/totals/fields.h"
#include "study/totals/significance.h"
#include "study/totals/statistics.h"
#include "support/files.h"
#include "support/run_program.h"

namespace mux11 {
namespace {

// A quantile row: Degrees of freedom, the quantile T, and its cumulative probability Cdf.
struct QuantileRow {
  double Degrees;
  double T;    // a printed quantile, six decimals
  double Cdf;  // its probability
};

// Each row is a quantile from a printed table of Student's t.
TEST(Significance, StudentCdfMatchesAPrintedTable) {
  const QuantileRow rows[] = {
      {1, 12.706205, 0.975}, {1, 1.0, 0.75},        {2, 4.302653, 0.975},  {5, 2.015048, 0.95},
      {5, 4.032143, 0.995},  {10, 1.812461, 0.95},  {10, 3.169273, 0.995}, {30, 2.042272, 0.975},
      {30, 2.457262, 0.99},  {120, 1.657651, 0.95},
  };
  // Each row also checks the symmetry CDF(-t) = 1 - CDF(t) and the two-sided p, 2 x (1 - CDF(t)).
  // The p tolerance is doubled to match.
  for (const QuantileRow& row : rows) {
    EXPECT_NEAR(StudentCdf(row.T, row.Degrees), row.Cdf, 1e-6) << row.Degrees << " " << row.T;
    EXPECT_NEAR(StudentCdf(-row.T, row.Degrees), 1 - row.Cdf, 1e-6) << row.Degrees;
    EXPECT_NEAR(StudentTwoSidedP(row.T, row.Degrees), 2 * (1 - row.Cdf), 2e-6) << row.Degrees;
  }
  // The CDF at t = 0 is 0.5 for any degrees of freedom. An infinite t gives a p of exactly 0.
  EXPECT_DOUBLE_EQ(StudentCdf(0, 7), 0.5);
  EXPECT_EQ(StudentTwoSidedP(INFINITY, 3), 0.0);
}

// Closed forms: P(|T| >= t) = 1 - t / sqrt(2 + t^2) for 2 degrees, and
// 1 - (2 / pi) atan t for 1.
TEST(Significance, StudentTailsAgreeWithClosedForms) {
  for (double t : {0.1, 0.5, 1.0, 2.5, 10.0, 100.0}) {
    EXPECT_NEAR(StudentTwoSidedP(t, 2), 1 - t / std::sqrt(2 + t * t), 1e-12) << t;
    EXPECT_NEAR(StudentTwoSidedP(t, 1), 1 - 2 / std::numbers::pi * std::atan(t), 1e-12) << t;
  }
  // Known values: I_x(1, 1) = x, I_x(3, 1) = x^3 = 0.343, and equal parameters give 0.5 at x =
  // 0.5.
  EXPECT_NEAR(RegularizedIncompleteBeta(1, 1, 0.3), 0.3, 1e-14);
  EXPECT_NEAR(RegularizedIncompleteBeta(3, 1, 0.7), 0.343, 1e-14);
  EXPECT_NEAR(RegularizedIncompleteBeta(4.5, 4.5, 0.5), 0.5, 1e-14);
}

struct HolmRow {
  const char* Shows;
  std::vector<double> P;
  std::vector<double> Adjusted;
  std::vector<bool> Holds;  // adjusted p at most 0.05
};

TEST(Significance, HolmOnHandMadeTables) {
  // Holm's adjustment sorts the p-values, multiplies the k-th smallest (from 0) by m - k, raises
  // each to the largest before it, and caps the result at 1. For "all hold": 3 x 0.001 = 0.003, 2
  // x 0.002 = 0.004, and 0.003 is raised to 0.004.
  const HolmRow rows[] = {
      // Sorted 0.01, 0.03, 0.04, 0.04: 4 x 0.01, 3 x 0.03, then 2 x 0.04 and
      // 1 x 0.04 raised to the 0.09 before them; the tied pair one value.
      {"ties", {0.01, 0.04, 0.04, 0.03}, {0.04, 0.09, 0.09, 0.09}, {true, false, false, false}},
      {"all hold", {0.001, 0.002, 0.003}, {0.003, 0.004, 0.004}, {true, true, true}},
      // 0.03 alone would hold; three comparisons make it 0.09.
      {"none holds", {0.2, 0.5, 0.03}, {0.4, 0.5, 0.09}, {false, false, false}},
      {"capped at 1", {0.6, 0.7}, {1.0, 1.0}, {false, false}},
      {"one comparison", {0.049}, {0.049}, {true}},
      {"no comparison", {}, {}, {}},
  };
  for (const HolmRow& row : rows) {
    const std::vector<double> adjusted = HolmAdjusted(row.P);
    ASSERT_EQ(adjusted.size(), row.Adjusted.size()) << row.Shows;
    // Adjusted values come back in the input's order, so the index k matches the input p at k.
    for (std::size_t k = 0; k < adjusted.size(); ++k) {
      EXPECT_NEAR(adjusted[k], row.Adjusted[k], 1e-15) << row.Shows << " " << k;
      EXPECT_EQ(adjusted[k] <= SIGNIFICANCE_LEVEL, row.Holds[k]) << row.Shows << " " << k;
    }
  }
}

// Differences 0.1, 0.3, -0.1, 0.2, 0.0: mean 0.1, sd sqrt(0.025), so
// t = 0.1 / (sqrt(0.025) / sqrt(5)) = sqrt(2) on 4 degrees.
TEST(Significance, PairedPValueOfAHandMadeTable) {
  PairedDifferences differences;
  // Differences accumulate one seed at a time. The p comes from the paired t on their mean and
  // sample standard deviation.
  for (double d : {0.1, 0.3, -0.1, 0.2, 0.0}) AddDifference(differences, d);
  const auto p = PValueOf(differences);
  ASSERT_TRUE(p);
  EXPECT_NEAR(*p, StudentTwoSidedP(std::sqrt(2.0), 4), 1e-12);
  // A printed value: P(|T4| >= 1.414214) = 0.230200.
  EXPECT_NEAR(*p, 0.230200, 1e-6);

  PairedDifferences same;
  for (int k = 0; k < 3; ++k) AddDifference(same, 0.0);
  // With zero spread, all-zero differences give a p of exactly 1.
  EXPECT_EQ(PValueOf(same), 1.0) << "no seed differs";
  PairedDifferences shifted;
  for (int k = 0; k < 3; ++k) AddDifference(shifted, 0.25);
  // Equal nonzero differences also have zero spread, and they give a p of exactly 0.
  EXPECT_EQ(PValueOf(shifted), 0.0) << "every seed differs alike";
  PairedDifferences one;
  AddDifference(one, 0.5);
  // A single difference has no sample standard deviation (n - 1 = 0), so no p is given.
  EXPECT_FALSE(PValueOf(one));
}

TEST(CompareStudies, CommonSeedsOfTwoLists) {
  // The intersection is taken range by range: 1-5 and 9-12 against 3-10 leave 3-5 and 9-10.
  EXPECT_EQ(CommonSeeds({{1, 5}, {9, 12}}, {{3, 10}}), (std::vector<SeedRange>{{3, 5}, {9, 10}}));
  EXPECT_EQ(CommonSeeds({{1, 2}}, {{3, 4}}), std::vector<SeedRange>{});
  EXPECT_EQ(CommonSeeds({{0, 4294967295u}}, {{7, 7}, {20, 30}}),
            (std::vector<SeedRange>{{7, 7}, {20, 30}}));
}

// Copies each piece from SplitFields into its own string, so the fields outlive the line they came
// from.
std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields;
  for (const auto field : SplitFields(line)) fields.emplace_back(field);
  return fields;
}

// Values in the order given to --sweep. Row r of sweep.csv is population r / 3 and rate r mod 3,
// so row 4 is population 60 with rate 1.
const std::vector<std::string> POPULATIONS = {"40", "60"};
const std::vector<std::string> RATES = {"0.5", "1", "2"};

/*
 * A grid of two settings, 2 x 3: the heat map reads sweep.csv, where row r
 * is the cell (r / 3, r mod 3); every cell is there with the numbers of its
 * point's own study. curves.csv is each point's effort.csv, line for line.
 */
TEST(SweepFigures, AGridOfTwoSettingsDrawsEveryCellFromSweepCsv) {
  test::TempDir folder;
  const auto sweep = folder.Path() / "grid";
  const auto made =
      test::RunStudy({"--seeds", "1-3", "--runs", "10", "--generations", "30", "--address-bits",
                      "2", "--sweep", "population=40,60", "--sweep", "mutation-rate=0.5,1,2",
                      "--jobs", "2", "--out", sweep.string()});
  ASSERT_EQ(made.Status, 0) << made.Err;
  // A gnuplot.log file would hold whatever gnuplot wrote, so its absence means gnuplot reported
  // nothing.
  EXPECT_FALSE(std::filesystem::exists(sweep / "gnuplot.log")) << "gnuplot said something";
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(sweep / "sweep.png")));
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(sweep / "curves.png")));

  const std::string script = test::ReadFileBytes(sweep / "sweep.gp");
  for (const std::string piece :
       {"COLUMNS = 2\n", "ROWS = 3\n", "PANELS = 1\n", "set xtics ('40' 0, '60' 1)",
        "set ytics ('0.5' 0, '1' 1, '2' 2)", "plot 'sweep.csv' skip 1 using"}) {
    EXPECT_NE(script.find(piece), std::string::npos) << piece << "\n" << script;
  }

  const auto lines = test::SplitLines(test::ReadFileBytes(sweep / "sweep.csv"));
  // A header plus one row for each of the 2 x 3 points.
  ASSERT_EQ(lines.size(), 7u);
  bool anyEffort = false;
  for (std::size_t r = 0; r < 6; ++r) {
    const auto row = Fields(lines[r + 1]);
    ASSERT_EQ(row.size(), 17u) << lines[r + 1];
    const std::string name = "population-" + POPULATIONS[r / 3] + "_mutation-rate-" + RATES[r % 3];
    EXPECT_EQ(row[0], name);
    EXPECT_EQ(row[1], POPULATIONS[r / 3]);
    EXPECT_EQ(row[2], RATES[r % 3]);
    std::string error;
    const auto state = ParseState(test::ReadFileBytes(sweep / name / "study.state"), error);
    ASSERT_TRUE(state) << error;
    // Each point ran 3 seeds x 10 runs, so its success rate and Wilson interval are taken over 30
    // trials.
    const Interval wilson = WilsonInterval(state->Done.SuccessfulRuns, 30);
    EXPECT_EQ(row[5], ExactDecimal(static_cast<double>(state->Done.SuccessfulRuns) / 30));
    EXPECT_EQ(row[6], ExactDecimal(wilson.Low));
    EXPECT_EQ(row[7], ExactDecimal(wilson.High));
    const std::string summary = test::ReadFileBytes(sweep / name / "summary.txt");
    // A point whose summary shows E must repeat that E and its generation in fields 8 and 9. A
    // point without E leaves both fields empty.
    if (summary.find("E = ") != std::string::npos) {
      anyEffort = true;
      EXPECT_NE(summary.find("E = " + row[8] + " individuals, at generation " + row[9]),
                std::string::npos)
          << summary;
    } else {
      EXPECT_EQ(row[8] + row[9], "") << "no E, an empty cell";
    }
  }
  EXPECT_TRUE(anyEffort) << "the grid should show some E";

  // curves.csv: each point's effort.csv behind its folder and values.
  const auto curves = test::SplitLines(test::ReadFileBytes(sweep / "curves.csv"));
  ASSERT_FALSE(curves.empty());
  EXPECT_EQ(curves[0],
            "folder,population,mutation-rate,generation,success_probability,"
            "individuals_to_process");
  std::size_t next = 1;
  for (std::size_t r = 0; r < 6; ++r) {
    const std::string prefix = "population-" + POPULATIONS[r / 3] + "_mutation-rate-" +
                               RATES[r % 3] + "," + POPULATIONS[r / 3] + "," + RATES[r % 3] + ",";
    const auto effort = test::SplitLines(test::ReadFileBytes(
        sweep / ("population-" + POPULATIONS[r / 3] + "_mutation-rate-" + RATES[r % 3]) /
        "effort.csv"));
    // A header plus one line per generation, for the 30 generations asked for.
    ASSERT_EQ(effort.size(), 31u);
    // next runs across all points, because curves.csv holds every point's lines one after another,
    // in sweep.csv's row order.
    for (std::size_t k = 1; k < effort.size(); ++k, ++next) {
      ASSERT_LT(next, curves.size());
      EXPECT_EQ(curves[next], prefix + effort[k]);
    }
  }
  EXPECT_EQ(next, curves.size()) << "nothing but the points' lines";
}

// Three settings: one heat map per value of the last; four: said plainly.
TEST(SweepFigures, MoreSettingsArePanelsOrSaidPlainly) {
  test::TempDir folder;
  const std::vector<std::string> tiny = {"--seeds",       "1", "--runs",         "2",
                                         "--generations", "5", "--address-bits", "2"};
  auto three = tiny;
  // A third setting, levels, gives one panel per value, so the two values make PANELS = 2.
  for (const std::string axis : {"population=40,60", "mutation-rate=1,2", "levels=2,3"}) {
    three.insert(three.end(), {"--sweep", axis});
  }
  three.insert(three.end(), {"--out", (folder.Path() / "three").string()});
  const auto made = test::RunStudy(three);
  ASSERT_EQ(made.Status, 0) << made.Err;
  const std::string script = test::ReadFileBytes(folder.Path() / "three" / "sweep.gp");
  EXPECT_NE(script.find("PANELS = 2\n"), std::string::npos) << script;
  EXPECT_NE(script.find("set title 'levels 3: success rate"), std::string::npos) << script;
  EXPECT_FALSE(std::filesystem::exists(folder.Path() / "three" / "gnuplot.log"));

  auto four = tiny;
  // Four settings with one value each give a single point. The script says plainly that sweep.csv
  // alone holds it, yet sweep.png is still a complete PNG.
  for (const std::string axis :
       {"population=40", "mutation-rate=1", "levels=2", "transposition-rate=0.1"}) {
    four.insert(four.end(), {"--sweep", axis});
  }
  four.insert(four.end(), {"--out", (folder.Path() / "four").string()});
  const auto fourMade = test::RunStudy(four);
  ASSERT_EQ(fourMade.Status, 0) << fourMade.Err;
  EXPECT_NE(test::ReadFileBytes(folder.Path() / "four" / "sweep.gp")
                .find("A sweep of 4 settings: sweep.csv alone holds its 1 points"),
            std::string::npos);
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(folder.Path() / "four" / "sweep.png")));
}

using test::SuccessRates;

/*
 * --compare A B, worked out by hand from the two points' executions.csv:
 * B's rate minus A's seed by seed, mean +- t(0.975, 3) x sd / 2 with t from
 * a printed table, and for 3 degrees of freedom the closed form
 * p = 1 - (2 / pi) (x / (1 + x^2) + atan x), x = |t| / sqrt(3).
 */
TEST(CompareStudies, ThePairedDifferenceOfTwoPointsFromTheirRows) {
  test::TempDir folder;
  const auto sweep = folder.Path() / "sweep";
  const auto made =
      test::RunStudy(test::With(test::TWO_RATES_ON_FOUR_SEEDS, {"--out", sweep.string()}));
  ASSERT_EQ(made.Status, 0) << made.Err;
  const std::string a = (sweep / "mutation-rate-0.5").string();
  const std::string b = (sweep / "mutation-rate-1").string();
  const std::vector<double> first = SuccessRates(a);
  const std::vector<double> second = SuccessRates(b);
  ASSERT_EQ(first.size(), 4u);
  // The mean of the four differences, B minus A. The sum of squares below is divided by n - 1 = 3.
  double mean = 0;
  for (std::size_t k = 0; k < 4; ++k) mean += (second[k] - first[k]) / 4;
  double squares = 0;
  for (std::size_t k = 0; k < 4; ++k) {
    squares += (second[k] - first[k] - mean) * (second[k] - first[k] - mean);
  }
  const double sd = std::sqrt(squares / 3);
  ASSERT_GT(sd, 0.0);
  // t(0.975, 3) from a printed table, used to build the expected interval around the mean.
  constexpr double T_975_3 = 3.182446;
  // The standard error is sd / sqrt(4) = sd / 2.
  const double t = mean / (sd / 2);
  const double x = std::fabs(t) / std::sqrt(3.0);
  // This closed form holds only for 3 degrees of freedom. It gives the expected two-sided p
  // without the code under test.
  const double p = 1 - 2 / std::numbers::pi * (x / (1 + x * x) + std::atan(x));

  const auto compared = test::RunStudy({"--compare", a, b});
  ASSERT_EQ(compared.Status, 0) << compared.Err;
  EXPECT_EQ(compared.Err, "");
  char line[300];
  std::snprintf(line, sizeof line, "%s against %s on their 4 common seeds (1-4)\n", b.c_str(),
                a.c_str());
  EXPECT_TRUE(compared.Out.starts_with(line)) << compared.Out;
  std::snprintf(line, sizeof line,
                "  mean %.4f, 95 %% interval %.4f to %.4f (n = 4, sd = %.4f, t(0.975, n - 1) = "
                "3.1824)\n",
                mean, mean - T_975_3 * sd / 2, mean + T_975_3 * sd / 2, sd);
  EXPECT_NE(compared.Out.find(line), std::string::npos) << compared.Out;
  std::snprintf(line, sizeof line, "t = %.4f with 3 degrees of freedom, two-sided p = %.4f", t, p);
  EXPECT_NE(compared.Out.find(line), std::string::npos) << line << "\n" << compared.Out;

  // The sweep's own p for this point is the same test.
  const auto rows = test::SplitLines(test::ReadFileBytes(sweep / "sweep.csv"));
  // The sweep has two points. Its header and two rows make 3 lines, and the second row is the
  // point compared against the first.
  ASSERT_EQ(rows.size(), 3u);
  const auto row = Fields(rows[2]);
  ASSERT_EQ(row.size(), 16u);
  // Field 13 is the point's p and field 14 its Holm-adjusted p. They are equal here because there
  // is one comparison. Field 15 is 1 when the adjusted p is at most 0.05.
  EXPECT_NEAR(std::stod(row[13]), p, 1e-9);
  EXPECT_EQ(row[14], row[13]) << "one comparison: Holm leaves p as it is";
  EXPECT_EQ(row[15], p <= 0.05 ? "1" : "0");
}

// Studies of overlapping seeds pair on the seeds they share; the same
// settings on the same seeds differ nowhere.
TEST(CompareStudies, StudiesPairOnTheirCommonSeedsOnly) {
  test::TempDir folder;
  // Both studies keep the other defaults. Seeds 1-3 and 2-5 share 2-3, and identical settings on
  // identical seeds must give a zero mean and interval.
  const std::vector<std::string> small = {"--runs", "3", "--generations", "10"};
  auto one = small;
  one.insert(one.end(), {"--seeds", "1-3", "--out", (folder.Path() / "one").string()});
  auto two = small;
  two.insert(two.end(), {"--seeds", "2-5", "--out", (folder.Path() / "two").string()});
  ASSERT_EQ(test::RunStudy(one).Status, 0);
  ASSERT_EQ(test::RunStudy(two).Status, 0);
  auto apart = small;
  apart.insert(apart.end(), {"--seeds", "9", "--out", (folder.Path() / "apart").string()});
  ASSERT_EQ(test::RunStudy(apart).Status, 0);
  const auto compared = test::RunStudy(
      {"--compare", (folder.Path() / "one").string(), (folder.Path() / "two").string()});
  ASSERT_EQ(compared.Status, 0) << compared.Err;
  EXPECT_NE(compared.Out.find("on their 2 common seeds (2-3)\n"), std::string::npos)
      << compared.Out;
  EXPECT_NE(compared.Out.find("  mean 0.0000, 95 % interval 0.0000 to 0.0000"), std::string::npos)
      << compared.Out;

  const struct {
    const char* Shows;
    std::vector<std::string> Arguments;
    const char* ErrorHas;
  } refusals[] = {
      {"no common seed",
       {"--compare", (folder.Path() / "one").string(), (folder.Path() / "apart").string()},
       "have no seed in common: they ran 1-3 and 9"},
      {"no study",
       {"--compare", (folder.Path() / "one").string(), (folder.Path() / "none").string()},
       "holds no finished study to compare"},
      {"one folder", {"--compare", (folder.Path() / "one").string()}, "--compare"},
      {"a setting beside it",
       {"--compare", "a", "b", "--population", "40"},
       "--compare takes the studies as they are"},
      {"an output folder", {"--compare", "a", "b", "--out", "c"}, "--compare excludes --out"},
  };
  // Each misuse must exit with status 2, print its own message, and print the hint.
  for (const auto& refusal : refusals) {
    const auto result = test::RunStudy(refusal.Arguments);
    EXPECT_EQ(result.Status, 2) << refusal.Shows << ": " << result.Err;
    EXPECT_NE(result.Err.find(refusal.ErrorHas), std::string::npos)
        << refusal.Shows << ": " << result.Err;
    EXPECT_NE(result.Err.find(test::HINT), std::string::npos) << refusal.Shows;
  }
}

}  // namespace
}  // namespace mux11
