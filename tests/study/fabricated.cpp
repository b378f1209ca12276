// Made-up run records: every field follows from the seed and the run by
// small arithmetic rules, chosen to reach every kind of line in the files.
#include "fabricated.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string_view>

#include "breeding/record.h"
#include "study/folder/figure.h"
#include "study/folder/study_folder.h"
#include "study/totals/one_execution.h"
#include "support/chromosomes.h"

namespace mux11::test {
namespace {

// Perfect on every sample whose data inputs 7 and 8 agree, wrong on 128 of
// the 2048 inputs.
constexpr std::string_view SEVEN_READ_AS_EIGHT = "aaaaaaaaabbbc88c65bbbc43c21";

}  // namespace

std::unique_ptr<ExecutionRecords> FabricatedRecords(std::uint32_t seed) {
  auto records = std::make_unique<ExecutionRecords>();
  for (int r = 0; r < NUM_RUNS; ++r) {
    FabricatedRun& record = (*records)[r];
    // Bits that look unrelated from run to run and from seed to seed.
    std::uint32_t mix = seed * 0x9E3779B1u ^ (static_cast<std::uint32_t>(r) + 1u) * 0x85EBCA77u;
    mix ^= mix >> 15;
    mix *= 0x2C1B3C6Du;
    mix ^= mix >> 12;
    // One run in seven dies out somewhere in the first 300 generations.
    const int bred = r % 7 == 3 ? 1 + static_cast<int>(mix % 300) : NUM_GENERATIONS;
    // Roughly a third of the runs reach 1600, from generation 0 on.
    const int firstSuccess = mix % 3 == 0 ? static_cast<int>((mix >> 8) % NUM_GENERATIONS) : -1;
    record.Best = ChromosomeOf((mix >> 4) % 5 == 0 ? SEVEN_READ_AS_EIGHT : PERFECT_MULTIPLEXER);
    for (int g = 0; g < bred; ++g) {
      const bool perfect = firstSuccess >= 0 && g >= firstSuccess;
      record.BestFitness.push_back(perfect ? MAX_FITNESS
                                           : static_cast<int>((mix + 37u * g) % 1500));
      record.FitnessSum.push_back(static_cast<int>((mix + 7919u * g) % 400001u));
    }
    record.FirstSuccess = firstSuccess < bred ? firstSuccess : NO_SUCCESS;
  }
  return records;
}

RunFacts FactsOf(const FabricatedRun& fabricated, int run) {
  return RunFacts{run,
                  fabricated.FirstSuccess,
                  false,
                  fabricated.BestFitness,
                  fabricated.FitnessSum,
                  fabricated.FirstSuccess == NO_SUCCESS
                      ? std::span<const std::uint8_t>{}
                      : std::span<const std::uint8_t>(fabricated.Best)};
}

ExecutionResult FabricatedResult(std::uint32_t seed) {
  const auto records = FabricatedRecords(seed);
  ExecutionResult result = EmptyResult(DefaultDimensions());
  result.Outcome.Seed = seed;
  for (int r = 0; r < NUM_RUNS; ++r) {
    AddRun(FactsOf((*records)[r], r), NUM_ADDRESS_BITS, result);
    result.Outcome.SuccessCount += (*records)[r].FirstSuccess != NO_SUCCESS ? 1 : 0;
  }
  return result;
}

StudyTotals FabricatedTotals(std::uint32_t first, std::uint32_t last) {
  StudyTotals totals = EmptyTotals(DefaultDimensions());
  // A 64-bit counter, so that a study may end at seed 4294967295.
  for (std::int64_t next = first; next <= last; ++next) {
    const ExecutionResult result = FabricatedResult(static_cast<std::uint32_t>(next));
    AddExecution(result.Outcome, totals);
    AddTotals(result.Generations, totals.Generations);
  }
  return totals;
}

void WriteFabricatedStudy(const std::filesystem::path& folder, std::uint32_t first,
                          std::uint32_t last) {
  FolderProblem problem = FolderProblem::Refused;
  std::string error;
  auto study =
      CreateStudyFolder(folder, {{first, last}}, Settings{}, StudyStatus::Running, problem, error);
  ASSERT_TRUE(study) << error;
  for (std::int64_t next = first; next <= last; ++next) {
    ASSERT_TRUE(
        AddExecutionToFolder(*study, FabricatedResult(static_cast<std::uint32_t>(next)), error))
        << error;
  }
  ASSERT_TRUE(FinishStudyFolder(*study, error)) << error;
  ASSERT_TRUE(DrawFigure(folder, study->State.Done, DefaultDimensions(), error)) << error;
}

}  // namespace mux11::test
