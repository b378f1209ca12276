// The driver's decisions within a pass and at the edges of an execution:
// re-creation, the first perfect individual, refused heap blocks, the exit
// statuses and the success test.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "breeding/selection.h"
#include "driver/run_experiment.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "report/console.h"
#include "report/results_file.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::ReadFileBytes;
using testing::SplitLines;
using testing::TempDir;
using testing::TestExperiment;

using testing::HEADER;

// The same prompt the console tests check.
constexpr char CONTINUE_PROMPT[] =
    "A solution has been found!\nDo you want to continue to see the success rate?\nY or N? - ";

// An experiment in the middle of a run: results file open, a population set
// by the test.
class PassTest : public ::testing::Test {
 protected:
  // The input given here becomes the experiment's standard input; it is empty by default.
  explicit PassTest(const std::string& input = "") : ex(input) {}

  void SetUp() override {
    ex->FileName = dir.File("results.txt");
    OpenResultsFile(*ex);
    // Every pass test writes its report into this file, so nothing may go on if it failed to open.
    ASSERT_TRUE(ex->ResultsFile.is_open());
  }

  std::string Results() { return ReadFileBytes(ex->FileName); }

  // dir is declared before ex. Members are destroyed in reverse order, so ex, with its open
  // results file, is destroyed before dir.
  TempDir dir;
  TestExperiment ex;
};

// No chromosome holds all 11 terminals: a new population replaces it, no
// fitness case is drawn, and the same generation is announced again.
TEST_F(PassTest, NoValidIndividualRecreatesWithoutDrawingCases) {
  // Two indexes, to show the rule does not depend on generation 0.
  for (int generation : {0, 3}) {
    ex.Out.str("");
    testing::FillPopulation(*ex, std::string(NUM_GENES, 'a'));
    // The recorded bests are filled with 'a' as well, so no record holds a chromosome with all 11
    // terminals either.
    std::memset(ex->GenerationBestChromosome, 'a', sizeof ex->GenerationBestChromosome);
    ex->GenerationIndex = generation;
    RandomNumber::Seed(31);
    // model is made right after seeding. Its draws, one per gene in row order, give the expected
    // codes, and comparing states afterwards shows the generator was drawn from nothing else.
    ModelDraws model;

    EXPECT_EQ(PassGeneration(*ex), PassOutcome::Recreated);
    EXPECT_EQ(ex->GenerationIndex, generation);
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      for (int j = 0; j < NUM_GENES; ++j) {
        ASSERT_EQ(ex->PopulationCodes[i][j], model.Range(1, NUM_TERMINALS, 0));
        // Code k maps to TERMINAL_SYMBOLS[k - 1], so code 1 is the first symbol.
        ASSERT_EQ(ex->PopulationSymbols[i][j], TERMINAL_SYMBOLS[ex->PopulationCodes[i][j] - 1]);
      }
    }
    // The new population was the only draw.
    EXPECT_EQ(RandomNumber::State(), model.State()) << "generation " << generation;
    EXPECT_EQ(ex->pCasosFitness, nullptr);
    // Nothing was scored, so the generation's record keeps its cleared value.
    EXPECT_EQ(ex->GenerationBestFitness[generation], 0.0);

    // Emptied again, the same number is announced again.
    testing::FillPopulation(*ex, std::string(NUM_GENES, 'a'));
    EXPECT_EQ(PassGeneration(*ex), PassOutcome::Recreated);
    const std::string line = "Generation N: " + std::to_string(generation) + "\n";
    // The results file stays empty; a recreated pass only announces.
    EXPECT_EQ(ex.Out.str(), line + line);
    EXPECT_EQ(Results(), "");
  }
}

// A pass that breeds records its generation, advances the index, and the
// next pass starts with that record's chromosome as individual 0.
TEST_F(PassTest, BredPassRecordsAndAdvances) {
  // A fixed seed makes this population, and the fitness it reaches, the same on every run.
  RandomNumber::Seed(20261213);
  ex.Out.str("");
  CreatePopulation(*ex);
  ex->GenerationIndex = 0;
  EXPECT_EQ(PassGeneration(*ex), PassOutcome::Bred);
  EXPECT_EQ(ex->GenerationIndex, 1);
  EXPECT_GT(ex->GenerationBestFitness[0], 0.0);
  EXPECT_EQ(ex->pRespostas, nullptr);
  // Both blocks are released again by the end of a bred pass.
  EXPECT_EQ(ex->pCasosFitness, nullptr);

  EXPECT_EQ(PassGeneration(*ex), PassOutcome::Bred);
  EXPECT_EQ(ex->GenerationIndex, 2);
  EXPECT_EQ(ex.Out.str(), "Generation N: 0\nGeneration N: 1\n");
  EXPECT_GT(ex->GenerationBestFitness[1], 0.0);
  // A generation's record is written only when its own pass ends, so the next one is still 0.
  EXPECT_EQ(ex->GenerationBestFitness[2], 0.0);
  EXPECT_EQ(Results(), "");
}

// Elitism happens before reading: individual 0 of generation g is the
// recorded best of g - 1 when it is scored.
TEST_F(PassTest, EliteIsIndividualZeroWhenScored) {
  RandomNumber::Seed(7);
  // Every other individual is all 'b' and scores 0 (checked at the end). The full score can
  // therefore only come from the chromosome copied out of record 4.
  testing::FillPopulation(*ex, std::string(NUM_GENES, 'b'));
  std::memcpy(ex->GenerationBestChromosome[4], testing::PERFECT_CHROMOSOME, NUM_GENES);
  ex->GenerationIndex = 5;
  // The pass then never reads the empty input.
  ex->SolutionReported = true;  // no report, no question
  EXPECT_EQ(PassGeneration(*ex), PassOutcome::Bred);
  EXPECT_EQ(ex->Fitness[0], 1600.0);
  EXPECT_EQ(ex->BestIndex, 0);
  EXPECT_EQ(ex->GenerationBestFitness[5], 1600.0);
  EXPECT_EQ(std::string(ex->GenerationBestChromosome[5], NUM_GENES), testing::PERFECT_CHROMOSOME);
  for (int i = 1; i < POPULATION_SIZE; ++i) ASSERT_EQ(ex->Fitness[i], 0.0);
}

class FirstSolutionPassTest : public PassTest, public ::testing::WithParamInterface<const char*> {
 protected:
  // GetParam() is already usable in the constructor, so the answer becomes the input before SetUp
  // runs.
  FirstSolutionPassTest() : PassTest(GetParam()) {}
};

// The first perfect individual is reported and the user asked, in the middle
// of the pass; y goes on, n stops the pass before anything is released.
TEST_P(FirstSolutionPassTest, ReportsOnceAndAsks) {
  RandomNumber::Seed(99);
  CreatePopulation(*ex);
  testing::SetChromosome(*ex, 123, testing::PERFECT_CHROMOSOME);
  ex->GenerationIndex = 0;
  // "n" stops the pass; "y" goes on.
  const bool stop = GetParam()[0] == 'n';

  EXPECT_EQ(PassGeneration(*ex), stop ? PassOutcome::Stopped : PassOutcome::Bred);
  EXPECT_TRUE(ex->SolutionReported);
  // The prompt follows the generation line directly, because the question is asked in the middle
  // of the pass.
  EXPECT_EQ(ex.Out.str(), std::string("Generation N: 0\n") + CONTINUE_PROMPT);
  const std::vector<std::string> lines = SplitLines(Results());
  // The report is in the results file before the pass returns. Its line at index 171 is the
  // perfect chromosome planted as individual 123.
  ASSERT_EQ(lines.size(), 175u);
  EXPECT_EQ(lines[171], testing::PERFECT_CHROMOSOME);
  EXPECT_EQ(ex->BestIndex, 123);
  // A stop leaves the index unadvanced and the generation's record unwritten; going on records the
  // full score and advances.
  if (stop) {
    EXPECT_EQ(ex->GenerationIndex, 0);
    EXPECT_EQ(ex->GenerationBestFitness[0], 0.0);
  } else {
    EXPECT_EQ(ex->GenerationIndex, 1);
    EXPECT_EQ(ex->GenerationBestFitness[0], 1600.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, FirstSolutionPassTest, ::testing::Values("y\n", "n\n"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return info.param[0] == 'n' ? std::string("No") : std::string("Yes");
                         });

// Once a solution has been reported, later perfect individuals write nothing
// and ask nothing.
TEST_F(PassTest, SecondPerfectIndividualIsNotReported) {
  // This input must stay unread, which shows that no question is asked.
  ex.In.str("n\n");
  RandomNumber::Seed(99);
  CreatePopulation(*ex);
  testing::SetChromosome(*ex, 5, testing::PERFECT_CHROMOSOME);
  ex->SolutionReported = true;
  EXPECT_EQ(PassGeneration(*ex), PassOutcome::Bred);
  // The pass reaches MAX_FITNESS, yet prints only its generation line and writes nothing.
  EXPECT_EQ(ex->BestFitness, MAX_FITNESS);
  EXPECT_EQ(ex.Out.str(), "Generation N: 0\n");
  EXPECT_EQ(Results(), "");
  std::string unread;
  std::getline(ex.In, unread);
  EXPECT_EQ(unread, "n");
}

TEST_F(PassTest, StartRunAnnouncesAndClearsTheRun) {
  // The run number and the records are left from an earlier run, to show that StartRun clears
  // them.
  ex->RunIndex = 42;
  ex->GenerationIndex = 400;
  for (double& best : ex->GenerationBestFitness) best = 1600.0;
  std::memset(ex->GenerationBestChromosome, 'a', sizeof ex->GenerationBestChromosome);
  RandomNumber::Seed(1);
  StartRun(*ex);
  EXPECT_EQ(ex.Out.str(), "Run N: 42\n");
  EXPECT_EQ(ex->GenerationIndex, 0);
  // The first ten symbols of individual 0 are pinned for seed 1, showing a new population was
  // drawn from the seeded generator.
  EXPECT_EQ(std::string(ex->PopulationSymbols[0], 10), "21bc88323a");
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    ASSERT_EQ(ex->GenerationBestFitness[g], 0.0);
    for (int j = 0; j < NUM_GENES; ++j) ASSERT_EQ(ex->GenerationBestChromosome[g][j], 0);
  }
}

// Entries sets chosen generations' best fitness; every other generation keeps its cleared value.
struct RunRecord {
  std::string Name;
  std::vector<std::pair<int, double>> Entries;
  bool Succeeded;
};

void PrintTo(const RunRecord& record, std::ostream* os) {
  *os << record.Name;
}

class RunSucceededTest : public ::testing::TestWithParam<RunRecord> {};

// 1599 anywhere is not enough; 1600 in the first generation, the last, or every generation counts
// as success.
TEST_P(RunSucceededTest, AnyGenerationAtTheMaximum) {
  TestExperiment ex;
  for (const auto& [generation, best] : GetParam().Entries) {
    ex->GenerationBestFitness[generation] = best;
  }
  EXPECT_EQ(RunSucceeded(*ex), GetParam().Succeeded);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RunSucceededTest,
    ::testing::Values(RunRecord{"Empty", {}, false},
                      RunRecord{"BestBelowMaximum", {{0, 1419.0}, {399, 1599.0}}, false},
                      RunRecord{"FirstGeneration", {{0, 1600.0}}, true},
                      RunRecord{"LastGeneration", {{399, 1600.0}}, true},
                      RunRecord{"EveryGeneration",
                                [] {
                                  // An immediately called lambda builds the full list for one
                                  // value of the table.
                                  std::vector<std::pair<int, double>> entries;
                                  for (int g = 0; g < NUM_GENERATIONS; ++g) {
                                    entries.emplace_back(g, 1600.0);
                                  }
                                  return entries;
                                }(),
                                true}),
    [](const ::testing::TestParamInfo<RunRecord>& info) { return info.param.Name; });

// ------------------------------------------------------------ whole program edges

struct Execution {
  int Status;
  std::string Out;
  std::string Err;
  // Unread is whatever RunExperiment left of the input.
  std::string Unread;
};

Execution Execute(Experiment& ex, std::uint32_t seed, const std::string& input) {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  Execution result;
  result.Status = RunExperiment(ex, seed, in, out, err);
  result.Out = out.str();
  result.Err = err.str();
  // Reading to the end set the stream's flags; they are cleared first so that the rest can still
  // be read.
  in.clear();
  std::getline(in, result.Unread, '\0');
  return result;
}

TEST(RunExperimentTest, EndOfInputBeforeTheFileNameRunsNothing) {
  TempDir dir;
  auto ex = std::make_unique<Experiment>();
  const Execution execution = Execute(*ex, 1, "  \n");
  EXPECT_EQ(execution.Status, EXIT_NO_FILE_NAME);
  EXPECT_EQ(execution.Out, "Enter file name: ");
  EXPECT_NE(execution.Err, "");
  // No results file is created when the name never comes.
  EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

struct RefusedBlock {
  HeapBlock Block;
  const char* Message;
};

void PrintTo(const RefusedBlock& refused, std::ostream* os) {
  *os << refused.Message;
}

class RefusedBlockTest : public ::testing::TestWithParam<RefusedBlock> {};

// The message is the last output, the status is 1, the file is closed and
// holds the header, and no block stays held.
TEST_P(RefusedBlockTest, StopsWithTheBlocksMessage) {
  TempDir dir;
  const std::string name = dir.File("out.txt");
  auto ex = std::make_unique<Experiment>();
  // Makes the named heap block's allocation be refused during this execution.
  ex->RefusedBlock = GetParam().Block;
  const Execution execution = Execute(*ex, 20261213, name + "\ny\n");
  EXPECT_EQ(execution.Status, EXIT_STOPPED);
  const std::string message = GetParam().Message;
  ASSERT_GE(execution.Out.size(), message.size());
  EXPECT_EQ(execution.Out.substr(execution.Out.size() - message.size()), message);
  // The output starts with the prompt, the run line and the generation line, so the refusal comes
  // in the first generation.
  EXPECT_EQ(execution.Out.rfind("Enter file name: Run N: 0\nGeneration N: 0\n", 0), 0u);
  EXPECT_FALSE(ex->ResultsFile.is_open());
  EXPECT_EQ(ReadFileBytes(name), HEADER);
  EXPECT_EQ(ex->pNumMinTerminaisCrom, nullptr);
  EXPECT_EQ(ex->pNumMinTerminaisGene, nullptr);
  EXPECT_EQ(ex->pCasosFitness, nullptr);
  EXPECT_EQ(ex->pRespostas, nullptr);
  // Only the name's word was read; the line break after it and the "y" answer are still in the
  // input.
  EXPECT_EQ(execution.Unread, "\ny\n");
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, RefusedBlockTest,
    ::testing::Values(
        RefusedBlock{HeapBlock::NumMinTerminaisCrom, "Error! No memory for pNumMinTerminaisCrom!!"},
        RefusedBlock{HeapBlock::NumMinTerminaisGene, "Error! No memory for pNumMinTerminaisGene!!"},
        RefusedBlock{HeapBlock::CasosFitness, "Error! No memory for pCasosFitness!!"},
        RefusedBlock{HeapBlock::Respostas, "Error! No memory for pRespostas!!"}));

// The early stop of a refused block keeps these executions short.
TEST(RunExperimentTest, LongFileNameIsUsedWhole) {
  TempDir dir;
  const std::string name = dir.File(std::string(120, 'L') + ".txt");
  auto ex = std::make_unique<Experiment>();
  // The first block is refused, so the execution stops right after writing the header.
  ex->RefusedBlock = HeapBlock::NumMinTerminaisCrom;
  const Execution execution = Execute(*ex, 5, name + "\n");
  EXPECT_EQ(execution.Status, EXIT_STOPPED);
  EXPECT_EQ(ex->FileName, name);
  EXPECT_EQ(ReadFileBytes(name), HEADER);
}

TEST(RunExperimentTest, NameWithABlankOpensTheFirstWordOnly) {
  TempDir dir;
  const std::string first = dir.File("first.txt");
  const std::string second = dir.File("second.txt");
  auto ex = std::make_unique<Experiment>();
  ex->RefusedBlock = HeapBlock::NumMinTerminaisCrom;
  // Only the first word names the file.
  const Execution execution = Execute(*ex, 5, first + " " + second + "\n");
  EXPECT_EQ(ReadFileBytes(first), HEADER);
  EXPECT_FALSE(std::filesystem::exists(second));
  // The rest, from the blank on, is left for the continue prompt.
  EXPECT_EQ(execution.Unread, " " + second + "\n");
}

// An unopenable results file is reported at start and at every creation of
// a population, and the execution goes on.
TEST(RunExperimentTest, UnopenableFileIsReportedAtStartAndAtEveryCreation) {
  TempDir dir;
  const std::string name = dir.File("absent/out.txt");
  auto ex = std::make_unique<Experiment>();
  // Refusing this block ends the execution inside the first generation, after both failure
  // messages have been printed.
  ex->RefusedBlock = HeapBlock::CasosFitness;
  const Execution execution = Execute(*ex, 20261213, name + "\n");
  const std::string failure = "Unable to open " + name + " for appending.\n";
  // The failure is printed once after the prompt, and again after "Run N: 0", before the
  // generation line.
  EXPECT_EQ(execution.Out.rfind(
                "Enter file name: " + failure + "Run N: 0\n" + failure + "Generation N: 0\n", 0),
            0u);
  EXPECT_EQ(execution.Status, EXIT_STOPPED);
  // The missing folder is not created along the way.
  EXPECT_FALSE(std::filesystem::exists(dir.File("absent")));
}

}  // namespace
}  // namespace mux11
