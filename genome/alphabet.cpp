// Mappings between codes and symbols.
#include "genome/alphabet.h"

namespace mux11 {

std::string SymbolOfCode(std::uint8_t code, int addressBits) {
  if (code == NO_CODE) return "?";
  if (code <= addressBits) return std::string(1, ADDRESS_SYMBOLS[code - 1]);
  return std::to_string(code - addressBits);
}

std::uint8_t CodeOfSymbol(std::string_view symbol, int addressBits) noexcept {
  const int terminals = addressBits + (1 << addressBits);
  for (int code = 1; code <= terminals; ++code) {
    const auto candidate = static_cast<std::uint8_t>(code);
    if (SymbolOfCode(candidate, addressBits) == symbol) return candidate;
  }
  return NO_CODE;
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
