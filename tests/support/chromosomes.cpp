// Chromosomes and populations from symbol strings.
#include "support/chromosomes.h"

#include <stdexcept>

#include "support/model_draws.h"

namespace mux11::test {
namespace {

constexpr std::string_view SYMBOLS = "abc12345678";

}  // namespace

std::uint8_t CodeOf(char symbol) {
  const auto index = SYMBOLS.find(symbol);
  if (index == std::string_view::npos) {
    throw std::invalid_argument(std::string("not a terminal symbol: ") + symbol);
  }
  return static_cast<std::uint8_t>(index + 1);
}

Chromosome ChromosomeOf(std::string_view symbols) {
  if (symbols.size() != NUM_GENES) {
    throw std::invalid_argument("a chromosome has 27 genes: " + std::string(symbols));
  }
  Chromosome codes{};
  for (int j = 0; j < NUM_GENES; ++j) codes[j] = CodeOf(symbols[j]);
  return codes;
}

std::string SymbolString(const Chromosome& codes) {
  std::string symbols;
  for (std::uint8_t code : codes) {
    symbols += code >= 1 && code <= SYMBOLS.size() ? SYMBOLS[code - 1] : '?';
  }
  return symbols;
}

std::string SymbolString(const ChromosomeSymbols& symbols) {
  return std::string(symbols.begin(), symbols.end());
}

Population PopulationOf(std::string_view symbols) {
  const Chromosome chromosome = ChromosomeOf(symbols);
  Population population;
  population.fill(chromosome);
  return population;
}

Population ModelPopulation(std::uint32_t state) {
  ModelDraws draws(state);
  Population population;
  for (Chromosome& row : population) {
    for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(draws.Range(1, 11, 0));
  }
  return population;
}

}  // namespace mux11::test
