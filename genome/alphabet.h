// The symbol alphabet: the terminals in code order (the address bits a, b,
// c, d, then the data inputs numbered from 1), the linking symbol, and how a
// chromosome prints.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace mux11 {

inline constexpr char LINKING_SYMBOL = 'I';
inline constexpr std::uint8_t NO_CODE = 0;
inline constexpr std::string_view ADDRESS_SYMBOLS = "abcd";

// The symbol of terminal code `code` (1 to addressBits + 2^addressBits):
// "a" to "d" for the address bits, then "1", "2", ... for the data inputs.
[[nodiscard]] std::string SymbolOfCode(std::uint8_t code, int addressBits);

// The code of `symbol` among the terminals, or NO_CODE.
[[nodiscard]] std::uint8_t CodeOfSymbol(std::string_view symbol, int addressBits) noexcept;

// True when some data input's number has two digits: symbols are then
// written apart, separated by blanks, so that "1 2" and "12" stay apart.
[[nodiscard]] constexpr bool SymbolsApart(int addressBits) noexcept {
  return (1 << addressBits) >= 10;
}

// The terminals in code order as the texts list them: "abc12345678", or
// "a b c d 1 2 ... 16" when symbols are written apart.
[[nodiscard]] std::string TerminalList(int addressBits);

// A chromosome's symbols in gene order, written as TerminalList writes them.
[[nodiscard]] std::string SymbolsOf(std::span<const std::uint8_t> codes, int addressBits);

}  // namespace mux11
