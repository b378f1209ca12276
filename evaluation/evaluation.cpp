// The linking tree on one individual.
#include "evaluation/evaluation.h"

namespace mux11 {

void LinkGenes(GeneValues& genes) noexcept {
  // Triple t writes row t; later triples of the level read from 3t + 3 on.
  for (int n = NUM_GENES; n > 1; n /= LINK_ARITY) {
    for (int t = 0; t < n / LINK_ARITY; ++t) {
      for (int k = 0; k < NUM_BLOCKS; ++k) {
        const std::uint32_t x = genes[LINK_ARITY * t].Block[k];
        const std::uint32_t y = genes[LINK_ARITY * t + 1].Block[k];
        const std::uint32_t z = genes[LINK_ARITY * t + 2].Block[k];
        genes[t].Block[k] = (x & y) | (~x & z);
      }
    }
  }
}

}  // namespace mux11
