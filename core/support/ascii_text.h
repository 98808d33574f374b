// ASCII-only letter case for the keys and names of the shop's text files (bytes above 127 untouched).
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace core {

constexpr char upper_ascii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upper_ascii(c);
  return out;
}

// True when text begins with prefix, ASCII letters compared without regard to case.
inline bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (upper_ascii(text[i]) != upper_ascii(prefix[i])) return false;
  return true;
}

}  // namespace core
