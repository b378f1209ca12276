// The body shared by the fill-and-link kernels. Included only by the kernel
// files, each compiled for its own instruction set, so it stays internal to
// each of them.
#pragma once

#include <cstring>

#include "evaluation/expression_evaluation.h"
#include "evaluation/link_kernels.h"

// Full unrolling keeps the tree's vectors in registers. Builds with
// AddressSanitizer drop the annotation with a warning, so it is left out
// there.
#define MUX11_PRAGMA(text) _Pragma(#text)
#if defined(__SANITIZE_ADDRESS__)
#define MUX11_UNROLL(count)
#else
#define MUX11_UNROLL(count) MUX11_PRAGMA(GCC unroll count)
#endif

namespace mux11 {
namespace {

// 16-bit lanes, 8, 16 or 32 of them: SSE2, AVX2 or AVX-512 registers.
typedef std::int16_t Lanes8 __attribute__((vector_size(16)));
typedef std::int16_t Lanes16 __attribute__((vector_size(32)));
typedef std::int16_t Lanes32 __attribute__((vector_size(64)));

template <typename Lanes>
[[gnu::always_inline]] inline void LinkIndividualRows(const std::int16_t (*columns)[NUM_CASES],
                                                      const std::uint8_t* geneColumn,
                                                      std::int16_t* __restrict rows,
                                                      std::int16_t* __restrict outputs) {
  constexpr int LANES = sizeof(Lanes) / sizeof(std::int16_t);
  static_assert(NUM_CASES % LANES == 0);
  constexpr int LEVEL_ONE = NUM_GENES / 3;
  const Lanes one = Lanes{} + 1;

  // Fill: every gene row is a copy of its terminal's column, written row
  // after row so the stores run through the block in address order.
  for (int j = 0; j < NUM_GENES; ++j) {
    const std::int16_t* column = columns[geneColumn[j]];
    std::int16_t* row = rows + j * NUM_CASES;
    for (int c = 0; c < NUM_CASES; c += LANES) {
      Lanes gene;
      std::memcpy(&gene, column + c, sizeof(Lanes));
      std::memcpy(row + c, &gene, sizeof(Lanes));
    }
  }
  // Link in place, a row of cases at a time: triple t of a level writes row
  // t, and the later triples of that level read from row 3t + 3 on.
  for (int c = 0; c < NUM_CASES; c += LANES) {
    Lanes level[LEVEL_ONE];
    MUX11_UNROLL(9)
    for (int t = 0; t < LEVEL_ONE; ++t) {
      Lanes x;
      Lanes y;
      Lanes z;
      std::memcpy(&x, rows + (3 * t) * NUM_CASES + c, sizeof(Lanes));
      std::memcpy(&y, rows + (3 * t + 1) * NUM_CASES + c, sizeof(Lanes));
      std::memcpy(&z, rows + (3 * t + 2) * NUM_CASES + c, sizeof(Lanes));
      // IF(x, y, z): y where x equals 1, z everywhere else.
      level[t] = (x == one) ? y : z;
      std::memcpy(rows + t * NUM_CASES + c, &level[t], sizeof(Lanes));
    }
    MUX11_UNROLL(3)
    for (int n = LEVEL_ONE; n > 1; n /= 3) {
      MUX11_UNROLL(3)
      for (int t = 0; t < n / 3; ++t) {
        level[t] = (level[3 * t] == one) ? level[3 * t + 1] : level[3 * t + 2];
        std::memcpy(rows + t * NUM_CASES + c, &level[t], sizeof(Lanes));
      }
    }
    std::memcpy(outputs + c, &level[0], sizeof(Lanes));
  }
}

template <typename Lanes>
[[gnu::always_inline]] inline void LinkPopulationRows(const LinkJob& job) {
  for (int k = 0; k < POPULATION_SIZE; ++k) {
    const int i = job.Descending ? POPULATION_SIZE - 1 - k : k;
    if (job.ValidityFlags[i] != VALID_INDIVIDUAL) continue;
    LinkIndividualRows<Lanes>(job.Columns, job.GeneColumns[i],
                              job.Respostas + i * NUM_GENES * NUM_CASES, job.Outputs[i]);
  }
}

}  // namespace
}  // namespace mux11
