// The run's record of each generation's best, elitism, and the success test
// read from the record.
#include "breeding/record.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "genome/alphabet.h"
#include "support/chromosomes.h"
#include "support/default_experiment.h"

namespace mux11 {
namespace {

// NUM_GENERATIONS entries, all 0, nothing bred.
std::unique_ptr<RunRecord<DefaultShape>> EmptyRecord() {
  auto record = std::make_unique<RunRecord<DefaultShape>>();
  // Every vector is sized to NUM_GENERATIONS so a later RecordGeneration at any index up to the
  // last one, 399, stays in range.
  record->BestFitness.assign(NUM_GENERATIONS, 0);
  record->FitnessSum.assign(NUM_GENERATIONS, 0);
  // A value-initialized Chromosome holds zero genes, which WritesOnlyItsOwnEntry relies on when it
  // checks that gene 0 of an untouched entry is still 0.
  record->BestChromosome.assign(NUM_GENERATIONS, Chromosome<DefaultShape>{});
  return record;
}

// The first generation whose best is perfect in the default experiment.
int FirstSuccess(const RunRecord<DefaultShape>& record) {
  // Only the first GenerationsBred entries are read, and each is compared against MAX_FITNESS;
  // when none matches, the result is NO_SUCCESS.
  return FirstSuccessGeneration(record.BestFitness, record.GenerationsBred, MAX_FITNESS);
}

// Sized by the records' own sizing, as the experiment sizes them.
TEST(SizeRecordsTest, DefaultRecordsHaveAnEntryPerGenerationAndIndividual) {
  auto run = std::make_unique<mux11::Run<DefaultShape>>();
  auto generation = std::make_unique<Generation<DefaultShape>>();
  // Both counters start nonzero so the expectations below show that SizeRecords resets them to 0
  // rather than leaving them alone.
  run->Record.GenerationsBred = 9;
  run->GenerationIndex = 3;
  SizeRecords(DefaultDimensions(), *run, *generation);
  EXPECT_EQ(run->Individuals.size(), static_cast<std::size_t>(POPULATION_SIZE));
  EXPECT_EQ(run->Record.BestFitness, std::vector<int>(NUM_GENERATIONS, 0));
  EXPECT_EQ(run->Record.FitnessSum, std::vector<int>(NUM_GENERATIONS, 0));
  EXPECT_EQ(run->Record.BestChromosome.size(), static_cast<std::size_t>(NUM_GENERATIONS));
  EXPECT_EQ(run->Record.GenerationsBred, 0);
  EXPECT_EQ(run->GenerationIndex, 0);
  EXPECT_EQ(generation->Valid.size(), static_cast<std::size_t>(POPULATION_SIZE));
  EXPECT_EQ(generation->Outputs.size(), static_cast<std::size_t>(POPULATION_SIZE));
  EXPECT_EQ(generation->Fitness.size(), static_cast<std::size_t>(POPULATION_SIZE));
}

TEST(RecordGenerationTest, WritesOnlyItsOwnEntry) {
  auto record = EmptyRecord();
  // Recording generation 7 fills only index 7 and sets GenerationsBred to 7 + 1 = 8.
  RecordGeneration<DefaultShape>(7, 1600, 203125, test::ChromosomeOf(test::PERFECT_MULTIPLEXER),
                                 *record);
  EXPECT_EQ(record->BestFitness[7], 1600);
  EXPECT_EQ(record->FitnessSum[7], 203125);
  EXPECT_EQ(test::SymbolString(record->BestChromosome[7]), test::PERFECT_MULTIPLEXER);
  EXPECT_EQ(record->GenerationsBred, 8);
  // Index 6 and index 8 sit next to the written entry, and 0 and 399 are the two ends, so a write
  // that spilled over or went to the wrong index would show up here.
  for (int g : {0, 6, 8, 399}) {
    EXPECT_EQ(record->BestFitness[g], 0) << "generation " << g;
    EXPECT_EQ(record->FitnessSum[g], 0) << "generation " << g;
    EXPECT_EQ(record->BestChromosome[g][0], 0) << "generation " << g;
  }
}

TEST(ReinsertEliteTest, PreviousBestBecomesIndividualZero) {
  auto record = EmptyRecord();
  RecordGeneration<DefaultShape>(2, 1419, 75000, test::ChromosomeOf(test::PERFECT_MULTIPLEXER),
                                 *record);
  RecordGeneration<DefaultShape>(3, 200, 5000, test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL),
                                 *record);
  Population<DefaultShape> codes = test::ModelPopulation(3);
  const Population<DefaultShape> before = codes;
  // At generation index 3 the elite is the entry for generation 2 (the perfect multiplexer), not
  // generation 3's own best; it overwrites individual 0 only.
  ReinsertElite<DefaultShape>(*record, 3, codes);
  EXPECT_EQ(test::SymbolString(codes[0]), test::PERFECT_MULTIPLEXER);
  for (int i = 1; i < POPULATION_SIZE; ++i) ASSERT_EQ(codes[i], before[i]) << "individual " << i;
}

TEST(ReinsertEliteTest, GenerationZeroHasNoElite) {
  auto record = EmptyRecord();
  // Every stored best is filled with 'a' genes, so any copy into the population would be visible;
  // at index 0 there is no earlier generation to take one from.
  for (auto& chromosome : record->BestChromosome) chromosome.fill(test::CodeOf('a'));
  Population<DefaultShape> codes = test::ModelPopulation(4);
  const Population<DefaultShape> before = codes;
  ReinsertElite<DefaultShape>(*record, 0, codes);
  EXPECT_EQ(codes, before);
}

// The best fitness of each generation bred, from generation 0 on.
struct SuccessRow {
  std::string Name;
  // The values are cast to int when they are recorded.
  std::vector<double> Bests;
  bool Succeeded;
  // Set to -1, the value of NO_SUCCESS, when no generation is perfect.
  int FirstSuccess;
};

// gtest prints the row's name in failure messages instead of its raw bytes.
void PrintTo(const SuccessRow& row, std::ostream* os) {
  *os << row.Name;
}

class SuccessTest : public ::testing::TestWithParam<SuccessRow> {};

TEST_P(SuccessTest, AnyPerfectGenerationBestCounts) {
  auto record = EmptyRecord();
  const Chromosome<DefaultShape> any = test::ChromosomeOf(test::HOLDS_EVERY_TERMINAL);
  for (std::size_t g = 0; g < GetParam().Bests.size(); ++g) {
    // The fitness sum and the chromosome are the same for every generation, because only
    // BestFitness is read by the success test.
    RecordGeneration<DefaultShape>(static_cast<int>(g), static_cast<int>(GetParam().Bests[g]), 250,
                                   any, *record);
  }
  EXPECT_EQ(record->GenerationsBred, static_cast<int>(GetParam().Bests.size()));
  EXPECT_EQ(FirstSuccess(*record) != NO_SUCCESS, GetParam().Succeeded);
  EXPECT_EQ(FirstSuccess(*record), GetParam().FirstSuccess);
}

std::vector<double> Bests(std::size_t generations, double value) {
  return std::vector<double>(generations, value);
}

std::vector<SuccessRow> SuccessRows() {
  // PerfectThenExtinct shows that a later drop in the best fitness does not undo an earlier
  // success.
  std::vector<SuccessRow> rows = {
      {"NothingBred", {}, false, -1},
      {"NeverPerfect", {100, 1419, 1599, 200}, false, -1},
      {"PerfectInGeneration0", {1600}, true, 0},
      {"PerfectThenExtinct", {1600, 200, 300}, true, 0},
  };
  SuccessRow fromFive{"PerfectFromGeneration5On", Bests(NUM_GENERATIONS, 1600), true, 5};
  // The first five generations are lowered to 300, so the first perfect generation is 5.
  std::fill(fromFive.Bests.begin(), fromFive.Bests.begin() + 5, 300.0);
  rows.push_back(fromFive);
  SuccessRow last{"PerfectOnlyInTheLast", Bests(NUM_GENERATIONS, 1419), true, 399};
  // Only index 399, the last of NUM_GENERATIONS, reaches 1600.
  last.Bests.back() = 1600;
  rows.push_back(last);
  return rows;
}

// Only the generations bred count, and the maximum is the experiment's own.
TEST(FirstSuccessGenerationTest, ReadsTheBredGenerationsForTheirMaximum) {
  const std::vector<int> bests = {100, 640, 1600, 320, 640};
  EXPECT_EQ(FirstSuccessGeneration(bests, 5, 640), 1);
  // With one generation bred, only the 100 is seen, so the 640 at index 1 does not count.
  EXPECT_EQ(FirstSuccessGeneration(bests, 1, 640), NO_SUCCESS);
  EXPECT_EQ(FirstSuccessGeneration(bests, 2, 640), 1);
  EXPECT_EQ(FirstSuccessGeneration(bests, 5, 1600), 2);
  EXPECT_EQ(FirstSuccessGeneration(bests, 2, 1600), NO_SUCCESS);
  EXPECT_EQ(FirstSuccessGeneration(bests, 0, 100), NO_SUCCESS);
  // The answer is 3, not 1, although indices 1 and 2 hold more than 320: only a best exactly equal
  // to the maximum counts.
  EXPECT_EQ(FirstSuccessGeneration(bests, 5, 320), 3);
  EXPECT_EQ(NO_SUCCESS, -1);
}

INSTANTIATE_TEST_SUITE_P(Runs, SuccessTest, ::testing::ValuesIn(SuccessRows()),
                         [](const ::testing::TestParamInfo<SuccessRow>& info) {
                           return info.param.Name;
                         });

}  // namespace
}  // namespace mux11
