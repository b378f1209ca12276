// Micro-benchmarks: draws by class of their upper bound, blocks drawn ahead,
// and one
// generation's validity, fitness cases, evaluation and scoring for every
// kernel the processor runs.
#include <benchmark/benchmark.h>

#include <array>
#include <memory>

#include "core/generator.h"
#include "core/heap_blocks.h"
#include "core/kernels.h"
#include "core/records.h"
#include "evaluation/evaluation.h"
#include "evaluation/fitness_cases.h"
#include "evaluation/kernel_table.h"
#include "evaluation/scoring.h"
#include "evaluation/validity.h"
#include "genome/population.h"

namespace {

mux11::InstructionSet KernelsOf(const benchmark::State& state) {
  return static_cast<mux11::InstructionSet>(state.range(0));
}

void Kernels(benchmark::internal::Benchmark* benchmark) {
  for (const auto set : {mux11::InstructionSet::Baseline, mux11::InstructionSet::Avx2,
                         mux11::InstructionSet::Avx512}) {
    if (mux11::ProcessorRuns(set)) benchmark->Arg(static_cast<int>(set));
  }
}

// A block of 1280 draws, as the fitness cases take them.
void BM_RangeMany(benchmark::State& state) {
  const int hi = static_cast<int>(state.range(1));
  mux11::Generator random = mux11::SeededGenerator(1, mux11::DrawKernelFor(KernelsOf(state)));
  std::array<int, 1280> values;
  for (auto _ : state) {
    mux11::RangeMany(random, 0, hi, 0, values);
    benchmark::DoNotOptimize(values);
  }
  state.counters["steps/draw"] =
      static_cast<double>(random.Steps) / (static_cast<double>(state.iterations()) * values.size());
}
// Every draw kernel the processor runs, for every class of upper bound.
void DrawKernels(benchmark::internal::Benchmark* benchmark) {
  for (const auto set : {mux11::InstructionSet::Baseline, mux11::InstructionSet::Avx2,
                         mux11::InstructionSet::Avx512}) {
    if (!mux11::ProcessorRuns(set)) continue;
    for (const int hi : {1, 11, 249, 2500, 6750}) benchmark->Args({static_cast<int>(set), hi});
  }
}
BENCHMARK(BM_RangeMany)->Apply(DrawKernels);

// A block of 64 draws ahead with each value's state and steps, as mutation
// and sampling take them.
void BM_DrawsAhead(benchmark::State& state) {
  const int hi = static_cast<int>(state.range(1));
  mux11::Generator random = mux11::SeededGenerator(1, mux11::DrawKernelFor(KernelsOf(state)));
  int sum = 0;
  for (auto _ : state) {
    mux11::DrawsAhead ahead = mux11::StartDrawsAhead(random, 0, hi);
    for (int k = 0; k < mux11::DrawsAhead::CAPACITY; ++k) sum += mux11::TakeDraw(ahead);
    mux11::FinishDrawsAhead(ahead);
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_DrawsAhead)->Apply(DrawKernels);

void BM_EvaluateGeneration(benchmark::State& state) {
  const mux11::InstructionSet kernels = KernelsOf(state);
  mux11::Generator random = mux11::SeededGenerator(1, mux11::DrawKernelFor(kernels));
  auto codes = std::make_unique<mux11::Population>();
  mux11::CreateInitialPopulation(random, *codes);
  auto pass = std::make_unique<mux11::Generation>();
  std::array<std::uint16_t, mux11::POPULATION_SIZE> masks;
  const mux11::MemorySource memory = mux11::SystemMemory();
  const mux11::HeapBlockMemory casos = mux11::ObtainBlock(memory, mux11::HeapBlock::CasosFitness);
  const mux11::HeapBlockMemory respostas = mux11::ObtainBlock(memory, mux11::HeapBlock::Respostas);
  auto& cases = *mux11::PlaceInBlock<mux11::FitnessCases>(casos, mux11::HeapBlock::CasosFitness, 1);
  auto* rows = mux11::PlaceInBlock<mux11::GeneValues>(respostas, mux11::HeapBlock::Respostas,
                                                      mux11::POPULATION_SIZE);
  for (auto _ : state) {
    pass->ValidCount = mux11::CheckTerminalCoverage(*codes, masks, pass->Valid,
                                                    mux11::KernelsFor(kernels).TerminalMasks);
    mux11::DrawFitnessCases(random, cases);
    mux11::EvaluatePopulation(
        *codes, pass->Valid, cases,
        std::span<mux11::GeneValues, mux11::POPULATION_SIZE>(rows, mux11::POPULATION_SIZE),
        pass->Outputs, mux11::KernelsFor(kernels).Evaluate);
    const mux11::BestIndividual best =
        mux11::ScorePopulation(pass->Outputs, pass->Valid, cases, pass->Fitness);
    benchmark::DoNotOptimize(best);
  }
}
BENCHMARK(BM_EvaluateGeneration)->Apply(Kernels);

}  // namespace

BENCHMARK_MAIN();
