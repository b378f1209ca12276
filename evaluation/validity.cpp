// Terminal coverage by an 11-bit mask per chromosome.
#include "evaluation/validity.h"

namespace mux11 {

std::uint16_t TerminalsPresent(const Chromosome& codes) noexcept {
  std::uint32_t present = 0;
  for (const std::uint8_t code : codes) present |= 1u << code;
  // Code c sets bit c; terminal t has code t + 1.
  return static_cast<std::uint16_t>((present >> 1) & ALL_TERMINALS);
}

int CheckTerminalCoverage(const Population& codes,
                          std::span<std::uint16_t, POPULATION_SIZE> terminalMasks,
                          std::array<bool, POPULATION_SIZE>& valid) noexcept {
  int validCount = 0;
  for (int i = 0; i < POPULATION_SIZE; ++i) {
    terminalMasks[i] = TerminalsPresent(codes[i]);
    valid[i] = terminalMasks[i] == ALL_TERMINALS;
    validCount += valid[i] ? 1 : 0;
  }
  return validCount;
}

}  // namespace mux11
