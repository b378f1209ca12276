// Terminal coverage by an 11-bit mask per chromosome.
#include "evaluation/validity.h"

namespace mux11 {

std::uint16_t TerminalsPresent(const Chromosome& codes) noexcept {
  // Code c sets bit c - 1: terminal t has code t + 1. Three accumulators
  // keep the chain of ORs short.
  std::uint32_t present[LINK_ARITY] = {};
  for (int j = 0; j < NUM_GENES; j += LINK_ARITY) {
    for (int k = 0; k < LINK_ARITY; ++k) present[k] |= 1u << codes[j + k];
  }
  return static_cast<std::uint16_t>(((present[0] | present[1] | present[2]) >> 1) & ALL_TERMINALS);
}

void TerminalMasksPortable(const Population& codes,
                           std::span<std::uint16_t, POPULATION_SIZE> terminalMasks) noexcept {
  for (int i = 0; i < POPULATION_SIZE; ++i) terminalMasks[i] = TerminalsPresent(codes[i]);
}

int CheckTerminalCoverage(const Population& codes,
                          std::span<std::uint16_t, POPULATION_SIZE> terminalMasks,
                          std::array<bool, POPULATION_SIZE>& valid,
                          TerminalMaskKernel masks) noexcept {
  masks(codes, terminalMasks);
  int validCount = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    valid[i] = terminalMasks[i] == ALL_TERMINALS;
    validCount += valid[i] ? 1 : 0;
  }
  return validCount;
}

}  // namespace mux11
