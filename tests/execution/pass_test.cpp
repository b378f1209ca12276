// The driver's decisions within a pass and at the start of a run: a
// population with no valid individual, elitism before scoring, the first
// perfect individual and its question, and the clearing of the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/generator.h"
#include "core/records.h"
#include "driver/console_program.h"
#include "driver/execution.h"
#include "evaluation/kernel_table.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "report/results_file.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/files.h"
#include "support/memory_console.h"
#include "support/memory_sources.h"
#include "support/model_draws.h"
#include "support/recording_observer.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

// An execution in the middle of run 0, with its results file open in a
// folder of its own and a console that has `typed` as its input.
class PassTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(state, nullptr);
    fileName = dir.File("results.txt");
    results = OpenResultsFile(fileName);
    ASSERT_TRUE(IsOpen(results));
  }

  void Seed(std::uint32_t seed) {
    state->Whole.Random = SeededGenerator(seed, DrawKernelFor(InstructionSet::Baseline));
  }

  // One pass, watched by the console program on `console`.
  PassOutcome Pass(MemoryConsole& console) {
    ConsoleProgram program{console.View, size, fileName, std::move(results)};
    const PassOutcome outcome = PassGeneration(*state, ObserverOf(program));
    results = std::move(program.Results);
    return outcome;
  }

  std::string Results() {
    static_cast<void>(CloseResultsFile(results));  // closed: everything written is in the file
    return ReadFileBytes(fileName);
  }

  TempDir dir;
  std::string fileName;
  ResultsFile results;
  const Dimensions size = DefaultDimensions();
  const MemorySource memory = SystemMemory();
  const ExperimentStateMemory<DefaultShape> state = NewExperimentState<DefaultShape>(
      memory, size, 1, KernelsFor<DefaultShape>(InstructionSet::Baseline));
};

// No chromosome holds all 11 terminals: a new population replaces it and is
// the only draw of the pass (no fitness case is drawn), nothing is recorded,
// and the next pass announces the same generation again.
TEST_F(PassTest, NoValidIndividualRecreatesWithoutDrawingCases) {
  for (const int generation : {0, 3}) {
    MemoryConsole console;
    state->Current.Individuals = PopulationOf(std::string(NUM_GENES, 'a'));
    std::fill(state->Current.Record.BestChromosome.begin(),
              state->Current.Record.BestChromosome.end(),
              ChromosomeOf(std::string(NUM_GENES, 'a')));
    state->Current.GenerationIndex = generation;
    Seed(31);
    ModelDraws model(state->Whole.Random);

    EXPECT_EQ(Pass(console), PassOutcome::Recreated);
    EXPECT_EQ(state->Current.GenerationIndex, generation);
    for (const Chromosome<DefaultShape>& chromosome : state->Current.Individuals) {
      for (const std::uint8_t code : chromosome) {
        ASSERT_EQ(code, model.Range(1, NUM_TERMINALS, 0)) << "generation " << generation;
      }
    }
    EXPECT_EQ(state->Whole.Random.State, model.State()) << "generation " << generation;
    EXPECT_EQ(state->Whole.Random.Steps, model.Steps()) << "generation " << generation;
    EXPECT_EQ(state->Current.Record.BestFitness[generation], 0);

    state->Current.Individuals = PopulationOf(std::string(NUM_GENES, 'a'));
    EXPECT_EQ(Pass(console), PassOutcome::Recreated);
    EXPECT_EQ(console.Out.str(), GenerationLine(generation) + GenerationLine(generation));
    EXPECT_EQ(console.Err.str(), "");
  }
  EXPECT_EQ(Results(), "");
}

// Elitism comes before reading: individual 0 of generation g is the best
// recorded for g - 1 when it is scored.
TEST_F(PassTest, EliteIsIndividualZeroWhenScored) {
  Seed(7);
  state->Current.Individuals = PopulationOf(std::string(NUM_GENES, 'b'));
  state->Current.Record.BestChromosome[4] = ChromosomeOf(PERFECT_MULTIPLEXER);
  state->Current.GenerationIndex = 5;
  state->Whole.PerfectSeen = true;  // no report, no question
  MemoryConsole console;
  EXPECT_EQ(Pass(console), PassOutcome::Bred);
  EXPECT_EQ(state->Evaluated.ValidCount, 1);
  EXPECT_EQ(state->Evaluated.Fitness[0], 1600.0);
  for (int i = 1; i < POPULATION_SIZE; ++i) ASSERT_EQ(state->Evaluated.Fitness[i], 0.0);
  EXPECT_EQ(state->Evaluated.BestIndex, 0);
  EXPECT_EQ(state->Current.Record.BestFitness[5], 1600);
  EXPECT_EQ(state->Current.Record.FitnessSum[5], 1600);
  EXPECT_EQ(SymbolString(state->Current.Record.BestChromosome[5]), PERFECT_MULTIPLEXER);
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
  CreateInitialPopulation<DefaultShape>(state->Whole.Random, state->Draws,
                                        state->Current.Individuals);
  state->Current.Individuals[123] = ChromosomeOf(PERFECT_MULTIPLEXER);
  const std::vector<std::string> caseLines = ModelCaseLines(state->Whole.Random);
  MemoryConsole console(GetParam().Typed);

  EXPECT_EQ(Pass(console), GetParam().Stops ? PassOutcome::Stopped : PassOutcome::Bred);
  EXPECT_TRUE(state->Whole.PerfectSeen);
  EXPECT_EQ(state->Evaluated.BestIndex, 123);
  EXPECT_EQ(console.Out.str(), GenerationLine(0) + std::string(CONTINUE_PROMPT));
  EXPECT_EQ(Results(), FirstSolutionReport(caseLines, PERFECT_MULTIPLEXER));
  if (GetParam().Stops) {
    EXPECT_EQ(state->Current.GenerationIndex, 0);
    EXPECT_EQ(state->Current.Record.BestFitness[0], 0);
  } else {
    EXPECT_EQ(state->Current.GenerationIndex, 1);
    EXPECT_EQ(state->Current.Record.BestFitness[0], 1600);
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

// The report into a device that is always full: the write fails, the pass
// stops right there, before the question and before anything is recorded,
// and the console program keeps the reason for the driver to report.
TEST_F(PassTest, ReportThatCannotBeWrittenStopsBeforeTheQuestion) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  Seed(99);
  CreateInitialPopulation<DefaultShape>(state->Whole.Random, state->Draws,
                                        state->Current.Individuals);
  state->Current.Individuals[123] = ChromosomeOf(PERFECT_MULTIPLEXER);
  MemoryConsole console("y\n");
  ConsoleProgram program{console.View, size, "/dev/full", OpenResultsFile("/dev/full")};
  ASSERT_TRUE(IsOpen(program.Results));

  EXPECT_EQ(PassGeneration(*state, ObserverOf(program)), PassOutcome::Stopped);
  EXPECT_TRUE(program.WriteFailed);
  EXPECT_EQ(program.Results.Error, ENOSPC);
  EXPECT_EQ(console.Out.str(), GenerationLine(0));
  EXPECT_EQ(console.Unread(), "y\n");
  EXPECT_EQ(console.Err.str(), "") << "the driver reports it, once the execution has ended";
  EXPECT_EQ(state->Current.GenerationIndex, 0);
  EXPECT_EQ(state->Current.Record.BestFitness[0], 0);
}

// Once a solution has been reported, later perfect individuals write
// nothing and ask nothing.
TEST_F(PassTest, SecondPerfectIndividualIsNotReported) {
  Seed(99);
  CreateInitialPopulation<DefaultShape>(state->Whole.Random, state->Draws,
                                        state->Current.Individuals);
  state->Current.Individuals[5] = ChromosomeOf(PERFECT_MULTIPLEXER);
  state->Whole.PerfectSeen = true;
  MemoryConsole console("n\n");
  EXPECT_EQ(Pass(console), PassOutcome::Bred);
  EXPECT_EQ(state->Evaluated.BestFitness, MAX_FITNESS);
  EXPECT_EQ(console.Out.str(), GenerationLine(0));
  EXPECT_EQ(console.Unread(), "n\n");
  EXPECT_EQ(Results(), "");
}

// A run starts announced, with its record cleared and a new population drawn
// from where the generator stands.
TEST_F(PassTest, StartRunAnnouncesAndClearsTheRun) {
  state->Whole.RunIndex = 42;
  state->Current.GenerationIndex = NUM_GENERATIONS;
  RunRecord<DefaultShape>& filled = state->Current.Record;
  std::fill(filled.BestFitness.begin(), filled.BestFitness.end(), 1600);
  std::fill(filled.FitnessSum.begin(), filled.FitnessSum.end(), 200000);
  std::fill(filled.BestChromosome.begin(), filled.BestChromosome.end(),
            ChromosomeOf(PERFECT_MULTIPLEXER));
  state->Current.Record.GenerationsBred = NUM_GENERATIONS;
  Seed(1);
  MemoryConsole console;
  ConsoleProgram program{console.View, size, fileName, std::move(results)};
  StartRun(*state, ObserverOf(program));
  EXPECT_EQ(console.Out.str(), RunLine(42));
  EXPECT_EQ(state->Current.GenerationIndex, 0);
  EXPECT_EQ(state->Current.Individuals, ModelPopulation(1));
  EXPECT_EQ(SymbolString(state->Current.Individuals[0]).substr(0, 10), "21bc88323a");
  const RunRecord<DefaultShape>& record = state->Current.Record;
  EXPECT_EQ(record.GenerationsBred, 0);
  for (int g = 0; g < NUM_GENERATIONS; ++g) {
    ASSERT_EQ(record.BestFitness[g], 0);
    ASSERT_EQ(record.FitnessSum[g], 0);
    ASSERT_EQ(record.BestChromosome[g], Chromosome<DefaultShape>{});
  }
}

// Every heap block of a pass is requested with its size at its point, and
// released at its point: the presence tables around validity, in the order
// they came; the fitness cases before their draws; the evaluation's block
// after them, and both released once scoring and the first-solution step
// are done. The state records come first, once.
TEST(PassMemoryTest, BlocksRequestedAndReleasedAtTheirPoints) {
  RecordingMemory recording;
  const MemorySource memory = RecordingSource(recording);
  const Dimensions size = DefaultDimensions();
  const ExperimentStateMemory<DefaultShape> state = NewExperimentState<DefaultShape>(
      memory, size, 20261213, KernelsFor<DefaultShape>(InstructionSet::Baseline));
  ASSERT_NE(state, nullptr);
  recording.Random = &state->Whole.Random;
  RecordingObserver observer;
  StartRun(*state, ObserverOf(observer));
  const std::uint64_t start = state->Whole.Random.Steps;
  ModelDraws cases(state->Whole.Random);
  int previous = 0;
  for (int k = 0; k < NUM_CASES * NUM_DATA_INPUTS; ++k) previous = cases.Range(0, 1, previous);
  const std::uint64_t drawn = cases.Steps();

  ASSERT_EQ(PassGeneration(*state, ObserverOf(observer)), PassOutcome::Bred);
  const auto obtained = [&size](HeapBlock block, std::uint64_t steps) {
    return MemoryEvent{true, UseOf(block), BytesOf(block, size), steps};
  };
  const auto released = [](HeapBlock block, std::uint64_t steps) {
    return MemoryEvent{false, UseOf(block), 0, steps};
  };
  const std::vector<MemoryEvent> expected = {
      {true, MemoryUse::StateRecords, sizeof(ExperimentState<DefaultShape>), 0},
      obtained(HeapBlock::NumMinTerminaisCrom, start),
      obtained(HeapBlock::NumMinTerminaisGene, start),
      released(HeapBlock::NumMinTerminaisCrom, start),
      released(HeapBlock::NumMinTerminaisGene, start),
      obtained(HeapBlock::CasosFitness, start),
      obtained(HeapBlock::Respostas, drawn),
      released(HeapBlock::Respostas, drawn),
      released(HeapBlock::CasosFitness, drawn),
  };
  EXPECT_EQ(recording.Events, expected);
  EXPECT_EQ(observer.Events, (std::vector<std::string>{"run 0", "population", "generation 0"}));
}

// A refused block is told to the observer and ends the pass; nothing after
// it is requested.
TEST(PassMemoryTest, RefusedBlockEndsThePass) {
  for (const HeapBlock block : {HeapBlock::NumMinTerminaisCrom, HeapBlock::NumMinTerminaisGene,
                                HeapBlock::CasosFitness, HeapBlock::Respostas}) {
    RefusingMemory refusing{UseOf(block)};
    const MemorySource memory = RefusingSource(refusing);
    const ExperimentStateMemory<DefaultShape> state = NewExperimentState<DefaultShape>(
        memory, DefaultDimensions(), 20261213, KernelsFor<DefaultShape>(InstructionSet::Baseline));
    ASSERT_NE(state, nullptr);
    RecordingObserver observer;
    EXPECT_EQ(RunAllRuns(*state, ObserverOf(observer)), ExecutionEnd::OutOfMemory);
    EXPECT_EQ(observer.Events, (std::vector<std::string>{"run 0", "population", "generation 0",
                                                         "refused " + std::string(NameOf(block))}));
  }
}

}  // namespace
}  // namespace mux11::test
