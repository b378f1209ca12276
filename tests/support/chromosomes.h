// Chromosomes written as their 27 symbols, and populations built from them,
// so a test can say "aaaaaaaaabbbc87c65bbbc43c21" instead of 27 codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/records.h"
#include "genome/alphabet.h"
#include "support/default_experiment.h"

namespace mux11::test {

// The multiplexer itself: genes 0..8 test the address bit a, genes 9..17 and
// 18..26 decode b and c down to data inputs 8..5 and 4..1.
inline constexpr std::string_view PERFECT_MULTIPLEXER = "aaaaaaaaabbbc87c65bbbc43c21";
// Every terminal at least once, in no particular order and with repetitions.
inline constexpr std::string_view HOLDS_EVERY_TERMINAL = "8a7b6c54321a8a7b6c54321bbbb";

// The code of a terminal symbol: its index in "abc12345678" plus 1. Throws
// std::invalid_argument for any other character.
[[nodiscard]] std::uint8_t CodeOf(char symbol);

// The codes of 27 symbols; throws std::invalid_argument for another length
// or a character that is no terminal.
[[nodiscard]] Chromosome<DefaultShape> ChromosomeOf(std::string_view symbols);

// The 27 symbols of a chromosome; a code outside 1..11 shows as '?'.
[[nodiscard]] std::string SymbolString(const Chromosome<DefaultShape>& codes);

// Every individual the same chromosome.
[[nodiscard]] Population<DefaultShape> PopulationOf(std::string_view symbols);

// A population drawn by the plain model of the generator from `state`:
// the same 6750 draws of 1..11 that a new population takes.
[[nodiscard]] Population<DefaultShape> ModelPopulation(std::uint32_t state);

}  // namespace mux11::test
