// CP950 (Big5) <-> UTF-8. The data model keeps file texts as CP950 bytes; they become Unicode only
// where shown or typed. Bytes that are not valid CP950 map to private code points U+10FE00+byte
// and back, so any byte string survives a round trip.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

std::string cp950_to_utf8(std::string_view cp950);
std::string utf8_to_cp950(std::string_view utf8);
// Appends the code point as UTF-8 (no check that it is a valid scalar value).
void append_utf8(std::string& out, char32_t cp);

// Bytes of the character starting at i: 2 for a lead byte (0x81..0xFE) followed by a valid trail
// byte, else 1.
std::size_t cp950_char_len(std::string_view text, std::size_t i);

// The lead-byte rule of typed text and host paths: a byte from 0xA1 up opens a two-byte character
// whatever follows it, so the byte after it is never taken for a separator or a character of its
// own (unlike cp950_char_len, which checks the trail byte).
constexpr bool is_lead_byte(char c) { return static_cast<unsigned char>(c) >= 0xA1; }
// Bytes of the character starting at i under that rule: 2 after a lead byte, 1 when the text ends
// there or for any other byte.
constexpr std::size_t lead_byte_char_len(std::string_view text, std::size_t i) {
  return is_lead_byte(text[i]) && i + 1 < text.size() ? 2 : 1;
}

// Whether the bytes are well-formed UTF-8 (a host path or name), rather than CP950.
bool is_valid_utf8(std::string_view text);

// A name or path the suite keeps as bytes, shown: one that is valid UTF-8 (a host path, picked or
// typed) as it stands, any other as CP950, the rule by which map_path reads its separators.
std::string path_to_utf8(std::string_view path);

// The longest prefix of at most max_bytes bytes that does not split a two-byte character.
std::string_view cp950_cut(std::string_view text, std::size_t max_bytes);

}  // namespace plat
