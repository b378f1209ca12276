// Micro-benchmarks: draws by class of their upper bound, blocks drawn ahead,
// and one generation's validity, fitness cases, evaluation and scoring of the
// 6-, 11- and 20-input problems for every kernel the processor runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <vector>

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

// One generation's validity, fitness cases, evaluation and scoring for the
// problem of shape S at its default population and cases: the counter
// "individual_cases" per second is comparable across the sizes of the
// problem.
template <class S>
void BM_EvaluateGeneration(benchmark::State& state) {
  const mux11::InstructionSet kernels = KernelsOf(state);
  mux11::Settings settings;
  settings.AddressBits = S::ADDRESS_BITS;
  settings.Levels = S::LEVELS;
  const mux11::Dimensions size = mux11::DimensionsOf(settings);
  const mux11::KernelTable<S> table = mux11::KernelsFor<S>(kernels);
  mux11::Generator random = mux11::SeededGenerator(1, table.Draw);
  mux11::Run<S> run;
  mux11::Generation<S> pass;
  mux11::SizeRecords(size, run, pass);
  std::vector<int> drawn(
      static_cast<std::size_t>(std::max(size.PopulationGenes, size.Cases * S::DATA_INPUTS)));
  mux11::CreateInitialPopulation<S>(
      random, std::span<int>(drawn.data(), static_cast<std::size_t>(size.PopulationGenes)),
      run.Individuals);
  std::vector<std::uint32_t> masks(static_cast<std::size_t>(size.Population));
  const std::span<int> caseDraws(drawn.data(),
                                 static_cast<std::size_t>(size.Cases * S::DATA_INPUTS));
  for (auto _ : state) {
    pass.ValidCount =
        mux11::CheckTerminalCoverage<S>(run.Individuals, masks, pass.Valid, table.TerminalMasks);
    mux11::DrawFitnessCases<S>(random, size.CasesPerBlock, caseDraws, pass.Cases);
    const mux11::BestIndividual best = mux11::EvaluatePopulation<S>(
        run.Individuals, pass.Valid, pass.Cases, mux11::ScoringFor(size), pass.Outputs,
        pass.Fitness, table.Evaluate);
    benchmark::DoNotOptimize(best);
  }
  state.counters["individual_cases"] = benchmark::Counter(
      static_cast<double>(size.Population) * size.Cases * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_EvaluateGeneration, mux11::Shape<2, 2>)->Apply(Kernels);
BENCHMARK_TEMPLATE(BM_EvaluateGeneration, mux11::Shape<3, 3>)->Apply(Kernels);
BENCHMARK_TEMPLATE(BM_EvaluateGeneration, mux11::Shape<4, 4>)->Apply(Kernels);

}  // namespace

BENCHMARK_MAIN();
