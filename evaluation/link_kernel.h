// The body shared by the evaluation kernels. Included only by the kernel
// files, each compiled for its own instruction set, so it stays internal to
// each of them.
#pragma once

#include <cstring>

#include "evaluation/evaluation.h"

namespace mux11 {
namespace {

// A row of case bits as PARTS vectors of type Lanes.
template <typename Lanes>
struct Row {
  static constexpr int PARTS = sizeof(CaseBits) / sizeof(Lanes);
  Lanes Part[PARTS];
};

// Vector by vector, so that each part moves as one register.
template <typename Lanes>
inline Row<Lanes> LoadRow(const CaseBits& bits) {
  Row<Lanes> row;
  const auto* source = reinterpret_cast<const char*>(&bits);
  for (int p = 0; p < Row<Lanes>::PARTS; ++p) {
    std::memcpy(&row.Part[p], source + p * sizeof(Lanes), sizeof(Lanes));
  }
  return row;
}

template <typename Lanes>
inline void StoreRow(CaseBits& bits, const Row<Lanes>& row) {
  auto* target = reinterpret_cast<char*>(&bits);
  for (int p = 0; p < Row<Lanes>::PARTS; ++p) {
    std::memcpy(target + p * sizeof(Lanes), &row.Part[p], sizeof(Lanes));
  }
}

// IF(x, y, z) on every case at once: y where x is 1, z elsewhere.
template <typename Lanes>
inline Row<Lanes> IfThenElse(const Row<Lanes>& x, const Row<Lanes>& y, const Row<Lanes>& z) {
  Row<Lanes> result;
  for (int p = 0; p < Row<Lanes>::PARTS; ++p) {
    result.Part[p] = (x.Part[p] & y.Part[p]) | (~x.Part[p] & z.Part[p]);
  }
  return result;
}

template <typename Lanes>
void EvaluateRows(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                  const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                  std::array<CaseBits, POPULATION_SIZE>& outputs) {
  static_assert(sizeof(Row<Lanes>) == sizeof(CaseBits));
  static_assert(NUM_LINK_LEVELS == 3);
  // The row each code copies: a gene's value on every case is its terminal's.
  Row<Lanes> columnOfCode[NUM_TERMINALS + 1] = {};
  for (int t = 0; t < NUM_TERMINALS; ++t) columnOfCode[t + 1] = LoadRow<Lanes>(cases.Input[t]);

  for (int i = 0; i < POPULATION_SIZE; ++i) {
    if (!valid[i]) {
      outputs[i] = CaseBits{};
      continue;
    }
    const Chromosome& chromosome = codes[i];
    GeneValues& rows = respostas[i];
    for (int j = 0; j < NUM_GENES; ++j) StoreRow(rows[j], columnOfCode[chromosome[j]]);
    /*
     * The tree in place, level by level: triple t of a level writes row t
     * once the level's triples have all been read, so no row is overwritten
     * before it is read. The operands come from the registers the rows were
     * written from, which hold exactly what the rows hold.
     */
    Row<Lanes> level1[NUM_GENES / LINK_ARITY];
    for (int t = 0; t < NUM_GENES / LINK_ARITY; ++t) {
      level1[t] = IfThenElse(columnOfCode[chromosome[LINK_ARITY * t]],
                             columnOfCode[chromosome[LINK_ARITY * t + 1]],
                             columnOfCode[chromosome[LINK_ARITY * t + 2]]);
    }
    for (int t = 0; t < NUM_GENES / LINK_ARITY; ++t) StoreRow(rows[t], level1[t]);
    Row<Lanes> level2[LINK_ARITY];
    for (int t = 0; t < LINK_ARITY; ++t) {
      level2[t] = IfThenElse(level1[LINK_ARITY * t], level1[LINK_ARITY * t + 1],
                             level1[LINK_ARITY * t + 2]);
    }
    for (int t = 0; t < LINK_ARITY; ++t) StoreRow(rows[t], level2[t]);
    const Row<Lanes> output = IfThenElse(level2[0], level2[1], level2[2]);
    StoreRow(rows[0], output);
    StoreRow(outputs[i], output);
  }
}

}  // namespace
}  // namespace mux11
