// The symbol alphabet: the 11 terminals in code order, the linking symbol,
// and the mappings between symbols and codes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "core/constants.h"
#include "core/records.h"

namespace mux11 {

// A chromosome as its NUM_GENES symbols, with no terminator.
using ChromosomeSymbols = std::array<char, NUM_GENES>;

// The code of a symbol is its index plus 1; code 0 names no symbol.
inline constexpr std::string_view TERMINAL_SYMBOLS = "abc12345678";
static_assert(TERMINAL_SYMBOLS.size() == NUM_TERMINALS);
inline constexpr char LINKING_SYMBOL = 'I';
inline constexpr std::uint8_t NO_CODE = 0;

[[nodiscard]] constexpr char SymbolOfCode(std::uint8_t code) noexcept {
  return TERMINAL_SYMBOLS[code - 1];
}

// The code of the first terminal equal to `symbol`, or NO_CODE.
[[nodiscard]] constexpr std::uint8_t CodeOfSymbol(char symbol) noexcept {
  const auto index = TERMINAL_SYMBOLS.find(symbol);
  return index == std::string_view::npos ? NO_CODE : static_cast<std::uint8_t>(index + 1);
}

// The symbols of a chromosome.
[[nodiscard]] ChromosomeSymbols SymbolsOf(const Chromosome& codes) noexcept;

}  // namespace mux11
