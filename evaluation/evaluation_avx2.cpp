// The evaluation kernel built with AVX2: a row of case bits is one register.
#include <cstdint>

#include "evaluation/link_kernel.h"

namespace mux11 {

typedef std::uint32_t Lanes8 __attribute__((vector_size(32)));

void EvaluateAvx2(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                  const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                  std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept {
  EvaluateRows<Lanes8>(codes, valid, cases, respostas, outputs);
}

}  // namespace mux11
