// Micro-benchmarks: Range by class of its upper bound, and the evaluation of
// one generation (gene reading and validity, fitness cases, evaluation and
// scoring) for every kernel the processor can run.
#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>

#include "driver/experiment.h"
#include "evaluation/expression_evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/gene_reading.h"
#include "evaluation/link_kernels.h"
#include "evaluation/scoring.h"
#include "genome/alphabet.h"
#include "genome/population.h"
#include "genome/random_number.h"

namespace {

void BM_Range(benchmark::State& state) {
  const int lo = static_cast<int>(state.range(0));
  const int hi = static_cast<int>(state.range(1));
  mux11::RandomNumber::Seed(1);
  mux11::RandomNumber random;
  int last = 0;
  for (auto _ : state) {
    last = random.Range(lo, hi, last);
    benchmark::DoNotOptimize(last);
  }
}
BENCHMARK(BM_Range)
    ->Args({0, 1})
    ->Args({1, 11})
    ->Args({0, 26})
    ->Args({0, 249})
    ->Args({1, 2500})
    ->Args({1, 6750})
    ->Args({1, 30000});

void BM_RangeMany(benchmark::State& state) {
  const int lo = static_cast<int>(state.range(0));
  const int hi = static_cast<int>(state.range(1));
  mux11::RandomNumber::Seed(1);
  mux11::RandomNumber random;
  int results[1280];
  for (auto _ : state) {
    random.RangeMany(lo, hi, 0, results, 1280);
    benchmark::DoNotOptimize(results);
  }
  state.SetItemsProcessed(state.iterations() * 1280);
}
BENCHMARK(BM_RangeMany)->Args({0, 1})->Args({1, 11})->Args({0, 249})->Args({1, 6750});

void BM_EvaluateGeneration(benchmark::State& state) {
  const auto width = static_cast<mux11::VectorWidth>(state.range(0));
  if ((width == mux11::VectorWidth::Avx2 && !mux11::ProcessorHasAvx2()) ||
      (width == mux11::VectorWidth::Avx512 && !mux11::ProcessorHasAvx512())) {
    state.SkipWithError("the processor lacks these instructions");
    return;
  }
  auto ex = std::make_unique<mux11::Experiment>();
  std::ostringstream console;
  ex->ConsoleOut = &console;
  ex->Width = width;
  ex->FileName = "/dev/null";
  mux11::SetUpAlphabet(*ex);
  mux11::RandomNumber::Seed(1);
  mux11::CreatePopulation(*ex);
  for (auto _ : state) {
    mux11::ReadGenes(*ex);
    int valid = 0;
    mux11::CheckTerminalCoverage(*ex, valid);
    mux11::DrawFitnessCases(*ex);
    mux11::EvaluatePopulation(*ex);
    mux11::ScorePopulation(*ex);
    mux11::ReleaseBlock(ex->pRespostas);
    mux11::ReleaseBlock(ex->pCasosFitness);
    benchmark::DoNotOptimize(ex->BestFitness);
  }
}
BENCHMARK(BM_EvaluateGeneration)->Arg(0)->Arg(1)->Arg(2);

}  // namespace

BENCHMARK_MAIN();
