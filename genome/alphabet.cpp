// Mappings between codes and symbols.
#include "genome/alphabet.h"

namespace mux11 {

std::string SymbolOfCode(std::uint8_t code, int addressBits) {
  if (code == NO_CODE) return "?";
  if (code <= addressBits) return std::string(1, ADDRESS_SYMBOLS[code - 1]);
  return std::to_string(code - addressBits);
}

std::uint8_t CodeOfSymbol(std::string_view symbol, int addressBits) noexcept {
  // Read, not looked up: a study checks every gene of every row this way.
  if (symbol.size() == 1) {
    const auto address = ADDRESS_SYMBOLS.find(symbol[0]);
    if (address != std::string_view::npos && static_cast<int>(address) < addressBits) {
      return static_cast<std::uint8_t>(address + 1);
    }
  }
  // A data input: its number in decimal, no leading zero.
  if (symbol.empty() || symbol.size() > 2 || symbol[0] == '0') return NO_CODE;
  int number = 0;
  for (const char digit : symbol) {
    if (digit < '0' || digit > '9') return NO_CODE;
    number = number * 10 + (digit - '0');
  }
  if (number > (1 << addressBits)) return NO_CODE;
  return static_cast<std::uint8_t>(addressBits + number);
}

std::string TerminalList(int addressBits) {
  const int terminals = addressBits + (1 << addressBits);
  std::string list;
  for (int code = 1; code <= terminals; ++code) {
    if (code > 1 && SymbolsApart(addressBits)) list += ' ';
    list += SymbolOfCode(static_cast<std::uint8_t>(code), addressBits);
  }
  return list;
}

std::string SymbolsOf(std::span<const std::uint8_t> codes, int addressBits) {
  std::string symbols;
  for (std::size_t j = 0; j < codes.size(); ++j) {
    if (j > 0 && SymbolsApart(addressBits)) symbols += ' ';
    symbols += SymbolOfCode(codes[j], addressBits);
  }
  return symbols;
}

}  // namespace mux11
