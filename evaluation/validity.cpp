// Terminal coverage by a mask of one bit per terminal.
#include "evaluation/validity.h"

namespace mux11 {

// Builds each chromosome's terminal mask by setting one bit per gene code, then marks as valid the
// individuals whose mask holds every terminal. CheckTerminalCoverage fills the masks through
// whichever kernel it is given, portable or vector, before it reads them, so the presence table
// needs one entry per individual.
template <class S>
std::uint32_t TerminalsPresent(const Chromosome<S>& codes) noexcept {
  // Code c sets bit c - 1: terminal t has code t + 1. Three accumulators
  // keep the chain of ORs short.
  std::uint32_t present[LINK_ARITY] = {};
  for (int j = 0; j < S::GENES; j += LINK_ARITY) {
    // The loop reads the genes in steps of three. Code 0, no terminal, sets bit 0, which the final
    // shift drops; code 3 sets bit 3, which becomes bit 2, terminal 2.
    for (int k = 0; k < LINK_ARITY; ++k) present[k] |= 1u << codes[j + k];
  }
  return ((present[0] | present[1] | present[2]) >> 1) & ALL_TERMINALS<S>;
}

template <class S>
void TerminalMasksPortable(const Population<S>& codes,
                           std::span<std::uint32_t> terminalMasks) noexcept {
  for (std::size_t i = 0; i < codes.size(); ++i) terminalMasks[i] = TerminalsPresent<S>(codes[i]);
}

template <class S>
int CheckTerminalCoverage(const Population<S>& codes, std::span<std::uint32_t> terminalMasks,
                          std::span<std::uint8_t> valid, TerminalMaskKernel<S> masks) noexcept {
  masks(codes, terminalMasks);
  int validCount = 0;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    // Only an exact match counts: a chromosome missing even one terminal gets 0 and adds nothing
    // to the count.
    valid[i] = terminalMasks[i] == ALL_TERMINALS<S> ? 1 : 0;
    validCount += valid[i];
  }
  return validCount;
}

#define MUX11_INSTANTIATE(K, L)                                                                  \
  template std::uint32_t TerminalsPresent<Shape<K, L>>(const Chromosome<Shape<K, L>>&) noexcept; \
  template void TerminalMasksPortable<Shape<K, L>>(const Population<Shape<K, L>>&,               \
                                                   std::span<std::uint32_t>) noexcept;           \
  template int CheckTerminalCoverage<Shape<K, L>>(                                               \
      const Population<Shape<K, L>>&, std::span<std::uint32_t>, std::span<std::uint8_t>,         \
      TerminalMaskKernel<Shape<K, L>>) noexcept;
MUX11_FOR_EACH_SHAPE(MUX11_INSTANTIATE)
#undef MUX11_INSTANTIATE

}  // namespace mux11
