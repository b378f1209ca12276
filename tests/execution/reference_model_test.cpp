// Whole generations against the independent Python model of run 0
// (tests/reference/model.py), whose output is committed under fixtures/.
// From the same seed the library must produce the same population, cases,
// validity, fitness values, statistics (exactly, as doubles), wheel, spins,
// parents, population after every operator, and the same raw generator
// steps and state: phase by phase, and through the driver's own passes.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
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
#include "breeding/working.h"
#include "core/heap_blocks.h"
#include "core/kernels.h"
#include "core/records.h"
#include "core/settings.h"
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

// The parsed fixture. A generation number beyond the current size grows Generations, so a
// generation missing from the file leaves an empty Record in its slot.
struct ReferenceRun {
  Record Start;                     // the "-" lines: first population, steps, state
  std::vector<Record> Generations;  // by generation number
};

// Reads the fixture line by line: the first word is "-" or a generation number, the second is the
// key, and every word after it is a value. A file that does not open records a failure and returns
// an empty run, which SetUp then rejects.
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
    // A repeated "-" key silently keeps its last values; only numbered lines are checked for
    // repeats.
    if (generation == "-") {
      run.Start[key] = values;
      continue;
    }
    // For example, "3 valid 38" resizes Generations to 4 entries and stores {"38"} under "valid"
    // in entry 3.
    const std::size_t g = std::stoul(generation);
    if (run.Generations.size() <= g) run.Generations.resize(g + 1);
    // A repeat records a non-fatal failure and is then overwritten by the line below.
    EXPECT_EQ(run.Generations[g].count(key), 0u) << "generation " << g << " repeats " << key;
    run.Generations[g][key] = values;
  }
  return run;
}

// A missing key records a failure but returns a static empty list so the caller can go on. The
// static keeps the returned reference alive after the call.
const Values& Field(const Record& record, const std::string& key) {
  static const Values missing;
  const auto found = record.find(key);
  EXPECT_NE(found, record.end()) << "the fixture has no " << key;
  return found == record.end() ? missing : found->second;
}

using Numbers = std::vector<long long>;

// Each word is read as a signed number. A missing key yields an empty vector, which then differs
// from any non-empty library value.
Numbers NumbersOf(const Record& record, const std::string& key) {
  Numbers numbers;
  for (const std::string& value : Field(record, key)) numbers.push_back(std::stoll(value));
  return numbers;
}

// Returns -1 for a missing or empty entry. Casts to unsigned, as in CheckGenerator, turn that into
// the largest value, so a missing key still fails the comparison.
long long NumberOf(const Record& record, const std::string& key) {
  const Values& values = Field(record, key);
  return values.empty() ? -1 : std::stoll(values[0]);
}

// The model prints doubles in their shortest form that reads back exactly.
double RealOf(const Record& record, const std::string& key) {
  // strtod with no end pointer reads the leading number and ignores anything after it; -1.0 marks
  // a missing entry.
  const Values& values = Field(record, key);
  return values.empty() ? -1.0 : std::strtod(values[0].c_str(), nullptr);
}

// ---------------------------------------------- the library's values, widened

template <typename Range>
Numbers Widen(const Range& values) {
  // Copies any range into long long so it compares directly with the fixture numbers. Doubles,
  // such as fitness values, are converted by truncation toward zero.
  return Numbers(std::begin(values), std::end(values));
}

// Every gene of a population, row after row.
template <typename Rows>
Numbers CodesOf(const Rows& codes) {
  // For example, two chromosomes of three genes give six numbers, the first row's genes before the
  // second's.
  Numbers all;
  for (const auto& row : codes) all.insert(all.end(), row.begin(), row.end());
  return all;
}

// One string per fitness case, with one character per terminal: '0' plus the value CaseValue
// returns, in terminal order. These are compared word for word with the fixture's "cases" line.
Values CaseLines(const CasesView& cases, int caseCount) {
  Values lines;
  for (int c = 0; c < caseCount; ++c) {
    std::string line;
    for (int t = 0; t < cases.Terminals; ++t) {
      line += static_cast<char>('0' + CaseValue(cases, c, t));
    }
    lines.push_back(line);
  }
  return lines;
}

// ------------------------------------------------------------- the replays

enum class Driving { PhaseByPhase, Passes, PassesOnConsole };

// A committed fixture of the model and the settings it was made with (the
// model's options, the fixture's own name).
struct ReferenceFixture {
  // Name of the file under the fixtures folder, read through FixturePath.
  const char* FileName;
  // Seed given to NewExperimentState, and so the start of every generator step that is checked.
  std::uint32_t Seed;
  // Turned into Dimensions by DimensionsOf for every replay of this fixture.
  Settings Experiment;
};

// One test parameter, meaning one fixture replayed in one way with one instruction set.
struct ReferenceCase {
  ReferenceFixture Fixture;
  Driving How;
  InstructionSet Kernels;  // for the draws and the evaluation alike
};

// Builds the gtest name. The text is cut at the first '.', every non-alphanumeric character
// becomes '_', and the driving and kernel names are appended with no separator between them, so
// "reference_seed1.txt" replayed by Passes with Avx2 becomes "reference_seed1_PassesAvx2". Both
// arrays are indexed by the enum's integer value.
std::string CaseName(const ReferenceCase& reference) {
  static const char* const HOW[] = {"PhaseByPhase", "Passes", "PassesOnConsole"};
  static const char* const KERNELS[] = {"Baseline", "Avx2", "Avx512"};
  std::string name = reference.Fixture.FileName;
  name = name.substr(0, name.find('.'));
  // The cast to unsigned char keeps isalnum defined for bytes with the high bit set.
  for (char& c : name) c = std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
  return name + "_" + HOW[static_cast<int>(reference.How)] +
         KERNELS[static_cast<int>(reference.Kernels)];
}

// Lets gtest print a failing parameter by its case name instead of its raw bytes.
void PrintTo(const ReferenceCase& reference, std::ostream* os) {
  *os << CaseName(reference);
}

// Compares the generator's raw step count and state with the fixture's "steps" and "state". `when`
// only labels the failure.
void CheckGenerator(const Generator& random, const Record& expected, const std::string& when) {
  EXPECT_EQ(random.Steps, static_cast<std::uint64_t>(NumberOf(expected, "steps"))) << when;
  EXPECT_EQ(random.State, static_cast<std::uint64_t>(NumberOf(expected, "state"))) << when;
}

// The best individual is compared as the pair [index, fitness], in the order of the fixture's
// "best" line.
void CheckScores(std::span<const double> fitness, const BestIndividual& best,
                 const Record& expected, int g) {
  EXPECT_EQ(Widen(fitness), NumbersOf(expected, "fitness")) << "generation " << g;
  EXPECT_EQ(Numbers({best.Index, best.Fitness}), NumbersOf(expected, "best")) << "generation " << g;
}

// Exact double equality, which relies on the fixture printing each double so that it reads back
// exactly.
void CheckStatistics(const FitnessStatistics& statistics, const Record& expected, int g) {
  EXPECT_EQ(statistics.Average, RealOf(expected, "average")) << "generation " << g;
  EXPECT_EQ(statistics.RelativeSum, RealOf(expected, "relsum")) << "generation " << g;
}

// The wheel as built, the spins drawn and the parents they chose, each against its own fixture
// key.
void CheckSelection(const Selection& selection, const Record& expected, int g) {
  EXPECT_EQ(Widen(selection.RouletteWheel), NumbersOf(expected, "wheel")) << "generation " << g;
  EXPECT_EQ(Widen(selection.Spins), NumbersOf(expected, "spins")) << "generation " << g;
  EXPECT_EQ(Widen(selection.SelectedParents), NumbersOf(expected, "selected"))
      << "generation " << g;
}

// The driver's order of phases, called one by one so that every phase's
// result can be compared, each heap block obtained where the driver obtains it.
template <class S>
void GenerationPhaseByPhase(ExperimentState<S>& state, const Record& expected, int g) {
  // Aliases into the state, so every phase below reads and writes the same population, pass
  // buffers and generator that the driver's pass would use.
  const Dimensions& size = state.Whole.Size;
  Generator& random = state.Whole.Random;
  Population<S>& codes = state.Current.Individuals;
  Generation<S>& pass = state.Evaluated;
  // Elitism runs before validity and scoring, so the reinserted individual is scored with the
  // rest.
  ReinsertElite<S>(state.Current.Record, g, codes);
  const MemorySource memory = SystemMemory();

  {
    // The block lives only in this scope, so the presence tables are released before any fitness
    // case is drawn. This matches the order the memory test expects from the driver.
    const HeapBlockMemory crom = ObtainBlock(memory, HeapBlock::NumMinTerminaisCrom, size);
    ASSERT_NE(crom, nullptr);
    const auto population = static_cast<std::size_t>(size.Population);
    std::uint32_t* masks =
        PlaceInBlock<std::uint32_t>(crom, HeapBlock::NumMinTerminaisCrom, size, population);
    ASSERT_NE(masks, nullptr);
    // Fills one flag in pass.Valid per individual and returns how many individuals cover the
    // terminals. The masks are scratch, one per individual.
    pass.ValidCount = CheckTerminalCoverage<S>(codes, std::span<std::uint32_t>(masks, population),
                                               pass.Valid, state.Kernels.TerminalMasks);
  }
  EXPECT_EQ(pass.ValidCount, NumberOf(expected, "valid")) << "generation " << g;
  // Adding up the flags checks that pass.Valid agrees with the returned count.
  int flagged = 0;
  for (const std::uint8_t valid : pass.Valid) flagged += valid;
  EXPECT_EQ(flagged, pass.ValidCount) << "generation " << g;

  // The first Cases × DATA_INPUTS entries of the shared Draws buffer serve as scratch for the case
  // draws.
  const std::span<int> drawn(state.Draws.data(),
                             static_cast<std::size_t>(size.Cases * S::DATA_INPUTS));
  DrawFitnessCases<S>(random, size.CasesPerBlock, drawn, pass.Cases);
  EXPECT_EQ(CaseLines(ViewOf(pass.Cases, size.CasesPerBlock), size.Cases), Field(expected, "cases"))
      << "generation " << g;
  // No lane may have bits set outside the cases a block holds, so unused case positions in each
  // block stay clear.
  for (const CaseBits<S>& input : pass.Cases.Input) {
    for (std::uint32_t lane : input.Block) {
      ASSERT_EQ(lane & ~BlockCaseMask(size.CasesPerBlock), 0u);
    }
  }

  // The best is also copied into pass, as the driver keeps it there for later steps.
  const BestIndividual best =
      EvaluatePopulation<S>(codes, pass.Valid, pass.Cases, ScoringFor(size), pass.Outputs,
                            pass.Fitness, state.Kernels.Evaluate);
  pass.BestIndex = best.Index;
  pass.BestFitness = best.Fitness;
  CheckScores(pass.Fitness, best, expected, g);

  Breeding& selected = state.Selected;
  selected.Statistics = ComputeFitnessStatistics(pass.Fitness, size.AveragingFactor);
  CheckStatistics(selected.Statistics, expected, g);
  // A fatal failure here ends the replay before the wheel and the selection are reached.
  ASSERT_GT(selected.Statistics.Average, 0.0);

  // Records generation g and raises GenerationsBred to g + 1, which the checks below confirm.
  RecordGeneration<S>(g, best.Fitness, selected.Statistics.FitnessSum, codes[best.Index],
                      state.Current.Record);
  EXPECT_EQ(state.Current.Record.BestFitness[g], best.Fitness);
  // The recorded sum times the averaging factor must reproduce the model's average exactly, not
  // only approximately.
  EXPECT_EQ(state.Current.Record.FitnessSum[g] * size.AveragingFactor, RealOf(expected, "average"));
  EXPECT_EQ(state.Current.Record.GenerationsBred, g + 1);

  std::vector<int> wheel(static_cast<std::size_t>(size.Population));
  // Building the wheel takes no generator, so this extra call draws nothing. It only exposes the
  // wheel for comparison before SelectByRoulette builds its own and spins it.
  BuildRouletteWheel(pass.Fitness, selected.Statistics, size.WheelSlots, wheel);
  EXPECT_EQ(Widen(wheel), NumbersOf(expected, "wheel")) << "generation " << g;
  SelectByRoulette<S>(pass.Fitness, selected.Statistics, size.WheelSlots, random, selected.Roulette,
                      codes, state.Buffers);
  CheckSelection(selected.Roulette, expected, g);
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_selection")) << "generation " << g;

  // The operators, each compared with the model's draws and its population
  // after the step; the generator at the generation's end settles the steps.
  OperatorBuffers& operators = state.Buffers.Operators;
  // Each operator draws from the same generator in this fixed order. Swapping any two would shift
  // every later draw and the final step count.
  MutatePoints<S>(random, operators.Positions, codes);
  EXPECT_EQ(Widen(operators.Positions), NumbersOf(expected, "positions")) << "generation " << g;
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_mutation")) << "generation " << g;

  TransposeGenes<S>(random, size.Transpositions, operators, codes);
  // The Sample and Genes buffers are shared by the operators, so only the entries this operator
  // wrote are compared: Transpositions of each.
  const auto transposed = static_cast<std::size_t>(size.Transpositions);
  EXPECT_EQ(Widen(std::span<const int>(operators.Sample.data(), transposed)),
            NumbersOf(expected, "transposition_sample"))
      << "generation " << g;
  EXPECT_EQ(Widen(std::span<const int>(operators.Genes.data(), transposed)),
            NumbersOf(expected, "transposition_genes"))
      << "generation " << g;
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_transposition")) << "generation " << g;

  RecombineOnePoint<S>(random, size.OnePointParents, operators, codes);
  const auto onePoint = static_cast<std::size_t>(size.OnePointParents);
  EXPECT_EQ(Widen(std::span<const int>(operators.Sample.data(), onePoint)),
            NumbersOf(expected, "one_point_sample"))
      << "generation " << g;
  // One cut point serves each pair of parents. With 10 one-point parents, for example, 5 points
  // are compared.
  EXPECT_EQ(Widen(std::span<const int>(operators.Genes.data(), onePoint / 2)),
            NumbersOf(expected, "one_point_points"))
      << "generation " << g;
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_one_point")) << "generation " << g;

  RecombineGenes<S>(random, size.GeneRecombinationParents, operators, codes);
  const auto geneParents = static_cast<std::size_t>(size.GeneRecombinationParents);
  EXPECT_EQ(Widen(std::span<const int>(operators.Sample.data(), geneParents)),
            NumbersOf(expected, "gene_sample"))
      << "generation " << g;
  EXPECT_EQ(Widen(std::span<const int>(operators.Genes.data(), geneParents / 2)),
            NumbersOf(expected, "gene_points"))
      << "generation " << g;
  EXPECT_EQ(CodesOf(codes), NumbersOf(expected, "after_gene")) << "generation " << g;

  // The generator at the end of the generation accounts for every draw made by cases, selection
  // and the three operators together.
  CheckGenerator(random, expected, "generation " + std::to_string(g));
}

// Builds the state from the fixture's seed and settings, then draws the first population into the
// first PopulationGenes entries of Draws, as the driver does.
template <class S>
void ReplayPhaseByPhase(const ReferenceCase& reference, const ReferenceRun& run) {
  const Dimensions size = DimensionsOf(reference.Fixture.Experiment);
  const MemorySource memory = SystemMemory();
  const ExperimentStateMemory<S> state =
      NewExperimentState<S>(memory, size, reference.Fixture.Seed, KernelsFor<S>(reference.Kernels));
  ASSERT_NE(state, nullptr);
  CreateInitialPopulation<S>(
      state->Whole.Random,
      std::span<int>(state->Draws.data(), static_cast<std::size_t>(size.PopulationGenes)),
      state->Current.Individuals);
  EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(run.Start, "population"));
  CheckGenerator(state->Whole.Random, run.Start, "first population");
  for (int g = 0; g < static_cast<int>(run.Generations.size()); ++g) {
    GenerationPhaseByPhase<S>(*state, run.Generations[g], g);
    // An ASSERT inside GenerationPhaseByPhase returns only from that function. This check stops
    // later generations from building on a state that already diverged.
    if (::testing::Test::HasFatalFailure()) return;
  }
}

// The driver's own passes: what each leaves behind must be the model's.
template <class S>
void ReplayPasses(const ReferenceCase& reference, const ReferenceRun& run,
                  const ExperimentObserver& observer) {
  // The same state construction as the phase-by-phase replay, but the first population comes from
  // StartRun, which also announces the run to the observer.
  const Dimensions size = DimensionsOf(reference.Fixture.Experiment);
  const MemorySource memory = SystemMemory();
  const ExperimentStateMemory<S> state =
      NewExperimentState<S>(memory, size, reference.Fixture.Seed, KernelsFor<S>(reference.Kernels));
  ASSERT_NE(state, nullptr);

  StartRun(*state, observer);
  EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(run.Start, "population"));
  EXPECT_EQ(state->Current.GenerationIndex, 0);
  EXPECT_EQ(state->Current.Record.GenerationsBred, 0);
  CheckGenerator(state->Whole.Random, run.Start, "first population");

  for (int g = 0; g < static_cast<int>(run.Generations.size()); ++g) {
    const Record& expected = run.Generations[g];
    // A pass that does not breed ends the replay, because the fixtures show only generations that
    // breed.
    ASSERT_EQ(PassGeneration(*state, observer), PassOutcome::Bred) << "generation " << g;
    const Generation<S>& pass = state->Evaluated;
    EXPECT_EQ(state->Current.GenerationIndex, g + 1);
    EXPECT_EQ(pass.ValidCount, NumberOf(expected, "valid")) << "generation " << g;
    CheckScores(pass.Fitness, BestIndividual{pass.BestIndex, pass.BestFitness}, expected, g);
    CheckStatistics(state->Selected.Statistics, expected, g);
    CheckSelection(state->Selected.Roulette, expected, g);
    // After a full pass the population must equal the model's population after the last operator.
    EXPECT_EQ(CodesOf(state->Current.Individuals), NumbersOf(expected, "after_gene"))
        << "generation " << g;
    // Element 1 of "best" is the fitness. at() raises an exception instead of reading past a short
    // line.
    EXPECT_EQ(state->Current.Record.BestFitness[g], NumbersOf(expected, "best").at(1));
    EXPECT_EQ(state->Current.Record.GenerationsBred, g + 1);
    CheckGenerator(state->Whole.Random, expected, "generation " + std::to_string(g));
  }
}

// Each instance loads its fixture once in SetUp. A case whose instruction set the macro rejects
// never reaches the load.
class ReferenceModelTest : public ::testing::TestWithParam<ReferenceCase> {
 protected:
  void SetUp() override {
    MUX11_SKIP_UNLESS_RUNNABLE(GetParam().Kernels);
    reference = LoadReference(GetParam().Fixture.FileName);
    ASSERT_FALSE(reference.Generations.empty());
    // The "recreated" and "extinct" keys would mark generations that do not breed, which
    // ReplayPasses cannot follow past its assertion on Bred.
    for (const Record& generation : reference.Generations) {
      // The committed runs breed in every generation they show.
      ASSERT_EQ(generation.count("recreated"), 0u);
      ASSERT_EQ(generation.count("extinct"), 0u);
    }
  }

  ReferenceRun reference;
};

TEST_P(ReferenceModelTest, GenerationsMatchTheModel) {
  const Dimensions size = DimensionsOf(GetParam().Fixture.Experiment);
  // WithShape calls the lambda with a value whose type is the compile-time shape for these address
  // bits and levels, and decltype recovers S from it.
  WithShape(size.AddressBits, size.Levels, [&](auto shape) {
    using S = decltype(shape);
    switch (GetParam().How) {
      case Driving::PhaseByPhase:
        ReplayPhaseByPhase<S>(GetParam(), reference);
        break;
      case Driving::Passes: {
        RecordingObserver recording;
        ReplayPasses<S>(GetParam(), reference, ObserverOf(recording));
        // This return leaves only the lambda, which ends the test body.
        if (HasFatalFailure()) return;
        EXPECT_EQ(recording.Events, ExpectedEvents(reference.Generations.size()));
        break;
      }
      case Driving::PassesOnConsole: {
        MemoryConsole console;
        TempDir dir;
        // The console program starts with an empty results value. No perfect individual is
        // reported in these runs, so the console must show only the run line and one line per
        // generation, with nothing on Err.
        ConsoleProgram program{console.View, size, dir.File("out.txt"), {}};
        ReplayPasses<S>(GetParam(), reference, ObserverOf(program));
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
  });
}

// Starts from default Settings and applies one change. Captureless lambdas convert to this
// function pointer.
Settings With(void (*change)(Settings&)) {
  Settings settings;
  change(settings);
  return settings;
}

// Each fixture is the model's output for its seed, generations and options:
//   python3 tests/reference/model.py SEED GENERATIONS [OPTIONS]
// (the list in .ci/run makes them again and compares).
std::vector<ReferenceFixture> Fixtures() {
  // Each With lambda sets the same options as the model command in the comment above it; unset
  // fields keep their Settings defaults.
  return {
      {"reference_seed1.txt", 1, Settings{}},
      {"reference_seed20261213.txt", 20261213, Settings{}},
      // --population 40 --address-bits 2
      {"reference_6inputs.txt", 7, With([](Settings& s) {
         s.Population = 40;
         s.AddressBits = 2;
       })},
      // --population 60 --address-bits 4
      {"reference_20inputs.txt", 7, With([](Settings& s) {
         s.Population = 60;
         s.AddressBits = 4;
       })},
      // --population 20 --address-bits 1
      {"reference_3inputs.txt", 7, With([](Settings& s) {
         s.Population = 20;
         s.AddressBits = 1;
       })},
      // --population 40 --address-bits 2 --mutation-rate 0 --transposition-rate 0
      {"reference_operators_off.txt", 7, With([](Settings& s) {
         s.Population = 40;
         s.AddressBits = 2;
         s.MutationRate = Rate{0, 0};
         s.TranspositionRate = Rate{0, 0};
       })},
      // --population 40 --address-bits 2 --draws uniform
      {"reference_uniform.txt", 7, With([](Settings& s) {
         s.Population = 40;
         s.AddressBits = 2;
         s.Draws = DrawMode::Uniform;
       })},
      // --population 40 --address-bits 2 --wheel-slots 100000
      {"reference_large_wheel.txt", 7, With([](Settings& s) {
         s.Population = 40;
         s.AddressBits = 2;
         s.WheelSlots = 100000;
       })},
      // --population 40 --address-bits 2 --wheel-slots 2000000: spins searched
      // on a wheel beyond the slot table
      {"reference_huge_wheel.txt", 7, With([](Settings& s) {
         s.Population = 40;
         s.AddressBits = 2;
         s.WheelSlots = 2000000;
       })},
      // --population 1500
      {"reference_large_population.txt", 7, With([](Settings& s) { s.Population = 1500; })},
      // --population 30 --address-bits 2 --levels 3 --cases-per-address 32 --one-point-rate 0.25
      {"reference_spare_level.txt", 7, With([](Settings& s) {
         s.Population = 30;
         s.AddressBits = 2;
         s.Levels = 3;
         s.CasesPerAddress = 32;
         s.OnePointRate = Rate{25, 2};
       })},
  };
}

// The product of 11 fixtures, 3 ways of driving and every instruction set in ALL_INSTRUCTION_SETS,
// so 33 cases per instruction set. Sets the machine cannot run are skipped in SetUp.
std::vector<ReferenceCase> AllReferenceCases() {
  std::vector<ReferenceCase> cases;
  for (const ReferenceFixture& fixture : Fixtures()) {
    for (Driving how : {Driving::PhaseByPhase, Driving::Passes, Driving::PassesOnConsole}) {
      for (InstructionSet set : ALL_INSTRUCTION_SETS) cases.push_back({fixture, how, set});
    }
  }
  return cases;
}

// gtest needs each generated name to be distinct and made of letters, digits and underscores.
// CaseName provides the characters, and distinct file stems keep the names distinct.
INSTANTIATE_TEST_SUITE_P(Fixtures, ReferenceModelTest, ::testing::ValuesIn(AllReferenceCases()),
                         [](const ::testing::TestParamInfo<ReferenceCase>& info) {
                           return CaseName(info.param);
                         });

}  // namespace
}  // namespace mux11::test
