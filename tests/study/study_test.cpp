// The study's arithmetic and files in process: the effort formula and the
// Wilson interval on known answers, the true-multiplexer check, the sums that
// make merges exact, and reading a study back.
#include "study/totals/study.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "breeding/record.h"
#include "evaluation/evaluation.h"
#include "evaluation/kernels.h"
#include "evaluation/multiplexer.h"
#include "evaluation/scoring.h"
#include "fabricated.h"
#include "study/folder/figure.h"
#include "study/folder/file_names.h"
#include "study/folder/rows_csv.h"
#include "study/folder/study_folder.h"
#include "study/folder/summary.h"
#include "study/folder/totals_csv.h"
#include "study/totals/one_execution.h"
#include "study/totals/seed_range.h"
#include "study/totals/statistics.h"
#include "support/chromosomes.h"
#include "support/files.h"

namespace mux11 {
namespace {

using test::ChromosomeOf;
using test::FabricatedTotals;

// Individuals is nullopt where the success probability is 0, since no number of runs can reach 99
// %.
struct EffortRow {
  const char* Shows;
  int Generation;
  std::int64_t Successes;
  std::int64_t Runs;
  std::optional<std::int64_t> Individuals;
};

// The rows follow I = population x (generation + 1) x R, where R = ceil(ln 0.01 / ln(1 - P)) and R
// is at least 1. For example, P = 0.5 at generation 9 gives 6.64, so R = 7 and I = 250 x 10 x 7 =
// 17500.
TEST(StudyEffort, IndividualsToProcessOnAHandMadeTable) {
  const EffortRow rows[] = {
      {"P = 0: no I(i) exists", 5, 0, 100, std::nullopt},
      {"P = 0 in an empty table", 0, 0, 0, std::nullopt},
      {"P = 1 at generation 0: one run of one generation", 0, 100, 100, 250},
      {"P = 1 at generation 9: 250 x 10", 9, 100, 100, 2500},
      {"P = 0.99: (0.01)^1 meets 99 % exactly, one run", 0, 99, 100, 250},
      {"P = 0.9: (0.1)^2 meets 99 % exactly, two runs, not three", 0, 90, 100, 500},
      {"P = 0.5: ln 0.01 / ln 0.5 = 6.64, seven runs", 9, 50, 100, 250 * 10 * 7},
      {"P = 0.32: 11.94, twelve runs", 359, 32, 100, 250 * 360 * 12},
      {"P = 1/3: 11.36, twelve runs", 0, 1, 3, 250 * 12},
      {"P = 2/3: 4.19, five runs", 1, 2, 3, 250 * 2 * 5},
      {"P = 1/100000: 460514.7, so 460515 runs", 399, 1, 100000, std::int64_t{250} * 400 * 460515},
  };
  // Successes and Runs give P. Generation counts from 0, so generation g covers g + 1 generations
  // per run.
  for (const EffortRow& row : rows) {
    EXPECT_EQ(IndividualsToProcess(row.Generation, row.Successes, row.Runs, POPULATION_SIZE),
              row.Individuals)
        << row.Shows;
  }
}

TEST(StudyEffort, IsTheLeastIndividualsToProcessAtItsFirstGeneration) {
  // 10 runs: 2 solved at generation 3, 5 more at 10, the rest at 399.
  std::array<std::int64_t, NUM_GENERATIONS> solved{};
  // Cumulative counts: 0 before generation 3, 2 from 3, 7 from 10, and all 10 from 399.
  for (int g = 0; g < NUM_GENERATIONS; ++g) solved[g] = g < 3 ? 0 : g < 10 ? 2 : g < 399 ? 7 : 10;
  // The effort is the least I(i) over the generations, reported with the generation where it
  // occurs. Here I(10) beats the earlier I(3) and the later I(399).
  const auto effort = ComputationalEffort(solved, 10, POPULATION_SIZE);
  ASSERT_TRUE(effort);
  // I(3) = 250 x 4 x 21 = 21000; I(10) = 250 x 11 x 4 = 11000; I(399) = 100000.
  EXPECT_EQ(effort->Individuals, 11000);
  EXPECT_EQ(effort->Generation, 10);

  std::array<std::int64_t, NUM_GENERATIONS> none{};
  // With no success anywhere, every I(i) is undefined and no effort is returned.
  EXPECT_FALSE(ComputationalEffort(none, 10, POPULATION_SIZE)) << "no success, no effort";
}

TEST(StudyWilson, IntervalsFromTables) {
  struct Row {
    std::int64_t Successes, Trials;
    double Low, High;
  };
  // The expected bounds are 95 % Wilson intervals to four decimals, so the tolerance is half a
  // unit in the fourth decimal.
  const Row rows[] = {
      {0, 10, 0.0, 0.2775},
      {10, 10, 0.7225, 1.0},
      {5, 10, 0.2366, 0.7634},
  };
  for (const Row& row : rows) {
    const Interval interval = WilsonInterval(row.Successes, row.Trials);
    EXPECT_NEAR(interval.Low, row.Low, 5e-5) << row.Successes << " of " << row.Trials;
    EXPECT_NEAR(interval.High, row.High, 5e-5) << row.Successes << " of " << row.Trials;
  }
  // The bounds at 0 and at n successes are compared exactly, not with a tolerance.
  EXPECT_EQ(WilsonInterval(0, 10).Low, 0.0) << "never below 0";
  EXPECT_EQ(WilsonInterval(10, 10).High, 1.0) << "never above 1";
}

// A sample in which data inputs 7 and 8 agree on every case.
FitnessCases<DefaultShape> SampleWhereSevenEqualsEight() {
  // Each block's word holds one bit per case, at bit b. Address bits are set from the block index,
  // most significant bit first, so every case in block k addresses data input k.
  FitnessCases<DefaultShape> cases{};
  for (int block = 0; block < NUM_BLOCKS; ++block) {
    for (int b = 0; b < CASES_PER_BLOCK; ++b) {
      const auto set = [&](int terminal, int value) {
        // The word starts at zero, so only bits of value 1 need setting. value & 1 keeps the
        // lowest bit of the computed number.
        cases.Input[terminal].Block[block] |= static_cast<std::uint32_t>(value & 1) << b;
      };
      for (int bit = 0; bit < NUM_ADDRESS_BITS; ++bit) {
        set(bit, block >> (NUM_ADDRESS_BITS - 1 - bit));
      }
      // Data inputs 1 to 7 sit at terminals 3 to 9, each taking bit 0 of (b x 5 + data x 3) >> 2,
      // which varies from case to case. Terminal 10 then repeats the formula of data input 7.
      for (int data = 0; data < NUM_DATA_INPUTS - 1; ++data) set(3 + data, (b * 5 + data * 3) >> 2);
      set(3 + 7, (b * 5 + 6 * 3) >> 2);  // data input 8 copies data input 7
    }
  }
  return cases;
}

int FitnessOnSample(const Chromosome<DefaultShape>& codes,
                    const FitnessCases<DefaultShape>& cases) {
  // One individual, with a valid flag of 1, evaluated on the given cases. Only its fitness is
  // returned.
  const Population<DefaultShape> one(1, codes);
  const std::vector<std::uint8_t> valid(1, 1);
  std::vector<CaseBits<DefaultShape>> outputs(1);
  std::vector<double> fitness(1);
  return EvaluatePortable<DefaultShape>(one, valid, cases, ScoringFor(DefaultDimensions()), outputs,
                                        fitness)
      .Fitness;
}

// ComputesMultiplexer decides on all inputs, so it can reject a chromosome that any one sample
// scores as perfect.
TEST(StudyTrueMultiplexer, OnAllInputsNotOnlyOnASample) {
  const FitnessCases<DefaultShape> sample = SampleWhereSevenEqualsEight();
  struct Row {
    const char* Shows;
    const char* Symbols;
    bool Multiplexer;
  };
  const Row rows[] = {
      {"the multiplexer written out", "aaaaaaaaabbbc87c65bbbc43c21", true},
      {"a solution bred by seed 20261213, shaped otherwise", "1225cc7cc4bba84a62aacb75b31", true},
      {"perfect on the sample, but reads input 8 for input 7", "aaaaaaaaabbbc88c65bbbc43c21",
       false},
      {"one symbol throughout: the address bit a", "aaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
      {"one symbol throughout: data input 1", "111111111111111111111111111", false},
  };
  for (const Row& row : rows) {
    // NUM_ADDRESS_BITS sets the multiplexer size the chromosome is checked against.
    EXPECT_EQ(ComputesMultiplexer(ChromosomeOf(row.Symbols), NUM_ADDRESS_BITS), row.Multiplexer)
        << row.Shows;
  }
  // Both the written-out multiplexer and the chromosome reading input 8 for input 7 score
  // MAX_FITNESS here, because the sample never separates inputs 7 and 8. A perfect fitness on a
  // sample is therefore no proof.
  EXPECT_EQ(FitnessOnSample(ChromosomeOf(test::PERFECT_MULTIPLEXER), sample), MAX_FITNESS);
  EXPECT_EQ(FitnessOnSample(ChromosomeOf("aaaaaaaaabbbc88c65bbbc43c21"), sample), MAX_FITNESS)
      << "the third row is perfect on a sample";
}

// A run's end adds its first success, that generation's best and whether
// it is the multiplexer to runs.csv's row, and every bred generation to the
// totals.
TEST(StudyExecutions, RunsShowTheirFirstPerfectGenerationAndItsBest) {
  // From generation 250 the best is perfect. Generation 7's fitness sum stands apart, so the test
  // can see it reach the right slot of the totals.
  test::FabricatedRun late;
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    late.BestFitness.push_back(g >= 250 ? MAX_FITNESS : 900);
    late.FitnessSum.push_back(g == 7 ? 123457 : 1000);
  }
  late.FirstSuccess = 250;
  late.Best = ChromosomeOf("aaaaaaaaabbbc88c65bbbc43c21");
  // A run with one bred generation only: its vectors stop at generation 0.
  test::FabricatedRun extinct;
  extinct.BestFitness = {20};
  extinct.FitnessSum = {4};

  ExecutionResult result = EmptyResult(DefaultDimensions());
  // The second argument of FactsOf places the run in slot 0 or 1 of the execution's runs.
  AddRun(test::FactsOf(late, 0), NUM_ADDRESS_BITS, result);
  AddRun(test::FactsOf(extinct, 1), NUM_ADDRESS_BITS, result);
  const ExecutionOutcome& outcome = result.Outcome;
  const GenerationTable& only = result.Generations;
  EXPECT_EQ(outcome.Runs[0].FirstSuccessGeneration, 250);
  EXPECT_FALSE(outcome.Runs[0].TrueMultiplexer) << "perfect on samples only";
  EXPECT_EQ(outcome.Runs[0].Chromosome, "aaaaaaaaabbbc88c65bbbc43c21");
  EXPECT_EQ(outcome.Runs[1].FirstSuccessGeneration, NO_SUCCESS);

  // The other 98 runs bred nothing.
  EXPECT_EQ(only[0].Runs, 2);
  // 900 + 20 from the two runs' generation 0, and 1000 + 4 for the fitness sums.
  EXPECT_EQ(only[0].BestFitnessSum, 920);
  EXPECT_EQ(only[0].FitnessSum, 1004);
  EXPECT_EQ(only[1].Runs, 1) << "the extinct run bred generation 0 only";
  EXPECT_EQ(only[7].FitnessSum, 123457);
}

TEST(StudyTotals, AddUpToThoseOfTheExecutions) {
  // Seeds 7, 8 and 10 are added in order. Adjacent seeds join one range, so the list becomes 7-8
  // and 10.
  StudyTotals totals = EmptyTotals(DefaultDimensions());
  ExecutionOutcome execution = EmptyResult(DefaultDimensions()).Outcome;
  execution.Seed = 7;
  execution.SuccessCount = 2;
  execution.Runs[3].FirstSuccessGeneration = 10;
  execution.Runs[3].TrueMultiplexer = true;
  execution.Runs[50].FirstSuccessGeneration = 399;
  // Two successes give 2 x 2 = 4 squares. The two later executions add 0, making the lowest count
  // 0.
  AddExecution(execution, totals);
  execution.Seed = 8;
  execution.SuccessCount = 0;
  // Clearing every run means the second and third executions add no first success and no true
  // multiplexer.
  execution.Runs.assign(NUM_RUNS, RunOutcome{});
  AddExecution(execution, totals);
  execution.Seed = 10;
  AddExecution(execution, totals);
  EXPECT_EQ(totals.Seeds, (std::vector<SeedRange>{{7, 8}, {10, 10}}));
  EXPECT_EQ(totals.Executions, 3);
  EXPECT_EQ(totals.SuccessfulRuns, 2);
  EXPECT_EQ(totals.SuccessCountSquares, 4);
  EXPECT_EQ(totals.LowestSuccessCount, 0);
  EXPECT_EQ(totals.HighestSuccessCount, 2);
  EXPECT_EQ(totals.TrueMultiplexers, 1);
  EXPECT_EQ(totals.FirstSuccesses[10], 1);
  EXPECT_EQ(totals.FirstSuccesses[399], 1);
  // The cumulative count at generation g counts runs first solved at or before g. That is 1
  // through generation 398 from the run solved at 10, and 2 at 399.
  EXPECT_EQ(CumulativeSuccesses(totals)[398], 1);
  EXPECT_EQ(CumulativeSuccesses(totals)[399], 2);
}

TEST(StudyMerge, OfShardsIsTheWholeStudy) {
  // The shards are given out of seed order. Merging 10-12 and 7-9 must still equal the totals
  // built from 7-12 directly.
  const StudyTotals whole = FabricatedTotals(7, 12);
  const std::vector<std::string> labels{"late", "early"};
  std::string error;
  const std::vector<StudyTotals> shards{FabricatedTotals(10, 12), FabricatedTotals(7, 9)};
  const auto merged = MergeTotals(shards, labels, error);
  ASSERT_TRUE(merged) << error;
  EXPECT_TRUE(*merged == whole);
  // The written tables and the summary are compared as well, so any merged sum that differs would
  // show in the text.
  EXPECT_EQ(GenerationsCsv(merged->Generations, POPULATION_SIZE),
            GenerationsCsv(whole.Generations, POPULATION_SIZE));
  EXPECT_EQ(EffortCsv(*merged, DefaultDimensions()), EffortCsv(whole, DefaultDimensions()));
  EXPECT_EQ(SummaryText(*merged, DefaultDimensions()), SummaryText(whole, DefaultDimensions()));

  // Seeds 1-3 and 5-6 do not touch, so they stay two ranges, and the summary names both.
  const std::vector<StudyTotals> gap{FabricatedTotals(1, 3), FabricatedTotals(5, 6)};
  const auto apart = MergeTotals(gap, labels, error);
  ASSERT_TRUE(apart) << error;
  EXPECT_EQ(apart->Seeds, (std::vector<SeedRange>{{1, 3}, {5, 6}}));
  EXPECT_NE(SummaryText(*apart, DefaultDimensions()).find("(seeds 1-3, 5-6)"), std::string::npos);

  struct Row {
    const char* Shows;
    std::vector<StudyTotals> Parts;
    const char* Error;
  };
  // Each row shares a seed. The message names the lowest shared seed and the labels in the order
  // the parts were given, whichever part starts earlier.
  const Row rows[] = {
      {"the last seed of one is the first of the other",
       {FabricatedTotals(7, 9), FabricatedTotals(9, 10)},
       "seed 9 is in both late and early: its runs would count twice"},
      {"one inside the other, named in the order given",
       {FabricatedTotals(7, 12), FabricatedTotals(9, 10)},
       "seed 9 is in both late and early: its runs would count twice"},
      {"the later part first",
       {FabricatedTotals(20, 21), FabricatedTotals(15, 20)},
       "seed 20 is in both late and early: its runs would count twice"},
  };
  for (const Row& row : rows) {
    EXPECT_FALSE(MergeTotals(row.Parts, labels, error)) << row.Shows;
    EXPECT_EQ(error, row.Error) << row.Shows;
  }
}

TEST(StudySeeds, ListsReadBackOnlyAsWritten) {
  struct Row {
    const char* Text;
    std::optional<std::vector<SeedRange>> Seeds;
  };
  // Only the canonical text parses: ranges as "a-b" with a < b, one seed alone, ", " between
  // items, ascending and non-adjacent items, no leading zero, and values within 32 bits.
  const Row rows[] = {
      {"1000-1009", std::vector<SeedRange>{{1000, 1009}}},
      {"7", std::vector<SeedRange>{{7, 7}}},
      {"1-3, 7, 9-10", std::vector<SeedRange>{{1, 3}, {7, 7}, {9, 10}}},
      {"0-4294967295", std::vector<SeedRange>{{0, 4294967295u}}},
      {"", std::nullopt},
      {"3-1", std::nullopt},
      {"3-3", std::nullopt},         // one seed is written alone
      {"1-3, 4", std::nullopt},      // adjacent ranges are one range
      {"5, 1", std::nullopt},        // descending
      {"1,2", std::nullopt},         // ", " separates
      {"1, ", std::nullopt},         // a list does not end in a separator
      {"01", std::nullopt},          // no leading zero
      {"4294967296", std::nullopt},  // beyond 32 bits
  };
  for (const Row& row : rows) {
    EXPECT_EQ(ParseSeedList(row.Text), row.Seeds) << '"' << row.Text << '"';
    if (row.Seeds) {
      // Every list that parses must write back to the identical text.
      EXPECT_EQ(SeedListText(*row.Seeds), row.Text);
    }
  }
}

TEST(StudyFiles, AFinishedStudyReadsBackAsWritten) {
  test::TempDir folder;
  // Six seeds at the top of the 32-bit range, so that reading the folder must handle the largest
  // seed values.
  test::WriteFabricatedStudy(folder.Path(), 4294967290u, 4294967295u);
  ReadProblem problem = ReadProblem::NoStudy;
  std::string error;
  const auto state = ReadFinishedStudy(folder.Path(), problem, error);
  ASSERT_TRUE(state) << error;
  EXPECT_TRUE(state->Done == FabricatedTotals(4294967290u, 4294967295u));
  EXPECT_EQ(state->Seeds, (std::vector<SeedRange>{{4294967290u, 4294967295u}}));

  FolderProblem folderProblem = FolderProblem::Failed;
  // Creating a study where one already exists fails with Refused rather than Failed, which keeps
  // that case apart from an I/O failure.
  EXPECT_FALSE(CreateStudyFolder(folder.Path(), {{1, 2}}, Settings{}, StudyStatus::Running,
                                 folderProblem, error))
      << "files are never overwritten";
  EXPECT_EQ(folderProblem, FolderProblem::Refused);
}

TEST(StudyFiles, AStudyWithoutASuccessHasNoEffortButAFigure) {
  test::TempDir folder;
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto study =
      CreateStudyFolder(folder.Path(), {{1, 1}}, Settings{}, StudyStatus::Running, problem, error);
  ASSERT_TRUE(study) << error;
  ExecutionResult result = test::FabricatedResult(1);
  // Every run is cleared so no run succeeds, which leaves the study without an effort.
  result.Outcome.SuccessCount = 0;
  for (RunOutcome& run : result.Outcome.Runs) run = RunOutcome{};
  // The execution is added, the study finished and then drawn, in that order. The summary checked
  // below is read only after these steps.
  ASSERT_TRUE(AddExecutionToFolder(*study, result, error)) << error;
  ASSERT_TRUE(FinishStudyFolder(*study, error)) << error;
  ASSERT_TRUE(DrawFigure(folder.Path(), study->State.Done, DefaultDimensions(), error)) << error;
  EXPECT_NE(test::ReadFileBytes(folder.Path() / SUMMARY_FILE)
                .find("computational effort: none, no run found a perfect individual\n"),
            std::string::npos);
  EXPECT_TRUE(IsCompletePng(test::ReadFileBytes(folder.Path() / FIGURE_FILE)));
}

// Field `field` of line `line` (line 0 the header) set to `value`.
void SetField(std::string& text, int line, int field, std::string_view value) {
  std::size_t start = 0;
  for (int l = 0; l < line; ++l) start = text.find('\n', start) + 1;
  for (int f = 0; f < field; ++f) start = text.find(',', start) + 1;
  const std::size_t end = text.find_first_of(",\n", start);
  text.replace(start, end - start, value);
}

// Line `line` (line 0 the first) of a text replaced by `value`.
void SetLine(std::string& text, int line, std::string_view value) {
  std::size_t start = 0;
  for (int l = 0; l < line; ++l) start = text.find('\n', start) + 1;
  text.replace(start, text.find('\n', start) - start, value);
}

TEST(StudyFiles, WhatNoStudyWritesIsRefused) {
  test::TempDir written;
  test::WriteFabricatedStudy(written.Path(), 1, 2);
  struct Row {
    const char* Shows;
    std::string_view File;
    std::function<void(std::string&)> Change;
    ReadProblem Problem = ReadProblem::BadStudy;
  };
  // Each row damages one file of a valid finished study, made from seeds 1-2 with 200 runs. The
  // read must fail, with BadStudy unless the row names another problem.
  const Row rows[] = {
      {"a success rate that is no count of runs x 0.01", EXECUTIONS_FILE,
       [](std::string& text) { SetField(text, 1, 1, "0.125"); }},
      {"seeds that do not ascend", EXECUTIONS_FILE,
       [](std::string& text) { SetField(text, 2, 0, "0"); }},
      {"a seed with a leading zero", EXECUTIONS_FILE,
       [](std::string& text) { SetField(text, 1, 0, "01"); }},
      {"a line past the committed length", EXECUTIONS_FILE,
       [](std::string& text) { text += "3,0.5\n"; }},
      {"the last line cut", EXECUTIONS_FILE, [](std::string& text) { text.pop_back(); }},
      {"a run missing", RUNS_FILE,
       [](std::string& text) { text.erase(text.rfind('\n', text.size() - 2) + 1); }},
      {"a chromosome that is not 27 terminal symbols", RUNS_FILE,
       [](std::string& text) { SetField(text, 1, 4, "abc"); }},
      {"a successful run that the success rate does not count", RUNS_FILE,
       [](std::string& text) {
         // The first line with a generation in its third field.
         const auto lines = test::SplitLines(text);
         // Lines whose run found no success end in ",,". The first line that does not is a
         // successful run, and blanking its fields 2 to 4 makes it read as unsuccessful while the
         // success rate still counts it.
         for (int line = 1; line < static_cast<int>(lines.size()); ++line) {
           if (!lines[line].ends_with(",,")) {
             for (int f = 2; f <= 4; ++f) SetField(text, line, f, "");
             return;
           }
         }
       }},
      {"a first success moved to another generation", RUNS_FILE,
       [](std::string& text) {
         const auto lines = test::SplitLines(text);
         for (int line = 1; line < static_cast<int>(lines.size()); ++line) {
           if (!lines[line].ends_with(",,")) {
             const std::string& shown = lines[line];
             // start is just past the second comma, at field 2, the first-success generation. The
             // generation is moved to 0, or to 1 if it already was 0.
             const std::size_t start = shown.find(',', shown.find(',') + 1) + 1;
             const std::string generation = shown.substr(start, shown.find(',', start) - start);
             SetField(text, line, 2, generation == "0" ? "1" : "0");
             return;
           }
         }
       }},
      {"lines ended by CR LF", GENERATIONS_FILE,
       [](std::string& text) {
         // The search resumes at p + 2, past the inserted "\r\n", so the same '\n' is not found
         // again.
         for (auto p = text.find('\n'); p != std::string::npos; p = text.find('\n', p + 2)) {
           text.replace(p, 1, "\r\n");
         }
       }},
      {"a mean in exponent notation", GENERATIONS_FILE,
       [](std::string& text) { SetField(text, 1, 2, "2e2"); }},
      {"a mean with a trailing zero", GENERATIONS_FILE,
       [](std::string& text) {
         // The search for "\n0," finds generation 0's row. Skipping to the comma after the runs
         // field leaves the mean as field 2.
         std::string mean = text.substr(text.find("\n0,") + 1);
         mean = mean.substr(mean.find(',', 2) + 1);
         mean = mean.substr(0, mean.find(','));
         // Appending ".0" or "0" keeps the mean's value but not its shortest text: "900.5" becomes
         // "900.50". The reader must accept only the shortest text.
         SetField(text, 1, 2, mean.find('.') == std::string::npos ? mean + ".0" : mean + "0");
       }},
      {"a best-fitness sum changed, its mean kept", GENERATIONS_FILE,
       [](std::string& text) { SetField(text, 1, 4, "1"); }},
      {"a mean changed, its sums kept", GENERATIONS_FILE,
       [](std::string& text) { SetField(text, 1, 3, "1.5"); }},
      {"a sum and its mean changed together", GENERATIONS_FILE,
       [](std::string& text) {
         // Sum 200 and mean 1 agree with each other for 200 runs, so the refusal has to come from
         // a check beyond this row's own arithmetic.
         SetField(text, 1, 4, "200");
         SetField(text, 1, 2, "1");
       }},
      {"the sums missing, as an older version wrote the file", GENERATIONS_FILE,
       [](std::string& text) {
         std::string older;
         for (const std::string& line : test::SplitLines(text)) {
           // The two fields after the second-to-last comma are cut from each line, so the file
           // keeps its other columns.
           older += line.substr(0, line.rfind(',', line.rfind(',') - 1)) + "\n";
         }
         text = older;
       }},
      {"more runs than the study has", GENERATIONS_FILE,
       [](std::string& text) { SetField(text, 2, 1, "201"); }},
      {"more runs in a generation than in the one before", GENERATIONS_FILE,
       [](std::string& text) { SetField(text, 400, 1, "200"); }},
      {"an effort that is not the totals'", EFFORT_FILE,
       [](std::string& text) { SetField(text, 1, 1, "0.5"); }},
      {"a summary edited", SUMMARY_FILE, [](std::string& text) { text += "note\n"; }},
      {"a checkpoint still running", STATE_FILE,
       [](std::string& text) { SetLine(text, 1, "status: running"); }, ReadProblem::Unfinished},
      {"a checkpoint that counts a true multiplexer fewer", STATE_FILE,
       [](std::string& text) {
         const auto lines = test::SplitLines(text);
         const std::string count = lines[11].substr(lines[11].find(": ") + 2);
         SetLine(text, 11, "true multiplexers: " + std::to_string(std::stoll(count) - 1));
       }},
      {"a checkpoint with a committed length a line short", STATE_FILE,
       [](std::string& text) { SetLine(text, 5, "executions.csv bytes: 25"); }},
      {"a checkpoint whose own text is cut", STATE_FILE,
       [](std::string& text) { text.erase(text.rfind("end")); }},
  };
  for (const Row& row : rows) {
    test::TempDir folder;
    // Each row works on a fresh copy of the written study, so every damage is checked on its own.
    std::filesystem::copy(written.Path(), folder.Path());
    const auto path = folder.Path() / row.File;
    std::string bytes = test::ReadFileBytes(path);
    row.Change(bytes);
    // Guards against a change that leaves the file as it was.
    ASSERT_TRUE(bytes != test::ReadFileBytes(path)) << row.Shows << ": nothing changed";
    test::WriteFileBytes(path, bytes);
    ReadProblem problem = ReadProblem::NoStudy;
    std::string error;
    EXPECT_FALSE(ReadFinishedStudy(folder.Path(), problem, error)) << row.Shows;
    EXPECT_EQ(problem, row.Problem) << row.Shows;
    // The caller names the folder of an unfinished study; every other
    // message names the file at fault.
    if (row.Problem == ReadProblem::BadStudy) {
      // Every BadStudy message must include the folder's path.
      EXPECT_NE(error.find(folder.Path().string()), std::string::npos)
          << row.Shows << ": " << error;
    }
  }
}

}  // namespace
}  // namespace mux11
