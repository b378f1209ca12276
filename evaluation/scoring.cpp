// Scoring by masks and bit counts: a block's hits are the bits where the
// output equals the expected data input.
#include "evaluation/scoring.h"

#include <cstdint>
#include <cstring>

#include "evaluation/block_scores.h"

namespace mux11 {
namespace {

// Four blocks at a time in 128-bit vectors, which every x86-64 processor
// has (two for the two blocks of the 3-input problem).
template <int LANES>
struct BlockVector {
  typedef std::uint32_t Type __attribute__((vector_size(LANES * sizeof(std::uint32_t))));
};

}  // namespace

template <class S>
CaseBits<S> ExpectedOutputs(const FitnessCases<S>& cases) noexcept {
  CaseBits<S> expected;
  for (int m = 0; m < S::BLOCKS; ++m) {
    expected.Block[m] = cases.Input[S::ADDRESS_BITS + m].Block[m];
  }
  return expected;
}

template <class S>
int FitnessOf(const CaseBits<S>& outputs, const CaseBits<S>& expected,
              BlockScoring scoring) noexcept {
  constexpr int LANES = S::BLOCKS < 4 ? S::BLOCKS : 4;
  using Blocks = typename BlockVector<LANES>::Type;
  Blocks scores{};
  for (int m = 0; m < S::BLOCKS; m += LANES) {
    Blocks output;
    Blocks wanted;
    std::memcpy(&output, &outputs.Block[m], sizeof output);
    std::memcpy(&wanted, &expected.Block[m], sizeof wanted);
    scores += BlockScores(output, wanted, scoring.CaseMask, scoring.PerfectScore);
  }
  int fitness = 0;
  for (int lane = 0; lane < LANES; ++lane) fitness += static_cast<int>(scores[lane]);
  return fitness;
}

template <class S>
BestIndividual ScorePopulation(std::span<const CaseBits<S>> outputs,
                               std::span<const std::uint8_t> valid, const FitnessCases<S>& cases,
                               BlockScoring scoring, std::span<double> fitness) noexcept {
  const CaseBits<S> expected = ExpectedOutputs(cases);
  BestIndividual best{0, 0};
  for (std::size_t i = 0; i < outputs.size(); ++i) {
    // An invalid individual's outputs would match every 0 it is compared
    // with; it scores 0 all the same.
    const int score = valid[i] != 0 ? FitnessOf<S>(outputs[i], expected, scoring) : 0;
    fitness[i] = score;
    // Ties go to the later individual.
    if (score >= best.Fitness) best = {static_cast<int>(i), score};
  }
  return best;
}

#define MUX11_INSTANTIATE(K, L)                                                                   \
  template CaseBits<Shape<K, L>> ExpectedOutputs<Shape<K, L>>(                                    \
      const FitnessCases<Shape<K, L>>&) noexcept;                                                 \
  template int FitnessOf<Shape<K, L>>(const CaseBits<Shape<K, L>>&, const CaseBits<Shape<K, L>>&, \
                                      BlockScoring) noexcept;                                     \
  template BestIndividual ScorePopulation<Shape<K, L>>(                                           \
      std::span<const CaseBits<Shape<K, L>>>, std::span<const std::uint8_t>,                      \
      const FitnessCases<Shape<K, L>>&, BlockScoring, std::span<double>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
