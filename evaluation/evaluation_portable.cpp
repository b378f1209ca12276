// The evaluation kernel for any x86-64 processor: 128-bit vectors.
#include <cstdint>

#include "evaluation/kernels.h"
#include "evaluation/link_kernel.h"

namespace mux11 {

typedef std::uint32_t Lanes4 __attribute__((vector_size(16)));

void EvaluatePortable(const Population& codes, const std::array<bool, POPULATION_SIZE>& valid,
                      const FitnessCases& cases, std::span<GeneValues, POPULATION_SIZE> respostas,
                      std::array<CaseBits, POPULATION_SIZE>& outputs) noexcept {
  EvaluateRows<Lanes4>(codes, valid, cases, respostas, outputs);
}

}  // namespace mux11
