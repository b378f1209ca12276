// The linking tree on every input pattern, 64 patterns at a time: 2048 for
// 11 inputs, 2^20 for 20.
#include "evaluation/multiplexer.h"

#include <array>

#include "core/shape.h"

namespace mux11 {
namespace {

// Bit j of word w stands for pattern 64w + j. A pattern's bit
// terminals - 1 - t is terminal t's value, so the first address bit is the
// most significant. Within a word the lowest six bits of the pattern run
// through every combination; the others are fixed by w.
constexpr int PATTERNS_PER_WORD = 64;
constexpr int WORD_BITS = 6;
constexpr std::array<std::uint64_t, WORD_BITS> PATTERN_BIT_WORDS = {
    0xAAAAAAAAAAAAAAAAull, 0xCCCCCCCCCCCCCCCCull, 0xF0F0F0F0F0F0F0F0ull,
    0xFF00FF00FF00FF00ull, 0xFFFF0000FFFF0000ull, 0xFFFFFFFF00000000ull};

std::uint64_t ValuesOfPatternBit(int bit, std::uint64_t word) noexcept {
  if (bit < WORD_BITS) return PATTERN_BIT_WORDS[bit];
  return ((word >> (bit - WORD_BITS)) & 1u) != 0 ? ~0ull : 0ull;
}

}  // namespace

bool ComputesMultiplexer(std::span<const std::uint8_t> codes, int addressBits) noexcept {
  const int blocks = 1 << addressBits;
  const int terminals = addressBits + blocks;
  const std::uint64_t patterns = std::uint64_t{1} << terminals;
  const std::uint64_t words = patterns < PATTERNS_PER_WORD ? 1 : patterns / PATTERNS_PER_WORD;
  const std::uint64_t usedBits =
      patterns < PATTERNS_PER_WORD ? (std::uint64_t{1} << patterns) - 1 : ~0ull;
  std::array<std::uint64_t, PowerOf3(MAX_LEVELS)> values{};
  std::array<std::uint64_t, MAX_ADDRESS_BITS + (1 << MAX_ADDRESS_BITS)> terminal{};
  for (std::uint64_t w = 0; w < words; ++w) {
    for (int t = 0; t < terminals; ++t) terminal[t] = ValuesOfPatternBit(terminals - 1 - t, w);
    // The multiplexer's answer: the data input the address selects.
    std::uint64_t expected = 0;
    for (int address = 0; address < blocks; ++address) {
      std::uint64_t selected = ~0ull;
      for (int a = 0; a < addressBits; ++a) {
        const bool set = ((address >> (addressBits - 1 - a)) & 1) != 0;
        selected &= set ? terminal[a] : ~terminal[a];
      }
      expected |= selected & terminal[addressBits + address];
    }
    // The tree, level by level in place, as the evaluation joins it.
    const std::size_t genes = codes.size();
    for (std::size_t j = 0; j < genes; ++j) {
      const int code = codes[j];
      values[j] = code >= 1 && code <= terminals ? terminal[code - 1] : 0;
    }
    for (std::size_t n = genes; n > 1; n /= LINK_ARITY) {
      for (std::size_t t = 0; t < n / LINK_ARITY; ++t) {
        const std::uint64_t x = values[LINK_ARITY * t];
        values[t] = (x & values[LINK_ARITY * t + 1]) | (~x & values[LINK_ARITY * t + 2]);
      }
    }
    if (((values[0] ^ expected) & usedBits) != 0) return false;
  }
  return true;
}

}  // namespace mux11
