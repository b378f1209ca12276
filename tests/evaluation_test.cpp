// Fitness cases and the evaluation of every individual through the linking
// tree. The evaluation has one kernel per vector width; each must give what a
// plain case-by-case evaluation gives.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "evaluation/expression_evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/gene_reading.h"
#include "evaluation/link_kernels.h"
#include "evaluation/scoring.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::PERFECT_CHROMOSOME;
using testing::TempDir;
using testing::TestExperiment;

// Returns a reference into the flat answer table, laid out individual by individual, then gene by
// gene, then case by case. For individual 2, gene 5 and case 7 the index is (2 * NUM_GENES + 5) *
// NUM_CASES + 7.
std::int16_t& Respostas(Experiment& ex, int individual, int gene, int c) {
  return ex.pRespostas[(individual * NUM_GENES + gene) * NUM_CASES + c];
}

// Reading, validity, cases and evaluation, as one generation does them.
void EvaluateGeneration(Experiment& ex) {
  // The order matters: the coverage check reads what ReadGenes fills, and the evaluation needs
  // both the validity it leaves and the drawn cases. A failed ASSERT here returns only from this
  // helper, so the calling test goes on.
  ReadGenes(ex);
  int valid = 0;
  ASSERT_TRUE(CheckTerminalCoverage(ex, valid));
  ASSERT_TRUE(DrawFitnessCases(ex));
  ASSERT_TRUE(EvaluatePopulation(ex));
}

// ---------------------------------------------------------------- fitness cases

TEST(FitnessCasesTest, AddressBitsFollowTheBlocks) {
  // The address bits depend only on the case index, so they must hold whatever the seed draws. The
  // block index's bits go into values 0 to 2, most significant first: block 5 (binary 101) gives
  // 1, 0, 1.
  for (std::uint32_t seed : {1u, 2u, 3u}) {
    TestExperiment ex;
    RandomNumber::Seed(seed);
    ASSERT_TRUE(DrawFitnessCases(*ex));
    for (int c = 0; c < NUM_CASES; ++c) {
      const int block = c / CASES_PER_BLOCK;
      const auto& values = ex->pCasosFitness[c].Values;
      EXPECT_EQ(values[0], (block >> 2) & 1) << "case " << c;
      EXPECT_EQ(values[1], (block >> 1) & 1) << "case " << c;
      EXPECT_EQ(values[2], block & 1) << "case " << c;
    }
  }
}

// Case by case, data input 1 to 8, each a draw of 0..1: 1280 draws and no
// other.
TEST(FitnessCasesTest, DataInputsAre1280DrawsInCaseOrder) {
  // The model is created right after seeding, so it yields the same draws as the generator. Each
  // Range(0, 1, 0) takes one draw, in the order DrawFitnessCases must use: case first, then field.
  for (std::uint32_t seed : {1u, 20261213u}) {
    TestExperiment ex;
    RandomNumber::Seed(seed);
    ModelDraws model;
    ASSERT_TRUE(DrawFitnessCases(*ex));
    for (int c = 0; c < NUM_CASES; ++c) {
      for (int field = 3; field < NUM_TERMINALS; ++field) {
        ASSERT_EQ(ex->pCasosFitness[c].Values[field], model.Range(0, 1, 0))
            << "seed " << seed << ", case " << c << ", field " << field;
      }
    }
    // Equal final states show that DrawFitnessCases took no draws beyond the ones modelled above.
    EXPECT_EQ(RandomNumber::State(), model.State());
  }
}

// A refused block stops the drawing before any draw. The message has no line break, the pointer
// stays null and the generator state is still the seed.
TEST(FitnessCasesTest, RefusedBlockIsReported) {
  TestExperiment ex;
  ex->RefusedBlock = HeapBlock::CasosFitness;
  RandomNumber::Seed(1);
  EXPECT_FALSE(DrawFitnessCases(*ex));
  EXPECT_EQ(ex.Out.str(), "Error! No memory for pCasosFitness!!");
  EXPECT_EQ(ex->pCasosFitness, nullptr);
  EXPECT_EQ(RandomNumber::State(), 1u);
}

// ------------------------------------------------------------------ linking tree

std::vector<std::int16_t> Bits(std::uint32_t pattern) {
  // Gene j takes bit j of the pattern, so the pattern 0b101 gives genes 1, 0, 1 and zeros after
  // them.
  std::vector<std::int16_t> genes(NUM_GENES);
  for (int j = 0; j < NUM_GENES; ++j) genes[j] = static_cast<std::int16_t>((pattern >> j) & 1);
  return genes;
}

TEST(LinkGenesTest, MatchesTheNestedIfExpression) {
  ModelDraws draws(12345);
  for (int trial = 0; trial < 2000; ++trial) {
    // The second draw fills the low 15 bits and the first the bits above, so each gene gets a
    // drawn bit.
    const std::uint32_t pattern =
        (static_cast<std::uint32_t>(draws.Next()) << 15) | static_cast<std::uint32_t>(draws.Next());
    std::vector<std::int16_t> genes = Bits(pattern);
    // The expected value is taken first because LinkGenes works in place and leaves the tree's
    // output in genes[0].
    const std::int16_t expected = testing::LinkTreeOutput(genes.data());
    LinkGenes(genes.data(), 1);
    ASSERT_EQ(genes[0], expected) << "pattern " << pattern;
  }
}

// IF(x, y, z) is y when x is 1: for the genes a, 1, 2 the first triple is
// data input 1 when a is 1 and data input 2 when a is 0. Every triple repeats
// the first, so the output is that triple's value (IF(t, t, t) = t).
TEST(LinkGenesTest, FirstArgumentChoosesBetweenTheOtherTwo) {
  for (int a = 0; a <= 1; ++a) {
    for (int d1 = 0; d1 <= 1; ++d1) {
      for (int d2 = 0; d2 <= 1; ++d2) {
        std::int16_t genes[NUM_GENES];
        // Each of the NUM_GENES / 3 triples gets the same a, d1 and d2.
        for (int t = 0; t < NUM_GENES / 3; ++t) {
          genes[3 * t] = static_cast<std::int16_t>(a);
          genes[3 * t + 1] = static_cast<std::int16_t>(d1);
          genes[3 * t + 2] = static_cast<std::int16_t>(d2);
        }
        LinkGenes(genes, 1);
        EXPECT_EQ(genes[0], a == 1 ? d1 : d2) << "a=" << a << " d1=" << d1 << " d2=" << d2;
      }
    }
  }
}

// Only equality with 1 selects the second argument.
TEST(LinkGenesTest, AnyValueOtherThanOneSelectsTheThird) {
  std::int16_t genes[NUM_GENES] = {};
  for (int t = 0; t < NUM_GENES / 3; ++t) {
    // A condition of 2 is neither 0 nor 1, so the test fails if the code only checks for zero.
    genes[3 * t] = 2;
    genes[3 * t + 1] = 1;
    genes[3 * t + 2] = 0;
  }
  LinkGenes(genes, 1);
  EXPECT_EQ(genes[0], 0);
}

TEST(LinkGenesTest, WorksInPlaceWithAStride) {
  constexpr int STRIDE = 5;
  // The 9s mark every element that is not a gene. Gene j sits at j * STRIDE (gene 2 at index 10),
  // and the loop below checks that LinkGenes touched no marked element.
  std::vector<std::int16_t> spread(NUM_GENES * STRIDE, 9);
  const std::vector<std::int16_t> genes = Bits(0x5A3C0F1u);
  for (int j = 0; j < NUM_GENES; ++j) spread[j * STRIDE] = genes[j];
  LinkGenes(spread.data(), STRIDE);
  EXPECT_EQ(spread[0], testing::LinkTreeOutput(genes.data()));
  for (int k = 0; k < NUM_GENES * STRIDE; ++k) {
    if (k % STRIDE != 0) {
      ASSERT_EQ(spread[k], 9) << "element " << k << " is not a gene";
    }
  }
}

// -------------------------------------------------------------------- evaluation

class EvaluationWidthTest : public ::testing::TestWithParam<VectorWidth> {
 protected:
  // GTEST_SKIP in SetUp skips the test body, so a width the processor lacks is never run. The
  // results file goes into this test's own temporary folder.
  void SetUp() override {
    if (GetParam() == VectorWidth::Avx2 && !ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2";
    if (GetParam() == VectorWidth::Avx512 && !ProcessorHasAvx512()) GTEST_SKIP() << "no AVX-512";
    ex->Width = GetParam();
    ex->FileName = dir.File("results.txt");
  }

  TempDir dir;
  TestExperiment ex;
};

// Gives each instance a readable name in the test listing. The last return covers a value outside
// the three cases.
std::string WidthName(const ::testing::TestParamInfo<VectorWidth>& info) {
  switch (info.param) {
    case VectorWidth::Portable:
      return "Portable";
    case VectorWidth::Avx2:
      return "Avx2";
    case VectorWidth::Avx512:
      return "Avx512";
  }
  return "Unknown";
}

// Each valid individual's output on each case equals the tree worked case by
// case with LinkGenes on the genes' input values; invalid individuals get
// nothing.
TEST_P(EvaluationWidthTest, MatchesPlainCaseByCaseEvaluation) {
  // Individuals 3 and 4 get the perfect chromosome, so every seed has at least two valid
  // individuals. The check at the end asks for at least one more from the random population.
  for (std::uint32_t seed : {1u, 77u, 20261213u}) {
    RandomNumber::Seed(seed);
    CreatePopulation(*ex);
    testing::SetChromosome(*ex, 3, PERFECT_CHROMOSOME);
    testing::SetChromosome(*ex, 4, PERFECT_CHROMOSOME);
    EvaluateGeneration(*ex);
    const std::uint32_t stateAfterCases = RandomNumber::State();
    int valid = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      // Validity is read from the first slot of gene 0. An individual is either flagged 'E' and
      // left with all-zero outputs, or flagged 'T' and checked below.
      const bool isValid = ex->ExpressionSlots[i][0][0] != EMPTY_SLOT;
      ASSERT_EQ(ex->ValidityFlags[i], isValid ? 'T' : 'E') << "individual " << i;
      if (!isValid) {
        for (int c = 0; c < NUM_CASES; ++c) ASSERT_EQ(ex->ProgramOutputs[i][c], 0);
        continue;
      }
      ++valid;
      for (int c = 0; c < NUM_CASES; ++c) {
        std::int16_t genes[NUM_GENES];
        for (int j = 0; j < NUM_GENES; ++j) {
          // Chromosome codes start at 1 and fitness-case fields at 0, hence the - 1.
          genes[j] =
              static_cast<std::int16_t>(ex->pCasosFitness[c].Values[ex->PopulationCodes[i][j] - 1]);
        }
        // Genes 9..26 are never overwritten by the tree: they keep the
        // genes' values.
        for (int j = 9; j < NUM_GENES; ++j) {
          ASSERT_EQ(Respostas(*ex, i, j, c), genes[j])
              << "seed " << seed << ", individual " << i << ", gene " << j << ", case " << c;
        }
        LinkGenes(genes, 1);
        ASSERT_EQ(ex->ProgramOutputs[i][c], genes[0])
            << "seed " << seed << ", individual " << i << ", case " << c;
        ASSERT_EQ(Respostas(*ex, i, 0, c), genes[0])
            << "seed " << seed << ", individual " << i << ", case " << c;
      }
    }
    EXPECT_GT(valid, 2);
    EXPECT_EQ(RandomNumber::State(), stateAfterCases) << "the evaluation draws nothing";
    // Each seed's generation allocates these blocks again, so this seed's blocks are released
    // first.
    ReleaseBlock(ex->pRespostas);
    ReleaseBlock(ex->pCasosFitness);
  }
}

TEST_P(EvaluationWidthTest, GivesWhatThePortableKernelGives) {
  RandomNumber::Seed(555);
  CreatePopulation(*ex);
  EvaluateGeneration(*ex);
  // The outputs, flags and gene-0 answer rows of the chosen width are copied before the table is
  // released. The fitness cases are kept, so the portable pass sees the same cases.
  std::vector<std::int16_t> outputs(&ex->ProgramOutputs[0][0],
                                    &ex->ProgramOutputs[0][0] + POPULATION_SIZE * NUM_CASES);
  std::vector<std::int16_t> firstRows;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (ex->ValidityFlags[i] != 'T') continue;
    for (int c = 0; c < NUM_CASES; ++c) firstRows.push_back(Respostas(*ex, i, 0, c));
  }
  const std::string flags(ex->ValidityFlags, POPULATION_SIZE);
  // EvaluatePopulation allocates the answer table again, so the width's own table is released
  // first.
  ReleaseBlock(ex->pRespostas);

  // The same cases again, through the portable kernel.
  ex->Width = VectorWidth::Portable;
  ASSERT_TRUE(EvaluatePopulation(*ex));
  EXPECT_EQ(std::string(ex->ValidityFlags, POPULATION_SIZE), flags);
  EXPECT_EQ(std::vector<std::int16_t>(&ex->ProgramOutputs[0][0],
                                      &ex->ProgramOutputs[0][0] + POPULATION_SIZE * NUM_CASES),
            outputs);
  std::vector<std::int16_t> portableRows;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (ex->ValidityFlags[i] != 'T') continue;
    for (int c = 0; c < NUM_CASES; ++c) portableRows.push_back(Respostas(*ex, i, 0, c));
  }
  EXPECT_EQ(portableRows, firstRows);
}

// The multiplexer itself answers with the data input its address selects, on
// whatever cases are drawn, and so scores the maximum.
TEST_P(EvaluationWidthTest, PerfectChromosomeOutputsTheSelectedDataInput) {
  for (std::uint32_t seed : {1u, 2u, 31337u, 20261213u}) {
    RandomNumber::Seed(seed);
    CreatePopulation(*ex);
    testing::SetChromosome(*ex, 100, PERFECT_CHROMOSOME);
    EvaluateGeneration(*ex);
    ASSERT_EQ(ex->ValidityFlags[100], 'T');
    for (int c = 0; c < NUM_CASES; ++c) {
      const int block = c / CASES_PER_BLOCK;
      // Data inputs start at field 3, so block b selects field 3 + b. Block 5 selects field 8,
      // which is data input 6.
      ASSERT_EQ(ex->ProgramOutputs[100][c], ex->pCasosFitness[c].Values[3 + block])
          << "seed " << seed << ", case " << c;
    }
    ScorePopulation(*ex);
    EXPECT_EQ(ex->Fitness[100], 1600.0) << "seed " << seed;
    EXPECT_EQ(ex->BestFitness, MAX_FITNESS) << "seed " << seed;
    ReleaseBlock(ex->pRespostas);
    ReleaseBlock(ex->pCasosFitness);
  }
}

TEST_P(EvaluationWidthTest, IdenticalChromosomesHaveIdenticalOutputs) {
  RandomNumber::Seed(9);
  CreatePopulation(*ex);
  // The same chromosome at two places in the population must give the same output on every case,
  // whatever the kernel.
  const std::string chromosome = "12345678abc12345678abc8a7b6";
  testing::SetChromosome(*ex, 0, chromosome);
  testing::SetChromosome(*ex, 249, chromosome);
  EvaluateGeneration(*ex);
  for (int c = 0; c < NUM_CASES; ++c) {
    ASSERT_EQ(ex->ProgramOutputs[0][c], ex->ProgramOutputs[249][c]) << "case " << c;
  }
}

// All three widths run on every machine. SetUp skips the widths the processor lacks, so those show
// as skipped, not failed.
INSTANTIATE_TEST_SUITE_P(Kernels, EvaluationWidthTest,
                         ::testing::Values(VectorWidth::Portable, VectorWidth::Avx2,
                                           VectorWidth::Avx512),
                         WidthName);

TEST(EvaluationTest, TerminalSlotsEndWithTheirValuesOnTheLastCase) {
  TestExperiment ex;
  TempDir dir;
  ex->FileName = dir.File("results.txt");
  RandomNumber::Seed(21);
  CreatePopulation(*ex);
  testing::SetChromosome(*ex, 7, PERFECT_CHROMOSOME);
  EvaluateGeneration(*ex);
  // Terminal slots are written case by case, so after evaluation they hold the last case's values.
  // Slot 1 of each gene is 0.0.
  const FitnessCase& last = ex->pCasosFitness[NUM_CASES - 1];
  for (int j = 0; j < NUM_GENES; ++j) {
    EXPECT_EQ(ex->NodeValues[7][j][0], last.Values[testing::CodeOf(PERFECT_CHROMOSOME[j]) - 1])
        << "gene " << j;
    EXPECT_EQ(ex->NodeValues[7][j][1], 0.0) << "gene " << j;
  }
}

// Validity is read from the first slot of gene 0 alone, as the coverage
// check leaves it.
TEST(EvaluationTest, FirstSlotOfGeneZeroDecidesValidity) {
  TestExperiment ex;
  testing::FillPopulation(*ex, PERFECT_CHROMOSOME);
  ReadGenes(*ex);
  int valid = 0;
  ASSERT_TRUE(CheckTerminalCoverage(*ex, valid));
  // Clearing only gene 0's first slot makes individual 10 invalid. Individual 11 has every other
  // gene's first slot cleared and stays valid, and individual 12 is left untouched for comparison.
  ex->ExpressionSlots[10][0][0] = EMPTY_SLOT;
  for (int j = 1; j < NUM_GENES; ++j) ex->ExpressionSlots[11][j][0] = EMPTY_SLOT;
  RandomNumber::Seed(3);
  ASSERT_TRUE(DrawFitnessCases(*ex));
  ASSERT_TRUE(EvaluatePopulation(*ex));
  EXPECT_EQ(ex->ValidityFlags[10], 'E');
  EXPECT_EQ(ex->ValidityFlags[11], 'T');
  EXPECT_EQ(ex->ValidityFlags[12], 'T');
  for (int c = 0; c < NUM_CASES; ++c) ASSERT_EQ(ex->ProgramOutputs[10][c], 0);
}

TEST(EvaluationTest, RefusedAnswerTableIsReported) {
  TestExperiment ex;
  testing::FillPopulation(*ex, PERFECT_CHROMOSOME);
  // Only the answer table is refused. The fitness cases are still drawn, and the failure shows up
  // in EvaluatePopulation with its message and a null pointer.
  ex->RefusedBlock = HeapBlock::Respostas;
  RandomNumber::Seed(1);
  ReadGenes(*ex);
  int valid = 0;
  ASSERT_TRUE(CheckTerminalCoverage(*ex, valid));
  ASSERT_TRUE(DrawFitnessCases(*ex));
  EXPECT_FALSE(EvaluatePopulation(*ex));
  EXPECT_EQ(ex.Out.str(), "Error! No memory for pRespostas!!");
  EXPECT_EQ(ex->pRespostas, nullptr);
}

}  // namespace
}  // namespace mux11
