// The driver's decisions within a pass and at the start of a run: a
// population with no valid individual, elitism before scoring, the first
// perfect individual and its question, and the clearing of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/constants.h"
#include "core/generator.h"
#include "core/records.h"
#include "driver/execution.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "report/results_file.h"
#include "support/chromosomes.h"
#include "support/files.h"
#include "support/memory_console.h"
#include "support/model_draws.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

ChromosomeSymbols SymbolsFrom(std::string_view text) {
  ChromosomeSymbols symbols{};
  std::copy_n(text.begin(), NUM_GENES, symbols.begin());
  return symbols;
}

// An execution in the middle of run 0, with its results file open in a
// folder of its own and a console that has `typed` as its input.
class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    state = NewExperimentState();
    ASSERT_NE(state, nullptr);
    state->Ex.FileName = dir.File("results.txt");
    state->Ex.Results = OpenResultsFile(state->Ex.FileName);
    ASSERT_NE(state->Ex.Results.Stream, nullptr);
  }

  void Seed(std::uint32_t seed) {
    state->Ex.Random = SeededGenerator(seed, InstructionSet::Baseline);
  }

  std::string Results() {
    state->Ex.Results.Stream.reset();  // closed, so everything written is in the file
    return ReadFileBytes(state->Ex.FileName);
  }

  TempDir dir;
  std::unique_ptr<ExperimentState> state;
};

// No chromosome holds all 11 terminals: a new population replaces it and is
// the only draw of the pass (no fitness case is drawn), nothing is recorded,
// and the next pass announces the same generation again.
TEST_F(PassTest, NoValidIndividualRecreatesWithoutDrawingCases) {
  for (const int generation : {0, 3}) {
    MemoryConsole console;
    state->Current.Codes = PopulationOf(std::string(NUM_GENES, 'a'));
    state->Current.Record.GenerationBestChromosome.fill(SymbolsFrom(std::string(NUM_GENES, 'a')));
    state->Current.GenerationIndex = generation;
    Seed(31);
    ModelDraws model(state->Ex.Random);

    EXPECT_EQ(PassGeneration(*state, &console.View), PassOutcome::Recreated);
    EXPECT_EQ(state->Current.GenerationIndex, generation);
    for (const Chromosome& chromosome : state->Current.Codes) {
      for (const std::uint8_t code : chromosome) {
        ASSERT_EQ(code, model.Range(1, NUM_TERMINALS, 0)) << "generation " << generation;
      }
    }
    EXPECT_EQ(state->Ex.Random.State, model.State()) << "generation " << generation;
    EXPECT_EQ(state->Ex.Random.Steps, model.Steps()) << "generation " << generation;
    EXPECT_EQ(state->Current.Record.GenerationBestFitness[generation], 0.0);

    state->Current.Codes = PopulationOf(std::string(NUM_GENES, 'a'));
    EXPECT_EQ(PassGeneration(*state, &console.View), PassOutcome::Recreated);
    EXPECT_EQ(console.Out.str(), GenerationLine(generation) + GenerationLine(generation));
    EXPECT_EQ(console.Err.str(), "");
  }
  EXPECT_EQ(Results(), "");
}

// Elitism comes before reading: individual 0 of generation g is the best
// recorded for g - 1 when it is scored.
TEST_F(PassTest, EliteIsIndividualZeroWhenScored) {
  Seed(7);
  state->Current.Codes = PopulationOf(std::string(NUM_GENES, 'b'));
  state->Current.Record.GenerationBestChromosome[4] = SymbolsFrom(PERFECT_MULTIPLEXER);
  state->Current.GenerationIndex = 5;
  state->Ex.SolutionReported = true;  // no report, no question
  EXPECT_EQ(PassGeneration(*state, nullptr), PassOutcome::Bred);
  EXPECT_EQ(state->Pass.ValidCount, 1);
  EXPECT_EQ(state->Pass.Fitness[0], 1600.0);
  for (int i = 1; i < POPULATION_SIZE; ++i) ASSERT_EQ(state->Pass.Fitness[i], 0.0);
  EXPECT_EQ(state->Pass.BestIndex, 0);
  EXPECT_EQ(state->Current.Record.GenerationBestFitness[5], 1600.0);
  EXPECT_EQ(SymbolString(state->Current.Record.GenerationBestChromosome[5]), PERFECT_MULTIPLEXER);
  EXPECT_EQ(state->Current.GenerationIndex, 6);
}

// The case lines of the report, drawn by the plain model from `random`: the
// address bits set by the block, the data inputs drawn in order, each draw
// passing the previous one as its fallback.
std::vector<std::string> ModelCaseLines(const Generator& random) {
  ModelDraws model(random);
  std::vector<std::string> lines;
  int previous = 0;
  for (int c = 0; c < NUM_CASES; ++c) {
    const int block = c / CASES_PER_BLOCK;
    std::string line = {static_cast<char>('0' + ((block >> 2) & 1)),
                        static_cast<char>('0' + ((block >> 1) & 1)),
                        static_cast<char>('0' + (block & 1))};
    for (int d = 0; d < NUM_DATA_INPUTS; ++d) {
      previous = model.Range(0, 1, previous);
      line += static_cast<char>('0' + previous);
    }
    lines.push_back(line);
  }
  return lines;
}

struct Reply {
  const char* Name;
  const char* Typed;
  bool Stops;
};

void PrintTo(const Reply& reply, std::ostream* os) {
  *os << '"' << reply.Typed << '"';
}

class FirstSolutionPassTest : public PassTest, public ::testing::WithParamInterface<Reply> {};

// The first perfect individual is reported and the user asked, in the middle
// of the pass; "n" stops the pass there, before anything is recorded, and
// any other answer lets it breed.
TEST_P(FirstSolutionPassTest, ReportsOnceAndAsks) {
  Seed(99);
  CreateInitialPopulation(state->Ex.Random, state->Current.Codes);
  state->Current.Codes[123] = ChromosomeOf(PERFECT_MULTIPLEXER);
  const std::vector<std::string> caseLines = ModelCaseLines(state->Ex.Random);
  MemoryConsole console(GetParam().Typed);

  EXPECT_EQ(PassGeneration(*state, &console.View),
            GetParam().Stops ? PassOutcome::Stopped : PassOutcome::Bred);
  EXPECT_TRUE(state->Ex.SolutionReported);
  EXPECT_EQ(state->Pass.BestIndex, 123);
  EXPECT_EQ(console.Out.str(), GenerationLine(0) + std::string(CONTINUE_PROMPT));
  EXPECT_EQ(Results(), FirstSolutionReport(caseLines, PERFECT_MULTIPLEXER));
  if (GetParam().Stops) {
    EXPECT_EQ(state->Current.GenerationIndex, 0);
    EXPECT_EQ(state->Current.Record.GenerationBestFitness[0], 0.0);
  } else {
    EXPECT_EQ(state->Current.GenerationIndex, 1);
    EXPECT_EQ(state->Current.Record.GenerationBestFitness[0], 1600.0);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, FirstSolutionPassTest,
                         ::testing::Values(Reply{"Yes", "y\n", false}, Reply{"No", "n\n", true},
                                           Reply{"CapitalNo", "No\n", true},
                                           Reply{"OtherLetter", "x\n", false},
                                           Reply{"EndOfInput", "", false}),
                         [](const ::testing::TestParamInfo<Reply>& info) {
                           return std::string(info.param.Name);
                         });

// Once a solution has been reported, later perfect individuals write
// nothing and ask nothing.
TEST_F(PassTest, SecondPerfectIndividualIsNotReported) {
  Seed(99);
  CreateInitialPopulation(state->Ex.Random, state->Current.Codes);
  state->Current.Codes[5] = ChromosomeOf(PERFECT_MULTIPLEXER);
  state->Ex.SolutionReported = true;
  MemoryConsole console("n\n");
  EXPECT_EQ(PassGeneration(*state, &console.View), PassOutcome::Bred);
  EXPECT_EQ(state->Pass.BestFitness, MAX_FITNESS);
  EXPECT_EQ(console.Out.str(), GenerationLine(0));
  EXPECT_EQ(console.Unread(), "n\n");
  EXPECT_EQ(Results(), "");
}

// A run starts announced, with its record cleared and a new population drawn
// from where the generator stands.
TEST_F(PassTest, StartRunAnnouncesAndClearsTheRun) {
  state->Ex.RunIndex = 42;
  state->Current.GenerationIndex = NUM_GENERATIONS;
  state->Current.Record.GenerationBestFitness.fill(1600.0);
  state->Current.Record.GenerationAverageFitness.fill(800.0);
  state->Current.Record.GenerationBestChromosome.fill(SymbolsFrom(PERFECT_MULTIPLEXER));
  state->Current.Record.GenerationsBred = NUM_GENERATIONS;
  Seed(1);
  MemoryConsole console;
  StartRun(*state, &console.View);
  EXPECT_EQ(console.Out.str(), RunLine(42));
  EXPECT_EQ(state->Current.GenerationIndex, 0);
  EXPECT_EQ(state->Current.Codes, ModelPopulation(1));
  EXPECT_EQ(SymbolString(state->Current.Codes[0]).substr(0, 10), "21bc88323a");
  const RunRecord& record = state->Current.Record;
  EXPECT_EQ(record.GenerationsBred, 0);
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    ASSERT_EQ(record.GenerationBestFitness[g], 0.0);
    ASSERT_EQ(record.GenerationAverageFitness[g], 0.0);
    ASSERT_EQ(record.GenerationBestChromosome[g], ChromosomeSymbols{});
  }
}

}  // namespace
}  // namespace mux11::test
