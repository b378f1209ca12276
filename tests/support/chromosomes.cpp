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
  // Codes start at 1, not 0: '3' stands at index 5 of SYMBOLS, so its code is 6, while 'a' gets 1
  // and '8' gets 11.
  return static_cast<std::uint8_t>(index + 1);
}

Chromosome<DefaultShape> ChromosomeOf(std::string_view symbols) {
  if (symbols.size() != NUM_GENES) {
    throw std::invalid_argument("a chromosome has 27 genes: " + std::string(symbols));
  }
  Chromosome<DefaultShape> codes{};
  for (int j = 0; j < NUM_GENES; ++j) codes[j] = CodeOf(symbols[j]);
  return codes;
}

std::string SymbolString(const Chromosome<DefaultShape>& codes) {
  std::string symbols;
  for (std::uint8_t code : codes) {
    // This is the inverse of CodeOf: code 6 reads SYMBOLS[5], which is '3'. A 0 or anything above
    // 11 has no symbol and shows as '?', so the string keeps its 27 places.
    symbols += code >= 1 && code <= SYMBOLS.size() ? SYMBOLS[code - 1] : '?';
  }
  return symbols;
}

Population<DefaultShape> PopulationOf(std::string_view symbols) {
  const Chromosome<DefaultShape> chromosome = ChromosomeOf(symbols);
  // ChromosomeOf throws before the population is made if the length or a symbol is wrong. Every
  // one of the 250 individuals is the same chromosome.
  return Population<DefaultShape>(POPULATION_SIZE, chromosome);
}

Population<DefaultShape> ModelPopulation(std::uint32_t state) {
  ModelDraws draws(state);
  Population<DefaultShape> population(POPULATION_SIZE);
  for (Chromosome<DefaultShape>& row : population) {
    // Draws go row by row and gene by gene, one value of 1..11 each, 250 times 27 = 6750 draws.
    // This order decides which value lands in which gene. The fallback of 0 changes nothing.
    for (std::uint8_t& code : row) code = static_cast<std::uint8_t>(draws.Range(1, 11, 0));
  }
  return population;
}

}  // namespace mux11::test
