// Seed ranges read from the command line.
#include "study/seed_range.h"

#include "driver/command_line.h"

namespace mux11 {

std::optional<SeedRange> ParseSeedRange(std::string_view text) noexcept {
  const auto dash = text.find('-');
  const auto first = ParseSeed(text.substr(0, dash));
  const auto last = dash == std::string_view::npos ? first : ParseSeed(text.substr(dash + 1));
  if (!first || !last || *last < *first) return std::nullopt;
  return SeedRange{*first, *last};
}

}  // namespace mux11
