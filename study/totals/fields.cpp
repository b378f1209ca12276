// Numbers written and read back exactly.
#include "study/totals/fields.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "core/settings.h"

namespace mux11 {

void AppendNumber(std::string& text, std::int64_t value) {
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  text.append(digits, end);
}

std::string ExactDecimal(double value) {
  // Fixed notation of a double in [0, 1600] or a share no smaller than
  // 1 / the run count: a few dozen characters at most.
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

bool ParseWhole(std::string_view field, std::int64_t largest, std::int64_t& value) noexcept {
  // Only the one form written: no leading zero.
  if (field.size() > 1 && field[0] == '0') return false;
  const auto number = ParseWholeNumber(field, largest);
  if (number) value = *number;
  return number.has_value();
}

bool ParseDecimal(std::string_view field, double& value) noexcept {
  if (field.empty()) return false;
  const char* end = field.data() + field.size();
  const auto [stop, error] = std::from_chars(field.data(), end, value, std::chars_format::fixed);
  return error == std::errc{} && stop == end && std::isfinite(value) && value >= 0.0;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (;;) {
    const auto comma = line.find(',');
    fields.push_back(line.substr(0, comma));
    if (comma == std::string_view::npos) return fields;
    line.remove_prefix(comma + 1);
  }
}

}  // namespace mux11
