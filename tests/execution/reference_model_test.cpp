// Whole generations against the independent Python model of run 0
// (tests/reference/model.py), whose output is committed under fixtures/.
// From the same seed the library must produce the same population, cases,
// validity, fitness values, statistics (exactly, as doubles), wheel, spins,
// parents, population after every operator, and the same raw generator
// steps and state: phase by phase, and through the driver's own passes.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/record.h"
#include "breeding/selection.h"
#include "breeding/statistics.h"
#include "breeding/transposition.h"
#include "core/heap_blocks.h"
#include "core/kernels.h"
#include "core/records.h"
#include "driver/console_program.h"
#include "driver/execution.h"
#include "evaluation/evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/kernel_table.h"
#include "evaluation/scoring.h"
#include "evaluation/validity.h"
#include "genome/population.h"
#include "support/files.h"
#include "support/instruction_sets.h"
#include "support/memory_console.h"
#include "support/model_draws.h"
#include "support/recording_observer.h"
#include "support/texts.h"

namespace mux11::test {
namespace {

// ------------------------------------------------------------ the fixtures

// Every fixture line is "<generation or -> <key> <values...>".
using Values = std::vector<std::string>;
using Record = std::map<std::string, Values>;

struct ReferenceRun {
  Record Start;                     // the "-" lines: first population, steps, state
  std::vector<Record> Generations;  // by generation number
};

ReferenceRun LoadReference(const std::string& fileName) {
  ReferenceRun run;
  std::ifstream file(FixturePath(fileName));
  EXPECT_TRUE(file.is_open()) << fileName;
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream words(line);
    std::string generation;
    std::string key;
    words >> generation >> key;
    Values values;
    for (std::string value; words >> value;) values.push_back(value);
    if (generation == "-") {
      run.Start[key] = values;
      continue;
    }
    const std::size_t g = std::stoul(generation);
    if (run.Generations.size() <= g) run.Generations.resize(g + 1);
    EXPECT_EQ(run.Generations[g].count(key), 0u) << "generation " << g << " repeats " << key;
    run.Generations[g][key] = values;
  }
  return run;
}

const Values& Field(const Record& record, const std::string& key) {
  static const Values missing;
  const auto found = record.find(key);
  EXPECT_NE(found, record.end()) << "the fixture has no " << key;
  return found == record.end() ? missing : found->second;
}

using Numbers = std::vector<long long>;

Numbers NumbersOf(const Record& record, const std::string& key) {
  Numbers numbers;
  for (const std::string& value : Field(record, key)) numbers.push_back(std::stoll(value));
  return numbers;
}

long long NumberOf(const Record& record, const std::string& key) {
  const Values& values = Field(record, key);
  return values.empty() ? -1 : std::stoll(values[0]);
}

// The model prints doubles in their shortest form that reads back exactly.
double RealOf(const Record& record, const std::string& key) {
  const Values& values = Field(record, key);
  return values.empty() ? -1.0 : std::strtod(values[0].c_str(), nullptr);
}

// ---------------------------------------------- the library's values, widened

template <typename Range>
Numbers Widen(const Range& values) {
  return Numbers(std::begin(values), std::end(values));
}

Numbers CodesOf(const Population& codes) {
  Numbers all;
  for (const Chromosome& row : codes) all.insert(all.end(), row.begin(), row.end());
  return all;
}

Values CaseLines(const FitnessCases& cases) {
  Values lines;
  for (int c = 0; c < NUM_CASES; ++c) {
    std::string line;
    for (int t = 0; t < NUM_TERMINALS; ++t) line += static_cast<char>('0' + CaseValue(cases, c, t));
    lines.push_back(line);
  }
  return lines;
}

// ------------------------------------------------------------- the replays

enum class Driving { PhaseByPhase, Passes, PassesOnConsole };

struct ReferenceCase {
  const char* FileName;
  std::uint32_t Seed;
  Driving How;
  InstructionSet Kernels;  // for the draws and the evaluation alike
};

std::string CaseName(const ReferenceCase& reference) {
  static const char* const HOW[] = {"PhaseByPhase", "Passes", "PassesOnConsole"};
  static const char* const KERNELS[] = {"Baseline", "Avx2", "Avx512"};
  return "Seed" + std::to_string(reference.Seed) + HOW[static_cast<int>(reference.How)] +
         KERNELS[static_cast<int>(reference.Kernels)];
}

void PrintTo(const ReferenceCase& reference, std::ostream* os) {
  *os << CaseName(reference);
}

// What a generation's phases read and write, held as the driver holds it.
struct PhaseState {
  Generator Random;
  Run Current;
  Generation Evaluated;
  Breeding Selected;
  Scratch Buffers;
};

class ReferenceModelTest : public ::testing::TestWithParam<ReferenceCase> {
 protected:
  void SetUp() override {
    kernels = GetParam().Kernels;
    MUX11_SKIP_UNLESS_RUNNABLE(kernels);
    reference = LoadReference(GetParam().FileName);
    ASSERT_FALSE(reference.Generations.empty());
    for (const Record& generation : reference.Generations) {
      // The committed runs breed in every generation they show.
      ASSERT_EQ(generation.count("recreated"), 0u);
      ASSERT_EQ(generation.count("extinct"), 0u);
    }
  }

  void CheckGenerator(const Generator& random, const Record& expected, const std::string& when) {
    EXPECT_EQ(random.Steps, static_cast<std::uint64_t>(NumberOf(expected, "steps"))) << when;
    EXPECT_EQ(random.State, static_cast<std::uint64_t>(NumberOf(expected, "state"))) << when;
  }

  void CheckScores(const Generation& pass, const BestIndividual& best, const Record& expected,
                   int g) {
    EXPECT_EQ(Widen(pass.Fitness), NumbersOf(expected, "fitness")) << "generation " << g;
    EXPECT_EQ(Numbers({best.Index, best.Fitness}), NumbersOf(expected, "best"))
        << "generation " << g;
  }

  void CheckStatistics(const FitnessStatistics& statistics, const Record& expected, int g) {
    EXPECT_EQ(statistics.Average, RealOf(expected, "average")) << "generation " << g;
    EXPECT_EQ(statistics.RelativeSum, RealOf(expected, "relsum")) << "generation " << g;
  }

  void CheckSelection(const Selection& selection, const Record& expected, int g) {
    EXPECT_EQ(Widen(selection.RouletteWheel), NumbersOf(expected, "wheel")) << "generation " << g;
    EXPECT_EQ(Widen(selection.Spins), NumbersOf(expected, "spins")) << "generation " << g;
    EXPECT_EQ(Widen(selection.SelectedParents), NumbersOf(expected, "selected"))
        << "generation " << g;
  }

  void GenerationPhaseByPhase(PhaseState& state, const Record& expected, int g);
  void ReplayPhaseByPhase();
  void ReplayPasses(const ExperimentObserver& observer);

  InstructionSet kernels = InstructionSet::Baseline;
  ReferenceRun reference;
};

// The driver's order of phases, called one by one so that every phase's
// result can be compared, each heap block obtained where the driver obtains it.
void ReferenceModelTest::GenerationPhaseByPhase(PhaseState& state, const Record& expected, int g) {
  Generator& random = state.Random;
  Population& codes = state.Current.Individuals;
  Generation& pass = state.Evaluated;
  ReinsertElite(state.Current.Record, g, codes);
  const KernelTable table = KernelsFor(kernels);
  const MemorySource memory = SystemMemory();

  {
    const HeapBlockMemory crom = ObtainBlock(memory, HeapBlock::NumMinTerminaisCrom);
    ASSERT_NE(crom, nullptr);
    std::uint16_t* masks =
        PlaceInBlock<std::uint16_t>(crom, HeapBlock::NumMinTerminaisCrom, POPULATION_SIZE);
    ASSERT_NE(masks, nullptr);
    pass.ValidCount = CheckTerminalCoverage(
        codes, std::span<std::uint16_t, POPULATION_SIZE>(masks, POPULATION_SIZE), pass.Valid,
        table.TerminalMasks);
  }
  EXPECT_EQ(pass.ValidCount, NumberOf(expected, "valid")) << "generation " << g;
  int flagged = 0;
  for (bool valid : pass.Valid) flagged += valid;
  EXPECT_EQ(flagged, pass.ValidCount) << "generation " << g;

  const HeapBlockMemory casos = ObtainBlock(memory, HeapBlock::CasosFitness);
  ASSERT_NE(casos, nullptr);
  FitnessCases* cases = PlaceInBlock<FitnessCases>(casos, HeapBlock::CasosFitness, 1);
  ASSERT_NE(cases, nullptr);
  DrawFitnessCases(random, *cases);
  EXPECT_EQ(CaseLines(*cases), Field(expected, "cases")) << "generation " << g;
  for (const CaseBits& input : cases->Input) {
    for (std::uint32_t lane : input.Block) ASSERT_EQ(lane & ~BLOCK_CASE_MASK, 0u);
  }

  {
    const HeapBlockMemory respostas = ObtainBlock(memory, HeapBlock::Respostas);
    ASSERT_NE(respostas, nullptr);
    GeneValues* rows =
        PlaceInBlock<GeneValues>(respostas, HeapBlock::Respostas, RESPOSTAS_INDIVIDUALS);
    ASSERT_NE(rows, nullptr);
    EvaluatePopulation(codes, pass.Valid, *cases,
                       std::span<GeneValues, POPULATION_SIZE>(rows, POPULATION_SIZE), pass.Outputs,
                       table.Evaluate);
  }
  const BestIndividual best = ScorePopulation(pass.Outputs, pass.Valid, *cases, pass.Fitness);
  pass.BestIndex = best.Index;
  pass.BestFitness = best.Fitness;
  CheckScores(pass, best, expected, g);

  Breeding& selected = state.Selected;
  selected.Statistics = ComputeFitnessStatistics(pass.Fitness);
  CheckStatistics(selected.Statistics, expected, g);
  ASSERT_GT(selected.Statistics.Average, 0.0);

  RecordGeneration(g, best.Fitness, selected.Statistics.FitnessSum, codes[best.Index],
                   state.Current.Record);
  EXPECT_EQ(state.Current.Record.BestFitness[g], best.Fitness);
  EXPECT_EQ(state.Current.Record.FitnessSum[g] * AVERAGING_FACTOR, RealOf(expected, "average"));
  EXPECT_EQ(state.Current.Record.GenerationsBred, g + 1);

  std::array<int, POPULATION_SIZE> wheel{};
  BuildRouletteWheel(pass.Fitness, selected.Statistics, wheel);
  EXPECT_EQ(Widen(wheel), NumbersOf(expected, "wheel")) << "generation " << g;
  SelectByRoulette(pass.Fitness, selected.Statistics, random, selected.Roulette, codes,
                   state.Buffers);
  CheckSelection(selected.Roulette, expected, g);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_selection")) << "generation " << g;

  // Each operator's draws, replayed by the plain model from the generator
  // as the operator finds it, must be the Python model's; and the operator
  // must leave the generator where the replay ends.
  ModelDraws draws(random);
  Numbers positions;
  int previous = 0;
  for (int k = 0; k < NUM_MUTATIONS; ++k) {
    positions.push_back(previous = draws.Range(1, POPULATION_GENES, previous));
  }
  EXPECT_EQ(positions, NumbersOf(expected, "positions")) << "generation " << g;
  // The code draws that follow depend on the codes; the model's population
  // after mutation and the generator at the generation's end settle them.
  MutatePoints(random, codes);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_mutation")) << "generation " << g;

  draws = ModelDraws(random);
  EXPECT_EQ(Widen(draws.Sample(NUM_TRANSPOSITIONS)), NumbersOf(expected, "transposition_sample"))
      << "generation " << g;
  Numbers moved;
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) moved.push_back(draws.Range(1, NUM_GENES - 1, 0));
  EXPECT_EQ(moved, NumbersOf(expected, "transposition_genes")) << "generation " << g;
  TransposeGenes(random, codes);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_transposition")) << "generation " << g;
  EXPECT_EQ(random.State, draws.State()) << "transposition, generation " << g;
  EXPECT_EQ(random.Steps, draws.Steps()) << "transposition, generation " << g;

  draws = ModelDraws(random);
  EXPECT_EQ(Widen(draws.Sample(NUM_ONE_POINT_PARENTS)), NumbersOf(expected, "one_point_sample"))
      << "generation " << g;
  Numbers points;
  previous = 0;
  for (int q = 0; q < NUM_ONE_POINT_PARENTS / 2; ++q) {
    points.push_back(previous = draws.Range(1, NUM_GENES - 1, previous));
  }
  EXPECT_EQ(points, NumbersOf(expected, "one_point_points")) << "generation " << g;
  RecombineOnePoint(random, codes);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_one_point")) << "generation " << g;
  EXPECT_EQ(random.State, draws.State()) << "one-point recombination, generation " << g;
  EXPECT_EQ(random.Steps, draws.Steps()) << "one-point recombination, generation " << g;

  draws = ModelDraws(random);
  EXPECT_EQ(Widen(draws.Sample(NUM_GENE_RECOMBINATION_PARENTS)), NumbersOf(expected, "gene_sample"))
      << "generation " << g;
  Numbers genes;
  for (int q = 0; q < NUM_GENE_RECOMBINATION_PARENTS / 2; ++q) {
    genes.push_back(draws.Range(0, NUM_GENES - 1, 0));
  }
  EXPECT_EQ(genes, NumbersOf(expected, "gene_points")) << "generation " << g;
  RecombineGenes(random, codes);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_gene")) << "generation " << g;
  EXPECT_EQ(random.State, draws.State()) << "gene recombination, generation " << g;
  EXPECT_EQ(random.Steps, draws.Steps()) << "gene recombination, generation " << g;

  CheckGenerator(random, expected, "generation " + std::to_string(g));
}

void ReferenceModelTest::ReplayPhaseByPhase() {
  auto state = std::make_unique<PhaseState>();
  state->Random = SeededGenerator(GetParam().Seed, DrawKernelFor(kernels));
  state->Current.Record = RunRecord{};
  CreateInitialPopulation(state->Random, state->Current.Individuals);
  EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(reference.Start, "population"));
  CheckGenerator(state->Random, reference.Start, "first population");
  for (int g = 0; g < static_cast<int>(reference.Generations.size()); ++g) {
    GenerationPhaseByPhase(*state, reference.Generations[g], g);
    if (HasFatalFailure()) return;
  }
}

// The driver's own passes: what each leaves behind must be the model's.
void ReferenceModelTest::ReplayPasses(const ExperimentObserver& observer) {
  const MemorySource memory = SystemMemory();
  const ExperimentStateMemory state =
      NewExperimentState(memory, GetParam().Seed, KernelsFor(kernels));
  ASSERT_NE(state, nullptr);

  StartRun(*state, observer);
  EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(reference.Start, "population"));
  EXPECT_EQ(state->Current.GenerationIndex, 0);
  EXPECT_EQ(state->Current.Record.GenerationsBred, 0);
  CheckGenerator(state->Whole.Random, reference.Start, "first population");

  for (int g = 0; g < static_cast<int>(reference.Generations.size()); ++g) {
    const Record& expected = reference.Generations[g];
    ASSERT_EQ(PassGeneration(*state, observer), PassOutcome::Bred) << "generation " << g;
    const Generation& pass = state->Evaluated;
    EXPECT_EQ(state->Current.GenerationIndex, g + 1);
    EXPECT_EQ(pass.ValidCount, NumberOf(expected, "valid")) << "generation " << g;
    CheckScores(pass, BestIndividual{pass.BestIndex, pass.BestFitness}, expected, g);
    CheckStatistics(state->Selected.Statistics, expected, g);
    CheckSelection(state->Selected.Roulette, expected, g);
    EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(expected, "after_gene"))
        << "generation " << g;
    EXPECT_EQ(state->Current.Record.BestFitness[g], NumbersOf(expected, "best").at(1));
    EXPECT_EQ(state->Current.Record.GenerationsBred, g + 1);
    CheckGenerator(state->Whole.Random, expected, "generation " + std::to_string(g));
  }
  EXPECT_FALSE(state->Whole.PerfectSeen);
}

TEST_P(ReferenceModelTest, GenerationsMatchTheModel) {
  switch (GetParam().How) {
    case Driving::PhaseByPhase:
      ReplayPhaseByPhase();
      break;
    case Driving::Passes: {
      RecordingObserver recording;
      ReplayPasses(ObserverOf(recording));
      if (HasFatalFailure()) return;
      EXPECT_EQ(recording.Events, ExpectedEvents(reference.Generations.size()));
      break;
    }
    case Driving::PassesOnConsole: {
      MemoryConsole console;
      TempDir dir;
      ConsoleProgram program{console.View, dir.File("out.txt"), {}};
      ReplayPasses(ObserverOf(program));
      if (HasFatalFailure()) return;
      std::string announced = RunLine(0);
      for (std::size_t g = 0; g < reference.Generations.size(); ++g) {
        announced += GenerationLine(static_cast<int>(g));
      }
      EXPECT_EQ(console.Out.str(), announced);
      EXPECT_EQ(console.Err.str(), "");
      break;
    }
  }
}

std::vector<ReferenceCase> AllReferenceCases() {
  std::vector<ReferenceCase> cases;
  for (const auto& [fileName, seed] :
       {std::pair{"reference_seed1.txt", 1u}, std::pair{"reference_seed20261213.txt", 20261213u}}) {
    for (Driving how : {Driving::PhaseByPhase, Driving::Passes, Driving::PassesOnConsole}) {
      for (InstructionSet set : ALL_INSTRUCTION_SETS) cases.push_back({fileName, seed, how, set});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceModelTest, ::testing::ValuesIn(AllReferenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           return CaseName(info.param);
                         });

}  // namespace
}  // namespace mux11::test
