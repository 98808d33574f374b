// ASCII-only letter case for the keys and names of the shop's text files (bytes above 127 untouched),
// and the comparison of CP950 names that ignores it.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/text_codec.h"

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

constexpr char lower_ascii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The CP950 text with its one-byte ASCII letters in lower case; the two bytes of a Big5 character
// stay as they are, also a trail byte that looks like a letter.
inline std::string lower_ascii_cp950(std::string_view text) {
  std::string out(text);
  for (std::size_t i = 0; i < out.size();) {
    const std::size_t n = plat::cp950_char_len(out, i);
    if (n == 1) out[i] = lower_ascii(out[i]);
    i += n;
  }
  return out;
}

// Three-way comparison of two CP950 texts ignoring the case of their letters (byte order of the
// texts lowered as above), so two different Chinese names never compare equal.
inline int compare_nocase_cp950(std::string_view a, std::string_view b) {
  const int c = lower_ascii_cp950(a).compare(lower_ascii_cp950(b));
  return c < 0 ? -1 : c > 0 ? 1 : 0;
}

}  // namespace core
