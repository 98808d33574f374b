// Strict number reading and range checks of dialog fields.
#include "platform/field_rules.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace plat {
namespace {

std::string_view trim_blanks(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

std::string format_number(double v) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

std::optional<int> parse_int_text(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty() || text.size() > 32) return std::nullopt;
  std::size_t i = 0;
  if (text[0] == '+' || text[0] == '-') ++i;
  if (i == text.size()) return std::nullopt;
  for (std::size_t k = i; k < text.size(); ++k)
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
  const std::string copy(text);
  errno = 0;
  const long long v = std::strtoll(copy.c_str(), nullptr, 10);
  if (errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<double> parse_double_text(std::string_view text) {
  text = trim_blanks(text);
  if (text.empty() || text.size() > 64) return std::nullopt;
  // Plain decimal notation only: no hexadecimal, "inf" or "nan" that strtod would take.
  for (char c : text)
    if (!((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E')) return std::nullopt;
  const std::string copy(text);
  char* end = nullptr;
  const double v = std::strtod(copy.c_str(), &end);
  if (end != copy.c_str() + copy.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string int_range_message(int lo, int hi) {
  return "請輸入介於 " + std::to_string(lo) + " 和 " + std::to_string(hi) + " 之間的整數。";
}

std::string double_range_message(double lo, double hi) {
  return "請輸入介於 " + format_number(lo) + " 和 " + format_number(hi) + " 之間的數字。";
}

std::string not_a_number_message() { return "請輸入一個數字。"; }

std::optional<FieldError> read_int_field(int control_id, std::string_view text, int lo, int hi, int& out) {
  const std::optional<int> v = parse_int_text(text);
  if (!v || *v < lo || *v > hi) return FieldError{control_id, int_range_message(lo, hi)};
  out = *v;
  return std::nullopt;
}

std::optional<FieldError> read_double_field(int control_id, std::string_view text, double lo, double hi,
                                            double& out) {
  const std::optional<double> v = parse_double_text(text);
  if (!v) return FieldError{control_id, not_a_number_message()};
  if (*v < lo || *v > hi) return FieldError{control_id, double_range_message(lo, hi)};
  out = *v;
  return std::nullopt;
}

}  // namespace plat
