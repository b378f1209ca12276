// Numbers and fields as the study's files hold them: written so that reading
// them back gives the same value, and read only in the one form written.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mux11 {

// Appends `value` in decimal digits.
void AppendNumber(std::string& text, std::int64_t value);

// The shortest decimal, without exponent, that reads back as `value`.
[[nodiscard]] std::string ExactDecimal(double value);

// Whole numbers as this program writes them: decimal digits only, no sign,
// no leading zero, within [0, largest]. False for anything else.
[[nodiscard]] bool ParseWhole(std::string_view field, std::int64_t largest,
                              std::int64_t& value) noexcept;

// A finite, non-negative decimal in fixed notation.
[[nodiscard]] bool ParseDecimal(std::string_view field, double& value) noexcept;

// The comma-separated fields of one line.
[[nodiscard]] std::vector<std::string_view> SplitFields(std::string_view line);

}  // namespace mux11
