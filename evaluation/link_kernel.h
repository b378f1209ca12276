// The body shared by the evaluation kernels. Included only by the kernel
// files, each compiled for its own instruction set, so it stays internal to
// each of them.
#pragma once

#include <cstring>

#include "evaluation/evaluation.h"

namespace mux11 {
namespace {

// IF(x, y, z) on every case at once: y where x is 1, z elsewhere.
template <typename Lanes>
inline Lanes IfThenElse(Lanes x, Lanes y, Lanes z) {
  return (x & y) | (~x & z);
}

// A row of case bits is LANES_PER_ROW vectors of type Lanes.
template <typename Lanes>
struct Row {
  static constexpr int LANES_PER_ROW = sizeof(CaseBits) / sizeof(Lanes);
  Lanes Part[LANES_PER_ROW];
};

template <typename Lanes>
inline Row<Lanes> LoadRow(const CaseBits& bits) {
  Row<Lanes> row;
  std::memcpy(&row, &bits, sizeof row);
  return row;
}

template <typename Lanes>
inline void StoreRow(CaseBits& bits, const Row<Lanes>& row) {
  std::memcpy(&bits, &row, sizeof row);
}

template <typename Lanes>
void EvaluateRows(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                  const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                  std::array<CaseBits, POPULATION_SIZE>& outputs) {
  static_assert(sizeof(Row<Lanes>) == sizeof(CaseBits));
  constexpr int PARTS = Row<Lanes>::LANES_PER_ROW;
  // The row each code copies: a gene's value on every case is its terminal's.
  Row<Lanes> columnOfCode[NUM_TERMINALS + 1] = {};
  for (int t = 0; t < NUM_TERMINALS; ++t) columnOfCode[t + 1] = LoadRow<Lanes>(cases.Input[t]);

  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (!valid[i]) {
      outputs[i] = CaseBits{};
      continue;
    }
    GeneValues& genes = respostas[i];
    for (int j = 0; j < NUM_GENES; ++j) StoreRow(genes[j], columnOfCode[codes[i][j]]);
    /*
     * The tree in place, level by level: triple t of a level writes row t,
     * and every later triple of the same level reads rows 3t + 3 and above,
     * so no row is overwritten before it is read.
     */
    for (int n = NUM_GENES; n > 1; n /= LINK_ARITY) {
      for (int t = 0; t < n / LINK_ARITY; ++t) {
        const Row<Lanes> x = LoadRow<Lanes>(genes[LINK_ARITY * t]);
        const Row<Lanes> y = LoadRow<Lanes>(genes[LINK_ARITY * t + 1]);
        const Row<Lanes> z = LoadRow<Lanes>(genes[LINK_ARITY * t + 2]);
        Row<Lanes> result;
        for (int p = 0; p < PARTS; ++p) result.Part[p] = IfThenElse(x.Part[p], y.Part[p], z.Part[p]);
        StoreRow(genes[t], result);
      }
    }
    outputs[i] = genes[0];
  }
}

}  // namespace
}  // namespace mux11
