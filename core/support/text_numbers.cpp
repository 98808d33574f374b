// Locale-independent atof/atoi and "%.*f" for the text file readers and writers.
#include "core/support/text_numbers.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <system_error>

namespace core {
namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Where the digits start, after leading white space and one optional sign (as atof and atoi).
std::size_t skip_space_and_sign(std::string_view text, bool& negative) {
  std::size_t i = 0;
  while (i < text.size() && is_space(text[i])) ++i;
  negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  return i;
}

}  // namespace

double text_to_double(std::string_view text) {
  bool negative = false;
  const std::size_t i = skip_space_and_sign(text, negative);
  // from_chars takes no sign of its own after ours; a second sign is no number, as with atof.
  if (i >= text.size() || text[i] == '+' || text[i] == '-') return 0.0;
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(text.data() + i, text.data() + text.size(), value, std::chars_format::general);
  (void)ptr;
  if (ec != std::errc() || !std::isfinite(value)) return 0.0;
  return negative ? -value : value;
}

int text_to_int(std::string_view text) {
  bool negative = false;
  std::size_t i = skip_space_and_sign(text, negative);
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

std::string fixed_text(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  char buffer[400];
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buffer, ptr);
}

}  // namespace core
