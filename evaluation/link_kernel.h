// The body shared by the evaluation kernels. Included only by the kernel
// files, each compiled for its own instruction set, so it stays internal to
// each of them.
#pragma once

#include <cstring>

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

template <class S, typename Lanes>
void EvaluateRows(const Population<S>& codes, std::span<const std::uint8_t> valid,
                  const FitnessCases<S>& cases, std::span<CaseBits<S>> outputs) {
  using Values = Row<S, Lanes>;
  // The row each code copies: a gene's value on every case is its terminal's.
  Values columnOfCode[S::TERMINALS + 1] = {};
  for (int t = 0; t < S::TERMINALS; ++t) columnOfCode[t + 1] = LoadRow<S, Lanes>(cases.Input[t]);

  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (valid[i] == 0) {
      outputs[i] = CaseBits<S>{};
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
  }
}

}  // namespace
}  // namespace mux11
