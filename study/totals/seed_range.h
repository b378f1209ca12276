// Seeds: a range as --seeds gives it, and lists of ranges, the compact form
// of any set of seeds a study or a merge of studies is made of.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mux11 {

struct SeedRange {
  std::uint32_t First;
  std::uint32_t Last;  // included; not below First

  bool operator==(const SeedRange&) const = default;
};

[[nodiscard]] constexpr std::int64_t SeedCount(SeedRange seeds) noexcept {
  return std::int64_t{seeds.Last} - std::int64_t{seeds.First} + 1;
}

// "FIRST-LAST", or one seed alone, each seed as `mux11 --seed` reads it;
// empty when the text is no range or runs backwards.
[[nodiscard]] std::optional<SeedRange> ParseSeedRange(std::string_view text) noexcept;

// A list of ranges is kept ascending, and two ranges are never adjacent:
// then one set of seeds has exactly one list, and one text.

[[nodiscard]] std::int64_t SeedCount(std::span<const SeedRange> seeds) noexcept;

// Adds `seed`, which must be above every seed in `seeds`.
void AddSeed(std::vector<SeedRange>& seeds, std::uint32_t seed);

// "1000-1009", "1-3, 7, 9-10"; empty for no seed.
[[nodiscard]] std::string SeedListText(std::span<const SeedRange> seeds);

// The list SeedListText wrote, and only that text; empty when `text` is
// anything else (so a list of no seed cannot be read).
[[nodiscard]] std::optional<std::vector<SeedRange>> ParseSeedList(std::string_view text);

}  // namespace mux11
