// Distinct sampling, point mutation, gene transposition and the two
// recombinations. Draws cannot be scripted, so each case searches for a seed
// whose draws produce the situation it is about, replays the operator's
// draw order on the plain model, and compares the whole population, the
// generator's state and its step count.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/sampling.h"
#include "breeding/transposition.h"
#include "breeding/working.h"
#include "core/settings.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"
#include "support/instruction_sets.h"
#include "support/model_draws.h"

namespace mux11 {
namespace {

using test::ModelDraws;
using DrawsWanted = std::function<bool(ModelDraws&)>;

// The first seed from 1 on whose draws satisfy `wanted`.
std::uint32_t FindSeed(const DrawsWanted& wanted) {
  for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
    ModelDraws draws(seed);
    if (wanted(draws)) return seed;
  }
  return 0;
}

bool Contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

void ExpectGeneratorAt(const Generator& random, const ModelDraws& model, const std::string& where) {
  EXPECT_EQ(random.State, model.State()) << where;
  EXPECT_EQ(random.Steps, model.Steps()) << where;
}

// The operators' buffers as the default experiment sizes them.
OperatorBuffers DefaultBuffers() {
  Breeding breeding;
  Scratch<DefaultShape> scratch;
  SizeBreeding(DefaultDimensions(), breeding, scratch);
  return scratch.Operators;
}

TEST(OperatorBuffersTest, SizedForTheDefaultExperiment) {
  const OperatorBuffers buffers = DefaultBuffers();
  EXPECT_EQ(buffers.Positions.size(), static_cast<std::size_t>(NUM_MUTATIONS));
  EXPECT_EQ(buffers.Sample.size(), static_cast<std::size_t>(POPULATION_SIZE));
  EXPECT_EQ(buffers.Genes.size(), static_cast<std::size_t>(POPULATION_SIZE));
  EXPECT_EQ(buffers.Taken.size(), static_cast<std::size_t>(POPULATION_SIZE));
  const Dimensions size = DefaultDimensions();
  EXPECT_EQ(size.Mutations, NUM_MUTATIONS);
  EXPECT_EQ(size.Transpositions, NUM_TRANSPOSITIONS);
  EXPECT_EQ(size.OnePointParents, NUM_ONE_POINT_PARENTS);
  EXPECT_EQ(size.GeneRecombinationParents, NUM_GENE_RECOMBINATION_PARENTS);
}

// ------------------------------------------------------------------ sampling

struct SampleRow {
  std::string Name;
  int Size;
  DrawsWanted Wanted;
};

void PrintTo(const SampleRow& row, std::ostream* os) {
  *os << row.Name;
}

class SampleDistinctTest : public ::testing::TestWithParam<SampleRow> {};

TEST_P(SampleDistinctTest, DistinctIndicesInAcceptedOrder) {
  const std::uint32_t seed = FindSeed(GetParam().Wanted);
  ASSERT_NE(seed, 0u);
  // Draws ahead of need in one call, in many calls of one or three, or
  // never: the same sample and the same steps.
  for (const std::size_t aheadSize :
       {std::size_t{POPULATION_SIZE}, std::size_t{1}, std::size_t{3}, std::size_t{0}}) {
    for (InstructionSet set : test::RunnableInstructionSets()) {
      const std::string where = std::string(NameOf(set)) + ", ahead " + std::to_string(aheadSize);
      Generator random = SeededGenerator(seed, DrawKernelFor(set));
      ModelDraws model(random);
      std::vector<int> sample(GetParam().Size, -1);
      std::vector<std::uint8_t> taken(POPULATION_SIZE, 1);
      std::vector<int> ahead(aheadSize, -1);
      SampleDistinct(random, taken, ahead, sample);
      EXPECT_EQ(sample, model.Sample(GetParam().Size)) << where << ", seed " << seed;
      ExpectGeneratorAt(random, model, where);
      EXPECT_EQ(std::set<int>(sample.begin(), sample.end()).size(), sample.size());
    }
  }
}

// Draws of 0..249 each passing the previous as fallback, until `n` distinct.
bool RepeatsBeforeFilling(ModelDraws& draws, int n) {
  std::set<int> seen;
  int previous = 0;
  while (static_cast<int>(seen.size()) < n) {
    previous = draws.Range(0, POPULATION_SIZE - 1, previous);
    if (!seen.insert(previous).second) return true;
  }
  return false;
}

INSTANTIATE_TEST_SUITE_P(
    Samples, SampleDistinctTest,
    ::testing::Values(SampleRow{"One", 1, [](ModelDraws&) { return true; }},
                      SampleRow{"Transposition", 25, [](ModelDraws&) { return true; }},
                      SampleRow{"OnePoint", 24, [](ModelDraws&) { return true; }},
                      SampleRow{"GeneRecombination", 174, [](ModelDraws&) { return true; }},
                      SampleRow{"AllButOne", 249, [](ModelDraws&) { return true; }},
                      // The list starts as zeros, but those are no entries.
                      SampleRow{"IndividualZeroAfterTheFirstEntry", 25,
                                [](ModelDraws& draws) {
                                  const std::vector<int> sample = draws.Sample(25);
                                  return Contains(sample, 0) && sample[0] != 0;
                                }},
                      // A draw equal to an accepted entry is thrown away and costs its draw.
                      SampleRow{"RepeatedDrawDiscarded", 24,
                                [](ModelDraws& draws) { return RepeatsBeforeFilling(draws, 24); }}),
    [](const ::testing::TestParamInfo<SampleRow>& info) { return info.param.Name; });

// Another population size draws from its own individuals; an empty sample
// draws nothing.
TEST(SampleDistinctSizeTest, DrawsAmongTheIndividualsItIsGiven) {
  for (InstructionSet set : test::RunnableInstructionSets()) {
    Generator random = SeededGenerator(8, DrawKernelFor(set));
    ModelDraws model(random);
    std::vector<std::uint8_t> taken(40);
    std::vector<int> sample(30, -1);
    std::vector<int> ahead(taken.size());
    SampleDistinct(random, taken, ahead, sample);
    std::vector<int> expected;
    int draw = 0;
    while (expected.size() < sample.size()) {
      draw = model.Range(0, 39, draw);
      if (!Contains(expected, draw)) expected.push_back(draw);
    }
    EXPECT_EQ(sample, expected) << NameOf(set);
    ExpectGeneratorAt(random, model, std::string(NameOf(set)));

    const Generator before = random;
    SampleDistinct(random, taken, ahead, std::span<int>());
    EXPECT_EQ(random.State, before.State) << NameOf(set);
    EXPECT_EQ(random.Steps, before.Steps) << NameOf(set);
  }
}

// ------------------------------------------------------------------ mutation

std::vector<int> MutationPositions(ModelDraws& draws) {
  std::vector<int> positions;
  int previous = 0;
  for (int k = 0; k < NUM_MUTATIONS; ++k) {
    previous = draws.Range(1, POPULATION_GENES, previous);
    positions.push_back(previous);
  }
  return positions;
}

struct MutationRow {
  std::string Name;
  DrawsWanted Wanted;  // on the position draws
};

void PrintTo(const MutationRow& row, std::ostream* os) {
  *os << row.Name;
}

class MutatePointsTest : public ::testing::TestWithParam<MutationRow> {};

// The positions are the first NUM_MUTATIONS draws. A gene hit once changes;
// a gene not hit stays; a gene hit twice only has to differ from its first
// mutation's result. Which code each mutation draws, and where the generator
// ends, the reference model's fixtures check generation by generation.
TEST_P(MutatePointsTest, ChangesExactlyTheDrawnPositions) {
  const std::uint32_t seed = FindSeed(GetParam().Wanted);
  ASSERT_NE(seed, 0u);
  for (InstructionSet set : test::RunnableInstructionSets()) {
    const Population<DefaultShape> before = test::ModelPopulation(seed + 100);
    Generator random = SeededGenerator(seed, DrawKernelFor(set));
    ModelDraws model(random);
    const std::vector<int> positions = MutationPositions(model);
    Population<DefaultShape> codes = before;
    std::vector<int> drawnPositions(NUM_MUTATIONS);
    MutatePoints<DefaultShape>(random, drawnPositions, codes);
    EXPECT_EQ(drawnPositions, positions) << NameOf(set);
    // At least one code draw per position follows the positions.
    EXPECT_GE(random.Steps, model.Steps() + NUM_MUTATIONS) << NameOf(set);

    for (int p = 1; p <= POPULATION_GENES; ++p) {
      const auto hits = std::count(positions.begin(), positions.end(), p);
      const int i = (p - 1) / NUM_GENES;
      const int j = (p - 1) % NUM_GENES;
      if (hits == 0) {
        ASSERT_EQ(codes[i][j], before[i][j]) << "position " << p;
      } else if (hits == 1) {
        ASSERT_NE(codes[i][j], before[i][j]) << "position " << p;
      }
    }
  }
}

bool HasRepeatedPosition(ModelDraws& draws) {
  const std::vector<int> positions = MutationPositions(draws);
  return std::set<int>(positions.begin(), positions.end()).size() < positions.size();
}

// Position 27 is the last gene of individual 0 and 28 the first of
// individual 1; their neighbours are not drawn, so only those two change.
bool HitsTheRowBoundaryAlone(ModelDraws& draws) {
  const std::vector<int> positions = MutationPositions(draws);
  return std::count(positions.begin(), positions.end(), 27) == 1 &&
         std::count(positions.begin(), positions.end(), 28) == 1 && !Contains(positions, 26) &&
         !Contains(positions, 29) && !Contains(positions, 1);
}

// The highest position: the last gene of the last individual, and only once.
bool HitsTheLastGene(ModelDraws& draws) {
  const std::vector<int> positions = MutationPositions(draws);
  return std::count(positions.begin(), positions.end(), POPULATION_GENES) == 1;
}

INSTANTIATE_TEST_SUITE_P(
    Positions, MutatePointsTest,
    ::testing::Values(MutationRow{"AnyDraws", [](ModelDraws&) { return true; }},
                      MutationRow{"SamePositionTwice", HasRepeatedPosition},
                      MutationRow{"Positions27And28", HitsTheRowBoundaryAlone},
                      MutationRow{"LastGeneOfTheLastIndividual", HitsTheLastGene}),
    [](const ::testing::TestParamInfo<MutationRow>& info) { return info.param.Name; });

// ------------------------------------------------------------- transposition

struct TranspositionDraws {
  std::vector<int> Sample;
  std::vector<int> Moved;  // L for each sample entry, in list order
};

TranspositionDraws DrawTransposition(ModelDraws& draws) {
  TranspositionDraws drawn{draws.Sample(NUM_TRANSPOSITIONS), {}};
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) drawn.Moved.push_back(draws.Range(1, 26));
  return drawn;
}

TEST(TransposeGenesTest, MovesOneGeneToTheHead) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const TranspositionDraws drawn = DrawTransposition(draws);
    return Contains(drawn.Moved, 1) && Contains(drawn.Moved, 26);
  });
  ASSERT_NE(seed, 0u);
  for (InstructionSet set : test::RunnableInstructionSets()) {
    const Population<DefaultShape> before = test::ModelPopulation(11);
    Generator random = SeededGenerator(seed, DrawKernelFor(set));
    ModelDraws model(random);
    const TranspositionDraws drawn = DrawTransposition(model);
    Population<DefaultShape> codes = before;
    OperatorBuffers buffers = DefaultBuffers();
    TransposeGenes<DefaultShape>(random, NUM_TRANSPOSITIONS, buffers, codes);
    ExpectGeneratorAt(random, model, std::string(NameOf(set)));

    // c0 .. c26 becomes c(L) c0 .. c(L-1) c(L+1) .. c26.
    Population<DefaultShape> expected = before;
    for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
      const Chromosome<DefaultShape>& c = before[drawn.Sample[k]];
      Chromosome<DefaultShape>& row = expected[drawn.Sample[k]];
      const int moved = drawn.Moved[k];
      row[0] = c[moved];
      for (int j = 0; j < moved; ++j) row[j + 1] = c[j];
    }
    EXPECT_EQ(codes, expected) << NameOf(set);

    for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
      const int t = drawn.Sample[k];
      const std::string was = test::SymbolString(before[t]);
      if (drawn.Moved[k] == 1) {
        EXPECT_EQ(test::SymbolString(codes[t]), was.substr(1, 1) + was.substr(0, 1) + was.substr(2))
            << "L = 1 exchanges genes 0 and 1";
      }
      if (drawn.Moved[k] == 26) {
        EXPECT_EQ(test::SymbolString(codes[t]), was.substr(26) + was.substr(0, 26))
            << "L = 26 brings the last gene to the front";
      }
    }
    int untouched = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      if (Contains(drawn.Sample, i)) continue;
      ++untouched;
      EXPECT_EQ(codes[i], before[i]) << "individual " << i;
    }
    EXPECT_EQ(untouched, POPULATION_SIZE - NUM_TRANSPOSITIONS);
  }
}

// ------------------------------------------------------------- recombination

struct RecombinationRow {
  std::string Name;
  void (*Operator)(Generator&, int, OperatorBuffers&, Population<DefaultShape>&);
  int Parents;
  int PointLo;          // 1 for a crossover point, 0 for an exchanged gene
  bool ChainsFallback;  // each point draw passes the previous point
  std::function<bool(int gene, int point)> Exchanged;
  int Point;  // the point this row is about
  // The genes that point exchanges, written out rather than derived.
  int FirstExchanged;
  int LastExchanged;
};

void PrintTo(const RecombinationRow& row, std::ostream* os) {
  *os << row.Name;
}

struct PairDraws {
  std::vector<int> Sample;
  std::vector<int> Points;  // one per pair
};

PairDraws DrawPairs(const RecombinationRow& row, ModelDraws& draws) {
  PairDraws drawn{draws.Sample(row.Parents), {}};
  int previous = 0;
  for (int q = 0; q < row.Parents / 2; ++q) {
    previous = draws.Range(row.PointLo, NUM_GENES - 1, row.ChainsFallback ? previous : 0);
    drawn.Points.push_back(previous);
  }
  return drawn;
}

class RecombinationTest : public ::testing::TestWithParam<RecombinationRow> {};

// Pair q is sample entries 2q and 2q + 1; every row is built from the
// population as it was before the step.
TEST_P(RecombinationTest, PairsExchangeTheirGenes) {
  const RecombinationRow& row = GetParam();
  const std::uint32_t seed = FindSeed(
      [&](ModelDraws& draws) { return Contains(DrawPairs(row, draws).Points, row.Point); });
  ASSERT_NE(seed, 0u);
  for (InstructionSet set : test::RunnableInstructionSets()) {
    const Population<DefaultShape> before = test::ModelPopulation(12);
    Generator random = SeededGenerator(seed, DrawKernelFor(set));
    ModelDraws model(random);
    const PairDraws drawn = DrawPairs(row, model);
    Population<DefaultShape> codes = before;
    OperatorBuffers buffers = DefaultBuffers();
    row.Operator(random, row.Parents, buffers, codes);
    ExpectGeneratorAt(random, model, std::string(NameOf(set)));

    Population<DefaultShape> expected = before;
    for (std::size_t q = 0; q < drawn.Points.size(); ++q) {
      const int a = drawn.Sample[2 * q];
      const int b = drawn.Sample[2 * q + 1];
      for (int g = 0; g < NUM_GENES; ++g) {
        if (row.Exchanged(g, drawn.Points[q])) {
          expected[a][g] = before[b][g];
          expected[b][g] = before[a][g];
        }
      }
    }
    EXPECT_EQ(codes, expected) << NameOf(set);

    const auto q =
        std::find(drawn.Points.begin(), drawn.Points.end(), row.Point) - drawn.Points.begin();
    const int a = drawn.Sample[2 * q];
    const int b = drawn.Sample[2 * q + 1];
    for (int g = 0; g < NUM_GENES; ++g) {
      const bool exchanged = g >= row.FirstExchanged && g <= row.LastExchanged;
      EXPECT_EQ(codes[a][g], exchanged ? before[b][g] : before[a][g]) << "first member, gene " << g;
      EXPECT_EQ(codes[b][g], exchanged ? before[a][g] : before[b][g])
          << "second member, gene " << g;
    }
    int untouched = 0;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      if (Contains(drawn.Sample, i)) continue;
      ++untouched;
      EXPECT_EQ(codes[i], before[i]) << "individual " << i;
    }
    EXPECT_EQ(untouched, POPULATION_SIZE - row.Parents);
  }
}

bool FromPointOn(int gene, int point) {
  return gene >= point;
}
bool OnlyAtPoint(int gene, int point) {
  return gene == point;
}

INSTANTIATE_TEST_SUITE_P(
    Points, RecombinationTest,
    ::testing::Values(RecombinationRow{"OnePointAt1", RecombineOnePoint<DefaultShape>,
                                       NUM_ONE_POINT_PARENTS, 1, true, FromPointOn, 1, 1, 26},
                      RecombinationRow{"OnePointAt26", RecombineOnePoint<DefaultShape>,
                                       NUM_ONE_POINT_PARENTS, 1, true, FromPointOn, 26, 26, 26},
                      RecombinationRow{"GeneAt0", RecombineGenes<DefaultShape>,
                                       NUM_GENE_RECOMBINATION_PARENTS, 0, false, OnlyAtPoint, 0, 0,
                                       0},
                      RecombinationRow{"GeneAt26", RecombineGenes<DefaultShape>,
                                       NUM_GENE_RECOMBINATION_PARENTS, 0, false, OnlyAtPoint, 26,
                                       26, 26}),
    [](const ::testing::TestParamInfo<RecombinationRow>& info) { return info.param.Name; });

// Members equal at every position come out unchanged, whatever is exchanged.
TEST(RecombinationTest, EqualMembersStayUnchanged) {
  const Population<DefaultShape> before = test::PopulationOf(test::PERFECT_MULTIPLEXER);
  Population<DefaultShape> codes = before;
  Generator random = SeededGenerator(4, DrawKernelFor(InstructionSet::Baseline));
  OperatorBuffers buffers = DefaultBuffers();
  RecombineOnePoint<DefaultShape>(random, NUM_ONE_POINT_PARENTS, buffers, codes);
  RecombineGenes<DefaultShape>(random, NUM_GENE_RECOMBINATION_PARENTS, buffers, codes);
  EXPECT_EQ(codes, before);
  EXPECT_GT(random.Steps, 0u);
}

// No position, no individual, no parents: no draw and no change.
TEST(OperatorCountsTest, ZeroCountsDrawNothing) {
  const Population<DefaultShape> before = test::ModelPopulation(21);
  Population<DefaultShape> codes = before;
  Generator random = SeededGenerator(4, DrawKernelFor(InstructionSet::Baseline));
  OperatorBuffers buffers = DefaultBuffers();
  MutatePoints<DefaultShape>(random, std::span<int>(), codes);
  TransposeGenes<DefaultShape>(random, 0, buffers, codes);
  RecombineOnePoint<DefaultShape>(random, 0, buffers, codes);
  RecombineGenes<DefaultShape>(random, 0, buffers, codes);
  EXPECT_EQ(codes, before);
  EXPECT_EQ(random.State, 4u);
  EXPECT_EQ(random.Steps, 0u);
}

}  // namespace
}  // namespace mux11
