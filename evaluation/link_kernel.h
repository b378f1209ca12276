// The body shared by the evaluation kernels. Included only by the kernel
// files, each compiled for its own instruction set, so it stays internal to
// each of them.
#pragma once

#include <cstdint>
#include <cstring>

#include "evaluation/block_scores.h"
#include "evaluation/evaluation.h"

namespace mux11 {
namespace {

// A row of case bits as PARTS vectors of type Lanes.
template <class S, typename Lanes>
struct Row {
  static constexpr int PARTS = sizeof(CaseBits<S>) / sizeof(Lanes);
  static_assert(PARTS >= 1 && PARTS * sizeof(Lanes) == sizeof(CaseBits<S>));
  Lanes Part[PARTS];
};

// Vector by vector, so that each part moves as one register.
template <class S, typename Lanes>
inline Row<S, Lanes> LoadRow(const CaseBits<S>& bits) {
  Row<S, Lanes> row;
  const auto* source = reinterpret_cast<const char*>(&bits);
  for (int p = 0; p < Row<S, Lanes>::PARTS; ++p) {
    std::memcpy(&row.Part[p], source + p * sizeof(Lanes), sizeof(Lanes));
  }
  return row;
}

template <class S, typename Lanes>
inline void StoreRow(CaseBits<S>& bits, const Row<S, Lanes>& row) {
  auto* target = reinterpret_cast<char*>(&bits);
  for (int p = 0; p < Row<S, Lanes>::PARTS; ++p) {
    std::memcpy(target + p * sizeof(Lanes), &row.Part[p], sizeof(Lanes));
  }
}

// IF(x, y, z) on every case at once: y where x is 1, z elsewhere.
template <class S, typename Lanes>
inline Row<S, Lanes> IfThenElse(const Row<S, Lanes>& x, const Row<S, Lanes>& y,
                                const Row<S, Lanes>& z) {
  Row<S, Lanes> result;
  for (int p = 0; p < Row<S, Lanes>::PARTS; ++p) {
    result.Part[p] = (x.Part[p] & y.Part[p]) | (~x.Part[p] & z.Part[p]);
  }
  return result;
}

// The score of a row of outputs: every part's block scores, added up.
template <class S, typename Lanes>
inline int ScoreOfRow(const Row<S, Lanes>& output, const Row<S, Lanes>& expected,
                      BlockScoring scoring) {
  Lanes scores{};
  for (int p = 0; p < Row<S, Lanes>::PARTS; ++p) {
    scores += BlockScores(output.Part[p], expected.Part[p], scoring.CaseMask, scoring.PerfectScore);
  }
  constexpr int LANES = sizeof(Lanes) / sizeof(std::uint32_t);
  std::uint32_t score = 0;
  for (int lane = 0; lane < LANES; ++lane) score += scores[lane];
  return static_cast<int>(score);
}

template <class S, typename Lanes>
BestIndividual EvaluateRows(const Population<S>& codes, std::span<const std::uint8_t> valid,
                            const FitnessCases<S>& cases, BlockScoring scoring,
                            std::span<CaseBits<S>> outputs, std::span<double> fitness) {
  using Values = Row<S, Lanes>;
  const Values expected = LoadRow<S, Lanes>(ExpectedOutputs<S>(cases));
  BestIndividual best{0, 0};
  // The row each code copies: a gene's value on every case is its terminal's.
  Values columnOfCode[S::TERMINALS + 1] = {};
  for (int t = 0; t < S::TERMINALS; ++t) columnOfCode[t + 1] = LoadRow<S, Lanes>(cases.Input[t]);

  // Read once: the stores below could, as far as the compiler knows, change
  // the population's size.
  const std::size_t count = codes.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (valid[i] == 0) {
      // Its outputs would match every 0 they are compared with; it scores 0
      // all the same.
      outputs[i] = CaseBits<S>{};
      fitness[i] = 0.0;
      if (best.Fitness == 0) best = {static_cast<int>(i), 0};
      continue;
    }
    const Chromosome<S>& chromosome = codes[i];
    /*
     * The tree level by level, in registers as far as they go: the first
     * level reads the genes' columns; every later level writes entry t from
     * entries 3t to 3t + 2, which no earlier entry of that level has
     * overwritten, since t < 3t for every t after the first.
     */
    Values level[S::GENES / LINK_ARITY];
    for (int t = 0; t < S::GENES / LINK_ARITY; ++t) {
      level[t] = IfThenElse(columnOfCode[chromosome[LINK_ARITY * t]],
                            columnOfCode[chromosome[LINK_ARITY * t + 1]],
                            columnOfCode[chromosome[LINK_ARITY * t + 2]]);
    }
    for (int n = S::GENES / LINK_ARITY; n > 1; n /= LINK_ARITY) {
      for (int t = 0; t < n / LINK_ARITY; ++t) {
        level[t] =
            IfThenElse(level[LINK_ARITY * t], level[LINK_ARITY * t + 1], level[LINK_ARITY * t + 2]);
      }
    }
    StoreRow(outputs[i], level[0]);
    const int score = ScoreOfRow<S, Lanes>(level[0], expected, scoring);
    fitness[i] = score;
    // Ties go to the later individual.
    if (score >= best.Fitness) best = {static_cast<int>(i), score};
  }
  return best;
}

typedef std::uint32_t Lanes2 __attribute__((vector_size(8)));
typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));
typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

// The rows in the widest vectors, of at most MOST_LANES lanes, that a row
// fills whole: a row of the 3-input problem is two lanes, of the 20-input
// one sixteen.
template <class S, int MOST_LANES>
BestIndividual EvaluateInRows(const Population<S>& codes, std::span<const std::uint8_t> valid,
                              const FitnessCases<S>& cases, BlockScoring scoring,
                              std::span<CaseBits<S>> outputs, std::span<double> fitness) {
  if constexpr (S::BLOCKS >= 8 && MOST_LANES >= 8) {
    return EvaluateRows<S, Lanes8>(codes, valid, cases, scoring, outputs, fitness);
  } else if constexpr (S::BLOCKS >= 4 && MOST_LANES >= 4) {
    return EvaluateRows<S, Lanes4>(codes, valid, cases, scoring, outputs, fitness);
  } else {
    return EvaluateRows<S, Lanes2>(codes, valid, cases, scoring, outputs, fitness);
  }
}

}  // namespace
}  // namespace mux11
