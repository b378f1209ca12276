// Point mutation, distinct sampling, gene transposition and the two
// recombinations. Draws cannot be scripted, so each test searches for a seed
// whose draws produce the situation it is about, replays the operator's draw
// order on a plain model, and compares the whole population and the
// generator's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <vector>

#include "breeding/mutation.h"
#include "breeding/recombination.h"
#include "breeding/sampling.h"
#include "breeding/transposition.h"
#include "genome/population.h"
#include "genome/random_number.h"
#include "test_support.h"

namespace mux11 {
namespace {

using testing::ModelDraws;
using testing::TestExperiment;

using Chromosome = std::array<int, NUM_GENES>;
using Population = std::vector<Chromosome>;

// The codes are copied into arrays so that whole populations can be compared with == and printed
// on failure.
Population Snapshot(const Experiment& ex) {
  Population population(POPULATION_SIZE);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    std::copy(ex.PopulationCodes[i], ex.PopulationCodes[i] + NUM_GENES, population[i].begin());
  }
  return population;
}

// A random population, so that neighbouring genes and rows mostly differ.
void FillRandomly(Experiment& ex, std::uint32_t seed) {
  // The fill uses its own ModelDraws, never the global RandomNumber, so filling does not move the
  // generator that the operators draw from afterwards. Codes fall in 1..NUM_TERMINALS.
  ModelDraws draws(seed);
  for (auto& row : ex.PopulationCodes) {
    for (int& code : row) code = draws.Range(1, NUM_TERMINALS, 0);
  }
}

// The first seed from 1 on whose draws satisfy `wanted`.
std::uint32_t FindSeed(const std::function<bool(ModelDraws&)>& wanted) {
  // Seeds are scanned from 1 up to 999999, each with a fresh ModelDraws so the predicate sees that
  // seed's draws from the start. 0 means no seed qualified, and callers assert against it.
  for (std::uint32_t seed = 1; seed < 1000000; ++seed) {
    ModelDraws draws(seed);
    if (wanted(draws)) return seed;
  }
  return 0;
}

bool Contains(const std::vector<int>& values, int value) {
  return std::find(values.begin(), values.end(), value) != values.end();
}

// ------------------------------------------------------------------ mutation

std::vector<int> MutationPositions(ModelDraws& draws) {
  std::vector<int> positions;
  int previous = 0;
  for (int k = 0; k < NUM_MUTATIONS; ++k) {
    // Positions are 1-based over all POPULATION_GENES genes. Each draw passes the position drawn
    // before it as Range's third argument, starting from 0.
    previous = draws.Range(1, POPULATION_GENES, previous);
    positions.push_back(previous);
  }
  return positions;
}

// All positions first, then per mutation code draws until one differs from
// the gene's present code.
Population ModelMutation(Population population, ModelDraws& draws) {
  for (int position : MutationPositions(draws)) {
    // 1-based positions run row by row. Position 27 maps to row 0, gene 26; position 28 maps to
    // row 1, gene 0.
    int& gene = population[(position - 1) / NUM_GENES][(position - 1) % NUM_GENES];
    int code = draws.Range(1, NUM_TERMINALS, 0);
    while (code == gene) code = draws.Range(1, NUM_TERMINALS, 0);
    EXPECT_NE(code, gene);
    gene = code;
  }
  return population;
}

void ExpectMutationLikeModel(Experiment& ex, std::uint32_t seed) {
  const Population before = Snapshot(ex);
  ModelDraws model(seed);
  const Population expected = ModelMutation(before, model);
  // The global generator starts from the same seed as the model. Steps are captured after seeding,
  // so the difference counts only MutatePoints' draws.
  RandomNumber::Seed(seed);
  const std::uint64_t steps = RandomNumber::StepsTaken();
  MutatePoints(ex);
  EXPECT_EQ(Snapshot(ex), expected) << "seed " << seed;
  EXPECT_EQ(RandomNumber::State(), model.State()) << "seed " << seed;
  EXPECT_EQ(RandomNumber::StepsTaken() - steps, model.Steps()) << "seed " << seed;
}

TEST(MutationTest, FollowsTheDrawOrder) {
  TestExperiment ex;
  for (std::uint32_t seed : {1u, 2u, 20261213u}) {
    // The fill seed is offset by 100, so the population and the mutation draws come from different
    // streams.
    FillRandomly(*ex, seed + 100);
    ExpectMutationLikeModel(*ex, seed);
  }
}

// Several mutations may hit one gene; each one compares with what the one
// before left.
TEST(MutationTest, PositionDrawnTwiceMutatesTwice) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const std::vector<int> positions = MutationPositions(draws);
    // A set smaller than the list means some position was drawn twice.
    return std::set<int>(positions.begin(), positions.end()).size() < positions.size();
  });
  ASSERT_NE(seed, 0u);
  TestExperiment ex;
  FillRandomly(*ex, 7);
  ExpectMutationLikeModel(*ex, seed);
}

// Position 27 is the last gene of individual 0, position 28 the first gene
// of individual 1.
TEST(MutationTest, PositionsNumberTheGenesRowByRow) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const std::vector<int> positions = MutationPositions(draws);
    // Positions 27 and 28 each occur once, and their neighbours 26, 1 and 29 (rows 0 and 1, genes
    // 25, 0 and 1) are not hit. The checks below can then expect exactly those two genes changed
    // and the three neighbours unchanged.
    return std::count(positions.begin(), positions.end(), 27) == 1 &&
           std::count(positions.begin(), positions.end(), 28) == 1 && !Contains(positions, 26) &&
           !Contains(positions, 1) && !Contains(positions, 29);
  });
  ASSERT_NE(seed, 0u);
  TestExperiment ex;
  FillRandomly(*ex, 8);
  const Population before = Snapshot(*ex);
  ExpectMutationLikeModel(*ex, seed);
  // A mutation always moves a gene to a different code, so a single hit must show as a change.
  EXPECT_NE(ex->PopulationCodes[0][26], before[0][26]);
  EXPECT_NE(ex->PopulationCodes[1][0], before[1][0]);
  EXPECT_EQ(ex->PopulationCodes[0][25], before[0][25]);
  EXPECT_EQ(ex->PopulationCodes[0][0], before[0][0]);
  EXPECT_EQ(ex->PopulationCodes[1][1], before[1][1]);
}

// ------------------------------------------------------------------ sampling

class SampleSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(SampleSizeTest, DistinctIndicesInAcceptedOrder) {
  const int n = GetParam();
  for (std::uint32_t seed : {1u, 3u, 20261213u}) {
    RandomNumber::Seed(seed);
    ModelDraws model;
    const std::uint64_t steps = RandomNumber::StepsTaken();
    // The -1 prefill makes any entry left unwritten fail the range checks below.
    std::vector<int> sample(n, -1);
    SampleDistinct(sample);
    EXPECT_EQ(sample, model.Sample(n)) << "seed " << seed;
    EXPECT_EQ(RandomNumber::State(), model.State()) << "seed " << seed;
    EXPECT_EQ(RandomNumber::StepsTaken() - steps, model.Steps()) << "seed " << seed;
    // A set of size n proves the entries are pairwise distinct.
    EXPECT_EQ(std::set<int>(sample.begin(), sample.end()).size(), static_cast<std::size_t>(n));
    for (int individual : sample) {
      ASSERT_GE(individual, 0);
      ASSERT_LT(individual, POPULATION_SIZE);
    }
    // The first draw is always accepted.
    ModelDraws first(seed);
    // The first draw uses 0 as its third argument over 0..POPULATION_SIZE-1, and nothing can
    // reject it.
    EXPECT_EQ(sample[0], first.Range(0, POPULATION_SIZE - 1, 0));
  }
}

// The sizes include 1, NUM_ONE_POINT_PARENTS (24), and 249, which is one short of the population
// and forces many repeats near the end.
INSTANTIATE_TEST_SUITE_P(Sizes, SampleSizeTest, ::testing::Values(1, 24, 25, 174, 249));

// The list starts as zeros, but those are no entries: individual 0 can still
// be drawn, and only a draw equal to an accepted entry is thrown away.
TEST(SamplingTest, IndividualZeroCanBeSampled) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const std::vector<int> sample = draws.Sample(NUM_TRANSPOSITIONS);
    // 0 must occur but not first, so it is accepted while the zero-initialised list still holds
    // zeros beyond the filled entries.
    return Contains(sample, 0) && sample[0] != 0;
  });
  ASSERT_NE(seed, 0u);
  RandomNumber::Seed(seed);
  std::vector<int> sample(NUM_TRANSPOSITIONS);
  SampleDistinct(sample);
  EXPECT_TRUE(Contains(sample, 0));
  EXPECT_EQ(sample, ModelDraws(seed).Sample(NUM_TRANSPOSITIONS));
}

TEST(SamplingTest, RepeatedDrawIsDiscardedAndCostsItsDraw) {
  // A seed whose first 24 draws of 0..249 hold a repetition.
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    std::set<int> seen;
    int previous = 0;
    for (int k = 0; k < NUM_ONE_POINT_PARENTS; ++k) {
      // Each draw passes the previous draw, even a repeated one, matching what the sampler is
      // modelled to pass.
      previous = draws.Range(0, POPULATION_SIZE - 1, previous);
      if (!seen.insert(previous).second) return true;
    }
    return false;
  });
  ASSERT_NE(seed, 0u);
  RandomNumber::Seed(seed);
  ModelDraws model;
  std::vector<int> sample(NUM_ONE_POINT_PARENTS);
  SampleDistinct(sample);
  EXPECT_EQ(sample, model.Sample(NUM_ONE_POINT_PARENTS));
  // Equal generator state proves that the discarded repeat consumed its draw.
  EXPECT_EQ(RandomNumber::State(), model.State());
}

TEST(SamplingTest, MembershipHoldsExactlyTheEntries) {
  // The sample includes both extremes, 0 and 249, and two entries in between, out of order.
  const std::vector<int> sample = {0, 249, 17, 3};
  const SampleMembership membership = MembershipOf(sample);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    EXPECT_EQ(membership.Member[i], Contains(sample, i)) << "individual " << i;
  }
}

// --------------------------------------------------------------- transposition

struct TranspositionDraws {
  std::vector<int> Sample;
  std::vector<int> Moved;
};

TranspositionDraws DrawTransposition(ModelDraws& draws) {
  TranspositionDraws result;
  result.Sample = draws.Sample(NUM_TRANSPOSITIONS);
  // Draw order is the whole sample first, then one moved index in 1..26 per sampled individual,
  // each with 0 as Range's third argument.
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) result.Moved.push_back(draws.Range(1, 26, 0));
  return result;
}

TEST(TranspositionTest, MovesOneGeneToTheHeadIncludingTheExtremes) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const TranspositionDraws drawn = DrawTransposition(draws);
    // The seed must produce both extreme moved indices, 1 and 26, somewhere among the
    // transpositions.
    return Contains(drawn.Moved, 1) && Contains(drawn.Moved, 26);
  });
  ASSERT_NE(seed, 0u);
  TestExperiment ex;
  FillRandomly(*ex, 11);
  const Population before = Snapshot(*ex);
  ModelDraws model(seed);
  const TranspositionDraws drawn = DrawTransposition(model);

  RandomNumber::Seed(seed);
  TransposeGenes(*ex);
  EXPECT_EQ(RandomNumber::State(), model.State());

  Population expected = before;
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
    const Chromosome& c = before[drawn.Sample[k]];
    const int moved = drawn.Moved[k];
    Chromosome& target = expected[drawn.Sample[k]];
    // The gene at moved goes to the head, the genes before it shift right by one, and the genes
    // after stay put. With moved 3: c3 c0 c1 c2 c4 ... c26. Rows are read from before, and the
    // sample is distinct, so no row is written twice.
    target[0] = c[moved];
    for (int j = 0; j < moved; ++j) target[j + 1] = c[j];
    for (int j = moved + 1; j < NUM_GENES; ++j) target[j] = c[j];
  }
  EXPECT_EQ(Snapshot(*ex), expected);

  // The two extremes are also checked directly, without the model, so a shared error in model and
  // operator still shows.
  for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
    const int t = drawn.Sample[k];
    if (drawn.Moved[k] == 1) {
      // Genes 0 and 1 change places; the rest stays.
      EXPECT_EQ(ex->PopulationCodes[t][0], before[t][1]);
      EXPECT_EQ(ex->PopulationCodes[t][1], before[t][0]);
      for (int j = 2; j < NUM_GENES; ++j) EXPECT_EQ(ex->PopulationCodes[t][j], before[t][j]);
    }
    if (drawn.Moved[k] == 26) {
      // c0 .. c25 c26 becomes c26 c0 .. c25.
      EXPECT_EQ(ex->PopulationCodes[t][0], before[t][26]);
      for (int j = 1; j < NUM_GENES; ++j) EXPECT_EQ(ex->PopulationCodes[t][j], before[t][j - 1]);
    }
  }
  // The individuals outside the sample pass through unchanged.
  const Population after = Snapshot(*ex);
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (!Contains(drawn.Sample, i)) {
      EXPECT_EQ(after[i], before[i]) << "individual " << i;
    }
  }
}

// -------------------------------------------------------------- recombination

struct PairDraws {
  std::vector<int> Sample;
  std::vector<int> Points;
};

PairDraws DrawOnePoint(ModelDraws& draws) {
  PairDraws result;
  result.Sample = draws.Sample(NUM_ONE_POINT_PARENTS);
  int previous = 0;
  for (int q = 0; q < NUM_ONE_POINT_PARENTS / 2; ++q) {
    // There is one cut per pair in 1..26, each draw chained on the previous cut.
    previous = draws.Range(1, 26, previous);
    result.Points.push_back(previous);
  }
  return result;
}

PairDraws DrawGeneRecombination(ModelDraws& draws) {
  PairDraws result;
  result.Sample = draws.Sample(NUM_GENE_RECOMBINATION_PARENTS);
  for (int q = 0; q < NUM_GENE_RECOMBINATION_PARENTS / 2; ++q) {
    // There is one gene index per pair in 0..26, each drawn with 0 as the third argument,
    // unchained.
    result.Points.push_back(draws.Range(0, 26, 0));
  }
  return result;
}

// Pair q is sample entries 2q and 2q + 1; `exchanged(g, point)` says which
// genes they swap. Every row is built from the population before the step.
Population ModelRecombination(const Population& before, const PairDraws& drawn,
                              const std::function<bool(int, int)>& exchanged) {
  // Each pair swaps genes taken from before. Sample entries are distinct, so no row belongs to two
  // pairs.
  Population after = before;
  for (std::size_t q = 0; q < drawn.Points.size(); ++q) {
    const int a = drawn.Sample[2 * q];
    const int b = drawn.Sample[2 * q + 1];
    for (int g = 0; g < NUM_GENES; ++g) {
      if (exchanged(g, drawn.Points[q])) {
        after[a][g] = before[b][g];
        after[b][g] = before[a][g];
      }
    }
  }
  return after;
}

TEST(RecombinationTest, OnePointExchangesTailsIncludingTheExtremes) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const PairDraws drawn = DrawOnePoint(draws);
    return Contains(drawn.Points, 1) && Contains(drawn.Points, 26);
  });
  ASSERT_NE(seed, 0u);
  TestExperiment ex;
  FillRandomly(*ex, 12);
  const Population before = Snapshot(*ex);
  ModelDraws model(seed);
  const PairDraws drawn = DrawOnePoint(model);

  RandomNumber::Seed(seed);
  RecombineOnePoint(*ex);
  EXPECT_EQ(RandomNumber::State(), model.State());
  EXPECT_EQ(Snapshot(*ex),
            ModelRecombination(before, drawn, [](int g, int point) { return g >= point; }));

  for (std::size_t q = 0; q < drawn.Points.size(); ++q) {
    const int a = drawn.Sample[2 * q];
    const int b = drawn.Sample[2 * q + 1];
    // With cut 1, member a keeps gene 0 and takes every other gene from b. With cut 26, member b
    // keeps genes 0..25 and takes only gene 26 from a.
    if (drawn.Points[q] == 1) {
      EXPECT_EQ(ex->PopulationCodes[a][0], before[a][0]);
      for (int g = 1; g < NUM_GENES; ++g) EXPECT_EQ(ex->PopulationCodes[a][g], before[b][g]);
    }
    if (drawn.Points[q] == 26) {
      for (int g = 0; g < 26; ++g) EXPECT_EQ(ex->PopulationCodes[b][g], before[b][g]);
      EXPECT_EQ(ex->PopulationCodes[b][26], before[a][26]);
    }
  }
}

TEST(RecombinationTest, GeneRecombinationExchangesOneGeneIncludingTheExtremes) {
  const std::uint32_t seed = FindSeed([](ModelDraws& draws) {
    const PairDraws drawn = DrawGeneRecombination(draws);
    return Contains(drawn.Points, 0) && Contains(drawn.Points, 26);
  });
  ASSERT_NE(seed, 0u);
  TestExperiment ex;
  FillRandomly(*ex, 13);
  const Population before = Snapshot(*ex);
  ModelDraws model(seed);
  const PairDraws drawn = DrawGeneRecombination(model);

  RandomNumber::Seed(seed);
  RecombineGenes(*ex);
  EXPECT_EQ(RandomNumber::State(), model.State());
  const Population expected =
      ModelRecombination(before, drawn, [](int g, int gene) { return g == gene; });
  EXPECT_EQ(Snapshot(*ex), expected);
  const Population after = Snapshot(*ex);
  int outside = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (Contains(drawn.Sample, i)) continue;
    ++outside;
    EXPECT_EQ(after[i], before[i]) << "individual " << i;
  }
  // The rows left out number exactly POPULATION_SIZE minus the parents, which confirms the parents
  // are distinct.
  EXPECT_EQ(outside, POPULATION_SIZE - NUM_GENE_RECOMBINATION_PARENTS);
}

// Equal members come out unchanged whatever is exchanged.
TEST(RecombinationTest, EqualMembersStayUnchanged) {
  TestExperiment ex;
  // Every row is identical, so any exchange of genes leaves the population as it was. The seed
  // only fixes which exchanges happen.
  testing::FillPopulation(*ex, testing::PERFECT_CHROMOSOME);
  const Population before = Snapshot(*ex);
  RandomNumber::Seed(4);
  RecombineOnePoint(*ex);
  RecombineGenes(*ex);
  EXPECT_EQ(Snapshot(*ex), before);
}

// The steps of a breeding pass after selection, in the driver's order; each
// step sees what the one before left, and the symbols agree with the codes
// once they are rebuilt.
TEST(BreedingOrderTest, OperatorsChainAndSymbolsAreRebuiltAtTheEnd) {
  for (std::uint32_t seed : {1u, 20261213u}) {
    TestExperiment ex;
    FillRandomly(*ex, seed + 1);
    MapCodesToSymbols(*ex);
    Population expected = Snapshot(*ex);
    ModelDraws model(seed);
    expected = ModelMutation(expected, model);
    const TranspositionDraws transposition = DrawTransposition(model);
    Population transposed = expected;
    // target starts as a copy of expected, so the genes after moved already hold their values and
    // are not copied again.
    for (int k = 0; k < NUM_TRANSPOSITIONS; ++k) {
      const Chromosome& c = expected[transposition.Sample[k]];
      Chromosome& target = transposed[transposition.Sample[k]];
      const int moved = transposition.Moved[k];
      target[0] = c[moved];
      for (int j = 0; j < moved; ++j) target[j + 1] = c[j];
    }
    // Both recombinations draw from the same model after mutation and transposition, so the draw
    // order of the whole pass is modelled.
    expected = ModelRecombination(transposed, DrawOnePoint(model),
                                  [](int g, int point) { return g >= point; });
    expected = ModelRecombination(expected, DrawGeneRecombination(model),
                                  [](int g, int gene) { return g == gene; });

    RandomNumber::Seed(seed);
    MutatePoints(*ex);
    TransposeGenes(*ex);
    RecombineOnePoint(*ex);
    RecombineGenes(*ex);
    MapCodesToSymbols(*ex);
    EXPECT_EQ(Snapshot(*ex), expected) << "seed " << seed;
    EXPECT_EQ(RandomNumber::State(), model.State()) << "seed " << seed;
    for (int i = 0; i < POPULATION_SIZE; ++i) {
      for (int j = 0; j < NUM_GENES; ++j) {
        // Code k maps to the character at k-1 in the literal, so code 1 gives 'a' and code 11
        // gives '8'.
        ASSERT_EQ(ex->PopulationSymbols[i][j], "abc12345678"[ex->PopulationCodes[i][j] - 1]);
      }
    }
  }
}

}  // namespace
}  // namespace mux11
