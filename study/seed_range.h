// A range of seeds, as --seeds gives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mux11 {

struct SeedRange {
  std::uint32_t First;
  std::uint32_t Last;  // included; not below First
};

[[nodiscard]] constexpr std::int64_t SeedCount(SeedRange seeds) noexcept {
  return std::int64_t{seeds.Last} - std::int64_t{seeds.First} + 1;
}

// "FIRST-LAST", or one seed alone, each seed as `mux11 --seed` reads it;
// empty when the text is no range or runs backwards.
[[nodiscard]] std::optional<SeedRange> ParseSeedRange(std::string_view text) noexcept;

}  // namespace mux11
