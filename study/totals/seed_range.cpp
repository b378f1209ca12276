// Seed ranges read from the command line, and lists of ranges kept in their
// one ascending, never adjacent form.
#include "study/totals/seed_range.h"

#include "command_line/command_line.h"
#include "study/totals/fields.h"

namespace mux11 {

std::optional<SeedRange> ParseSeedRange(std::string_view text) noexcept {
  const auto dash = text.find('-');
  const auto first = ParseSeed(text.substr(0, dash));
  // Without a dash both ends are the same seed; "5-3" is refused because it runs backwards.
  const auto last = dash == std::string_view::npos ? first : ParseSeed(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return SeedRange{*first, *last};
}

std::int64_t SeedCount(std::span<const SeedRange> seeds) noexcept {
  std::int64_t count = 0;
  // Summed in 64 bits: the single range 0 to UINT32_MAX alone counts 2^32 seeds.
  for (const SeedRange& range : seeds) count += SeedCount(range);
  return count;
}

void AddSeed(std::vector<SeedRange>& seeds, std::uint32_t seed) {
  // Widened so that Last + 1 cannot wrap at UINT32_MAX. A seed right after the last range extends
  // it: [1-3] plus 4 gives [1-4], while plus 6 gives [1-4], [6].
  if (!seeds.empty() && std::int64_t{seeds.back().Last} + 1 == seed) {
    seeds.back().Last = seed;
  } else {
    seeds.push_back({seed, seed});
  }
}

std::string SeedListText(std::span<const SeedRange> seeds) {
  std::string text;
  for (const SeedRange& range : seeds) {
    if (!text.empty()) text += ", ";
    AppendNumber(text, range.First);
    if (range.Last != range.First) {
      text += '-';
      AppendNumber(text, range.Last);
    }
  }
  return text;
}

std::optional<std::vector<SeedRange>> ParseSeedList(std::string_view text) {
  std::vector<SeedRange> seeds;
  while (!text.empty()) {
    // Only ", " separates ranges, as SeedListText writes them.
    const auto comma = text.find(", ");
    const std::string_view piece = text.substr(0, comma);
    text = comma == std::string_view::npos ? std::string_view{} : text.substr(comma + 2);
    // Each seed written as this program writes numbers; a range of one seed
    // is written as the seed alone.
    const auto dash = piece.find('-');
    std::int64_t first = 0;
    std::int64_t last = 0;
    if (!ParseWhole(piece.substr(0, dash), UINT32_MAX, first)) return std::nullopt;
    last = first;
    if (dash != std::string_view::npos &&
        (!ParseWhole(piece.substr(dash + 1), UINT32_MAX, last) || last <= first)) {
      return std::nullopt;
    }
    // Ranges must ascend with a gap of at least one seed: "1-3, 4" is refused because it is
    // written "1-4", and any overlap is refused as well.
    if (!seeds.empty() && first <= std::int64_t{seeds.back().Last} + 1) return std::nullopt;
    seeds.push_back({static_cast<std::uint32_t>(first), static_cast<std::uint32_t>(last)});
    // A trailing ", " with nothing after it is refused.
    if (comma != std::string_view::npos && text.empty()) return std::nullopt;
  }
  // Empty text yields no range, and so no list.
  if (seeds.empty()) return std::nullopt;
  return seeds;
}

}  // namespace mux11
