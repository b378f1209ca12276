// Whole generations against the independent Python model of one run
// (tests/reference/model.py), whose output is committed under fixtures/.
// From the same seed the library must produce the same population, cases,
// fitness values, statistics (exactly, as doubles), wheel, spins, parents,
// population after every operator, and the same number of raw generator
// steps.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/selection.h"
#include "breeding/transposition.h"
#include "driver/run_experiment.h"
#include "evaluation/expression_evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/gene_reading.h"
#include "evaluation/scoring.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::TempDir;
using testing::TestExperiment;

using Values = std::vector<std::string>;
using Record = std::map<std::string, Values>;

// One parsed fixture. Lines whose first word is "-" go to Start and the rest go to the record of
// the generation they name, each record mapping a key to the words after it.
struct ReferenceRun {
  std::uint32_t Seed = 0;
  Record Start;                     // the "-" lines: first population, steps, state
  std::vector<Record> Generations;  // by generation number
};

// Each line is read as a generation word, a key, then values. A generation number past the end
// grows the vector to fit it. A key repeated within one generation is reported, and the later
// values are kept. A file that fails to open yields no generations, which SetUp then refuses.
ReferenceRun LoadReference(const std::string& fileName, std::uint32_t seed) {
  ReferenceRun run;
  run.Seed = seed;
  std::ifstream file(std::string(MUX11_FIXTURES_DIR) + "/" + fileName);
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
    // stoul throws on a first word that is neither "-" nor a number, ending the test with an
    // exception.
    const std::size_t g = std::stoul(generation);
    if (run.Generations.size() <= g) run.Generations.resize(g + 1);
    EXPECT_EQ(run.Generations[g].count(key), 0u) << "generation " << g << " repeats " << key;
    run.Generations[g][key] = values;
  }
  return run;
}

// A missing key is reported and answered with a static empty list, so the caller's comparison
// fails plainly instead of reading through end().
const Values& Field(const Record& record, const std::string& key) {
  static const Values missing;
  const auto found = record.find(key);
  EXPECT_NE(found, record.end()) << "the fixture has no " << key;
  return found == record.end() ? missing : found->second;
}

std::vector<long long> Numbers(const Values& values) {
  std::vector<long long> numbers;
  for (const std::string& value : values) numbers.push_back(std::stoll(value));
  return numbers;
}

// A missing key gives -1, which fails any comparison with a step count or state once cast to an
// unsigned 64-bit value.
long long Number(const Record& record, const std::string& key) {
  const Values& values = Field(record, key);
  return values.empty() ? -1 : std::stoll(values[0]);
}

// The model prints doubles in their shortest exact form.
double Real(const Record& record, const std::string& key) {
  // strtod recovers the printed double exactly, which the exact EXPECT_EQ on average and relsum
  // needs. A missing key gives -1.0.
  const Values& values = Field(record, key);
  return values.empty() ? -1.0 : std::strtod(values[0].c_str(), nullptr);
}

// Flattens the population row by row into 6750 numbers, the order of the fixture's population
// lists.
std::vector<long long> Codes(const Experiment& ex) {
  std::vector<long long> codes;
  for (const auto& row : ex.PopulationCodes) codes.insert(codes.end(), row, row + NUM_GENES);
  return codes;
}

template <typename T>
std::vector<long long> Widen(const T* values, int count) {
  return std::vector<long long>(values, values + count);
}

std::vector<long long> ToLongs(const std::vector<int>& values) {
  return std::vector<long long>(values.begin(), values.end());
}

// One string per fitness case, holding the decimal digits of its values with no separator; values
// 1, 0, 1 give "101".
Values CaseLines(const Experiment& ex) {
  Values lines;
  for (int c = 0; c < NUM_CASES; ++c) {
    std::string line;
    for (std::uint16_t value : ex.pCasosFitness[c].Values) line += std::to_string(value);
    lines.push_back(line);
  }
  return lines;
}

enum class Driving { PhaseByPhase, WholePasses };

// One parameter: the fixture file, the seed it was made from, and which driver to check it
// against.
struct ReferenceCase {
  const char* FileName;
  std::uint32_t Seed;
  Driving How;
};

void PrintTo(const ReferenceCase& reference, std::ostream* os) {
  *os << reference.FileName
      << (reference.How == Driving::PhaseByPhase ? " phase by phase" : " whole passes");
}

class ReferenceModelTest : public ::testing::TestWithParam<ReferenceCase> {
 protected:
  // Fixtures with a "recreated" or "extinct" generation are refused, because both drivers here
  // expect every pass to breed.
  void SetUp() override {
    reference = LoadReference(GetParam().FileName, GetParam().Seed);
    ASSERT_FALSE(reference.Generations.empty());
    for (const Record& generation : reference.Generations) {
      // Only generations that bred are followed here.
      ASSERT_EQ(generation.count("recreated"), 0u);
      ASSERT_EQ(generation.count("extinct"), 0u);
    }
    ex->FileName = dir.File("results.txt");
    ex->Width = WidestVectorWidth();
  }

  // StepsTaken is not reset by Seed and keeps counting across tests, so the count at seeding is
  // subtracted to get this run's steps.
  std::uint64_t StepsSinceSeeding() const { return RandomNumber::StepsTaken() - seededAt; }

  void Seed() {
    RandomNumber::Seed(GetParam().Seed);
    seededAt = RandomNumber::StepsTaken();
  }

  // Checked right after StartRun: the first population, the steps taken to make it, and the state
  // they leave.
  void CheckStart() {
    EXPECT_EQ(Codes(*ex), Numbers(Field(reference.Start, "population")));
    EXPECT_EQ(StepsSinceSeeding(), static_cast<std::uint64_t>(Number(reference.Start, "steps")));
    EXPECT_EQ(RandomNumber::State(), static_cast<std::uint64_t>(Number(reference.Start, "state")));
  }

  void CheckScores(const Record& expected, int g) {
    EXPECT_EQ(Widen(ex->Fitness, POPULATION_SIZE), Numbers(Field(expected, "fitness")))
        << "generation " << g;
    // The fixture's "best" holds the index and then the fitness of the best individual.
    EXPECT_EQ(std::vector<long long>({ex->BestIndex, ex->BestFitness}),
              Numbers(Field(expected, "best")))
        << "generation " << g;
  }

  void CheckStatistics(const Record& expected, int g) {
    EXPECT_EQ(ex->AverageFitness, Real(expected, "average")) << "generation " << g;
    EXPECT_EQ(ex->RelativeFitnessSum, Real(expected, "relsum")) << "generation " << g;
  }

  void CheckSelection(const Record& expected, int g) {
    EXPECT_EQ(Widen(ex->RouletteWheel, POPULATION_SIZE), Numbers(Field(expected, "wheel")))
        << "generation " << g;
    EXPECT_EQ(Widen(ex->Spins, POPULATION_SIZE), Numbers(Field(expected, "spins")))
        << "generation " << g;
    EXPECT_EQ(Widen(ex->SelectedParents, POPULATION_SIZE), Numbers(Field(expected, "selected")))
        << "generation " << g;
  }

  // Steps are cumulative since seeding, so one stray draw in any generation fails that generation
  // and every later one.
  void CheckEnd(const Record& expected, int g) {
    EXPECT_EQ(StepsSinceSeeding(), static_cast<std::uint64_t>(Number(expected, "steps")))
        << "generation " << g;
    EXPECT_EQ(RandomNumber::State(), static_cast<std::uint64_t>(Number(expected, "state")))
        << "generation " << g;
  }

  void GenerationPhaseByPhase(const Record& expected, int g);
  void GenerationAsOnePass(const Record& expected, int g);

  ReferenceRun reference;
  std::uint64_t seededAt = 0;
  TempDir dir;
  TestExperiment ex;
};

// The driver's order of phases, called one by one so the population can be
// compared after every operator.
void ReferenceModelTest::GenerationPhaseByPhase(const Record& expected, int g) {
  ex->GenerationIndex = g;
  // Elite reinsertion runs only from generation 1 on.
  if (g >= 1) ReinsertElite(*ex, g);
  ReadGenes(*ex);
  int valid = 0;
  // valid is filled in by the call; whole passes recount it from the 'T' validity flags instead.
  ASSERT_TRUE(CheckTerminalCoverage(*ex, valid));
  EXPECT_EQ(valid, Number(expected, "valid")) << "generation " << g;
  ASSERT_TRUE(DrawFitnessCases(*ex));
  EXPECT_EQ(CaseLines(*ex), Field(expected, "cases")) << "generation " << g;
  ASSERT_TRUE(EvaluatePopulation(*ex));
  ScorePopulation(*ex);
  CheckScores(expected, g);
  // The answer and case blocks are released as soon as scores are taken, before statistics, in the
  // driver's order.
  ReleaseBlock(ex->pRespostas);
  ReleaseBlock(ex->pCasosFitness);
  ComputeFitnessStatistics(*ex);
  CheckStatistics(expected, g);
  // A run whose average fitness is not positive is not followed into selection.
  ASSERT_GT(ex->AverageFitness, 0.0);

  RecordGeneration(*ex, g);
  SelectByRoulette(*ex);
  CheckSelection(expected, g);
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_selection"))) << "generation " << g;

  // Each operator's own draws, replayed from the state it starts from, must
  // be the model's; then the operator itself runs from that state.
  ModelDraws draws;
  std::vector<int> positions;
  int previous = 0;
  // Each mutation position is drawn from 1..6750, one gene of the flattened population, with the
  // previous position passed as fallback.
  for (int k = 0; k < NUM_MUTATIONS; ++k)
    positions.push_back(previous = draws.Range(1, 6750, previous));
  EXPECT_EQ(ToLongs(positions), Numbers(Field(expected, "positions"))) << "generation " << g;
  MutatePoints(*ex);
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_mutation"))) << "generation " << g;

  // Restarted from the state mutation left, so transposition is modelled on its own: first its
  // sample of individuals, then one gene 1..26 for each.
  draws = ModelDraws();
  EXPECT_EQ(ToLongs(draws.Sample(NUM_TRANSPOSITIONS)),
            Numbers(Field(expected, "transposition_sample")))
      << "generation " << g;
  std::vector<int> moved;
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) moved.push_back(draws.Range(1, 26, 0));
  EXPECT_EQ(ToLongs(moved), Numbers(Field(expected, "transposition_genes"))) << "generation " << g;
  TransposeGenes(*ex);
  // Equal states show that TransposeGenes took exactly the modelled sample and gene draws, and no
  // more.
  EXPECT_EQ(RandomNumber::State(), draws.State()) << "generation " << g;
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_transposition"))) << "generation " << g;

  draws = ModelDraws();
  EXPECT_EQ(ToLongs(draws.Sample(NUM_ONE_POINT_PARENTS)),
            Numbers(Field(expected, "one_point_sample")))
      << "generation " << g;
  std::vector<int> points;
  previous = 0;
  // One crossover point per pair of parents, each drawn with the previous point as fallback.
  for (int q = 0; q < NUM_ONE_POINT_PARENTS / 2; ++q) {
    points.push_back(previous = draws.Range(1, 26, previous));
  }
  EXPECT_EQ(ToLongs(points), Numbers(Field(expected, "one_point_points"))) << "generation " << g;
  RecombineOnePoint(*ex);
  EXPECT_EQ(RandomNumber::State(), draws.State()) << "generation " << g;
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_one_point"))) << "generation " << g;

  draws = ModelDraws();
  EXPECT_EQ(ToLongs(draws.Sample(NUM_GENE_RECOMBINATION_PARENTS)),
            Numbers(Field(expected, "gene_sample")))
      << "generation " << g;
  std::vector<int> genes;
  // Gene recombination draws one value per pair from 0..26, a range starting at 0, unlike the
  // one-point draws from 1..26.
  for (int q = 0; q < NUM_GENE_RECOMBINATION_PARENTS / 2; ++q)
    genes.push_back(draws.Range(0, 26, 0));
  EXPECT_EQ(ToLongs(genes), Numbers(Field(expected, "gene_points"))) << "generation " << g;
  RecombineGenes(*ex);
  EXPECT_EQ(RandomNumber::State(), draws.State()) << "generation " << g;
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_gene"))) << "generation " << g;

  // The operators changed only codes. Symbols are brought back in step and the index advanced, as
  // the driver's pass leaves them, so the next generation starts the same either way.
  MapCodesToSymbols(*ex);
  ++ex->GenerationIndex;
  CheckEnd(expected, g);
}

// The driver's own pass: what it leaves behind must be the same.
void ReferenceModelTest::GenerationAsOnePass(const Record& expected, int g) {
  // The pass must breed; any other outcome makes the remaining comparisons meaningless, hence
  // ASSERT.
  ASSERT_EQ(PassGeneration(*ex), PassOutcome::Bred) << "generation " << g;
  EXPECT_EQ(ex->GenerationIndex, g + 1);
  int valid = 0;
  // A whole pass hands back no valid count, so it is recounted from the 'T' flags.
  for (char flag : ex->ValidityFlags) valid += flag == 'T';
  EXPECT_EQ(valid, Number(expected, "valid")) << "generation " << g;
  CheckScores(expected, g);
  CheckStatistics(expected, g);
  CheckSelection(expected, g);
  EXPECT_EQ(Codes(*ex), Numbers(Field(expected, "after_gene"))) << "generation " << g;
  // The generation's best fitness is also kept per generation as a double and must equal the
  // fixture's best.
  EXPECT_EQ(ex->GenerationBestFitness[g], static_cast<double>(Numbers(Field(expected, "best"))[1]));
  CheckEnd(expected, g);
}

TEST_P(ReferenceModelTest, GenerationsMatchTheModel) {
  Seed();
  StartRun(*ex);
  CheckStart();
  for (int g = 0; g < static_cast<int>(reference.Generations.size()); ++g) {
    if (GetParam().How == Driving::PhaseByPhase) {
      GenerationPhaseByPhase(reference.Generations[g], g);
    } else {
      GenerationAsOnePass(reference.Generations[g], g);
    }
    // An ASSERT inside a helper returns only from that helper, so a fatal failure is checked here
    // to stop before later generations pile up errors.
    if (HasFatalFailure()) return;
  }
  // Console output is checked only for whole passes: the run line, then one line per generation in
  // order.
  if (GetParam().How == Driving::WholePasses) {
    std::string announced = "Run N: 0\n";
    for (std::size_t g = 0; g < reference.Generations.size(); ++g) {
      announced += "Generation N: " + std::to_string(g) + "\n";
    }
    EXPECT_EQ(ex.Out.str(), announced);
  }
}

// Each fixture runs under both drivers. The name generator turns seed 1 phase by phase into
// Seed1PhaseByPhase, giving unique test names made only of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Fixtures, ReferenceModelTest,
    ::testing::Values(ReferenceCase{"reference_seed1.txt", 1, Driving::PhaseByPhase},
                      ReferenceCase{"reference_seed1.txt", 1, Driving::WholePasses},
                      ReferenceCase{"reference_seed20261213.txt", 20261213, Driving::PhaseByPhase},
                      ReferenceCase{"reference_seed20261213.txt", 20261213, Driving::WholePasses}),
    [](const ::testing::TestParamInfo<ReferenceCase>& info) {
      return std::string("Seed") + std::to_string(info.param.Seed) +
             (info.param.How == Driving::PhaseByPhase ? "PhaseByPhase" : "WholePasses");
    });

}  // namespace
}  // namespace mux11
