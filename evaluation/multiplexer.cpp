// The linking tree on every one of the 2048 input patterns.
#include "evaluation/multiplexer.h"

#include "evaluation/evaluation.h"

namespace mux11 {

bool ComputesMultiplexer(const Chromosome& codes) noexcept {
  for (int pattern = 0; pattern < NUM_MULTIPLEXER_INPUTS; ++pattern) {
    // Bit NUM_TERMINALS - 1 - t of the pattern is terminal t's value, so a
    // is the most significant bit and data input 8 the least.
    const auto input = [pattern](int terminal) {
      return (pattern >> (NUM_TERMINALS - 1 - terminal)) & 1;
    };
    GeneValues genes{};
    for (int j = 0; j < NUM_GENES; ++j) {
      genes[j].Block[0] = static_cast<std::uint32_t>(input(codes[j] - 1));
    }
    LinkGenes(genes);
    const int address = (input(0) << 2) | (input(1) << 1) | input(2);
    if (static_cast<int>(genes[0].Block[0] & 1u) != input(NUM_ADDRESS_BITS + address)) {
      return false;
    }
  }
  return true;
}

}  // namespace mux11
