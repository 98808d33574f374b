// CP950 <-> UTF-8 through tables built once from glibc's iconv, with escapes for invalid bytes.
#include "platform/text_codec.h"

#include <iconv.h>

#include <array>
#include <unordered_map>
#include <vector>

namespace plat {
namespace {

constexpr char32_t kEscapeBase = 0x10FE00;  // U+10FE00 + byte stands for a byte that is no character

bool is_lead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0xA1 && c <= 0xFE); }

// One conversion through an open iconv descriptor; false unless all input became output.
bool convert(iconv_t cd, const char* in, std::size_t in_len, char* out, std::size_t out_cap, std::size_t& out_len) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* in_ptr = const_cast<char*>(in);
  char* out_ptr = out;
  std::size_t in_left = in_len, out_left = out_cap;
  if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1) || in_left != 0)
    return false;
  if (iconv(cd, nullptr, nullptr, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
  out_len = out_cap - out_left;
  return true;
}

char32_t read_utf32le(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<char32_t>(u[0] | (u[1] << 8) | (u[2] << 16) | (static_cast<unsigned>(u[3]) << 24));
}

// Decode and encode tables. A byte sequence gets a code point only when the code point encodes
// back to the very same bytes: CP950 has pairs that share a code point, and the text must survive
// a round trip byte for byte, so the second pair of such a couple is escaped instead.
struct Cp950Tables {
  std::array<char32_t, 128> single{};                // 0x80..0xFF alone; 0 = escape
  std::vector<char32_t> pair = std::vector<char32_t>(126 * 256, 0);  // [lead - 0x81][trail]
  std::unordered_map<char32_t, std::uint16_t> encode;  // code point -> bytes (lead << 8 | trail, or the byte)

  Cp950Tables() {
    iconv_t dec = iconv_open("UTF-32LE", "CP950");
    iconv_t enc = iconv_open("CP950", "UTF-32LE");
    if (dec == reinterpret_cast<iconv_t>(-1) || enc == reinterpret_cast<iconv_t>(-1)) {
      // Without the converter every non-ASCII byte is escaped, which still round-trips.
      if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
      if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
      return;
    }
    encode.reserve(14000);
    for (int b = 0x80; b <= 0xFF; ++b) {
      const char in[1] = {static_cast<char>(b)};
      char32_t cp = decode_checked(dec, enc, in, 1);
      if (cp) single[b - 0x80] = cp;
    }
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
      for (int trail = 0x40; trail <= 0xFE; ++trail) {
        if (!is_trail(static_cast<unsigned char>(trail))) continue;
        const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        char32_t cp = decode_checked(dec, enc, in, 2);
        if (cp) pair[(lead - 0x81) * 256 + trail] = cp;
      }
    }
    iconv_close(dec);
    iconv_close(enc);
  }

  // The code point of the bytes, or 0 when they are no character or do not encode back to themselves.
  char32_t decode_checked(iconv_t dec, iconv_t enc, const char* in, std::size_t len) {
    char out[16];
    std::size_t out_len = 0;
    if (!convert(dec, in, len, out, sizeof out, out_len) || out_len != 4) return 0;
    const char32_t cp = read_utf32le(out);
    if (cp < 0x80 || cp >= kEscapeBase || encode.count(cp)) return 0;
    char back[16];
    std::size_t back_len = 0;
    if (!convert(enc, out, 4, back, sizeof back, back_len) || back_len != len) return 0;
    for (std::size_t i = 0; i < len; ++i)
      if (back[i] != in[i]) return 0;
    const auto b0 = static_cast<unsigned char>(in[0]);
    encode.emplace(cp, len == 1 ? b0 : static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(in[1])));
    return cp;
  }
};

const Cp950Tables& tables() {
  static const Cp950Tables t;
  return t;
}

// Next code point of UTF-8 text at i; a malformed sequence gives U+FFFD for one byte.
char32_t next_utf8(std::string_view s, std::size_t& i) {
  const auto c = static_cast<unsigned char>(s[i]);
  int len = 0;
  char32_t cp = 0, min = 0;
  if (c < 0x80) {
    ++i;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    ++i;
    return 0xFFFD;
  }
  if (i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k < len; ++k) {
    const auto t = static_cast<unsigned char>(s[i + k]);
    if ((t & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (t & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

}  // namespace

void append_utf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string cp950_to_utf8(std::string_view cp950) {
  std::string out;
  out.reserve(cp950.size() * 3 / 2 + 4);
  const Cp950Tables* t = nullptr;
  for (std::size_t i = 0; i < cp950.size();) {
    const auto c = static_cast<unsigned char>(cp950[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    if (!t) t = &tables();
    if (is_lead(c) && i + 1 < cp950.size() && is_trail(static_cast<unsigned char>(cp950[i + 1]))) {
      const char32_t cp = t->pair[(c - 0x81) * 256 + static_cast<unsigned char>(cp950[i + 1])];
      // An unknown pair is escaped as two bytes, so characters split where cp950_char_len splits.
      if (cp) {
        append_utf8(out, cp);
      } else {
        append_utf8(out, kEscapeBase + c);
        append_utf8(out, kEscapeBase + static_cast<unsigned char>(cp950[i + 1]));
      }
      i += 2;
      continue;
    }
    const char32_t single = t->single[c - 0x80];
    // A lead byte never stands alone as a character here: its own meaning is an escape.
    append_utf8(out, single && !is_lead(c) ? single : kEscapeBase + c);
    ++i;
  }
  return out;
}

std::string utf8_to_cp950(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  const Cp950Tables* t = nullptr;
  for (std::size_t i = 0; i < utf8.size();) {
    const char32_t cp = next_utf8(utf8, i);
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= kEscapeBase && cp <= kEscapeBase + 0xFF) {
      out += static_cast<char>(cp - kEscapeBase);
    } else {
      if (!t) t = &tables();
      auto it = t->encode.find(cp);
      if (it == t->encode.end()) {
        out += '?';  // no CP950 character for it, as the shop's own programs would write it
      } else if (it->second > 0xFF) {
        out += static_cast<char>(it->second >> 8);
        out += static_cast<char>(it->second & 0xFF);
      } else {
        out += static_cast<char>(it->second);
      }
    }
  }
  return out;
}

std::size_t cp950_char_len(std::string_view text, std::size_t i) {
  if (i >= text.size()) return 0;
  if (is_lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() &&
      is_trail(static_cast<unsigned char>(text[i + 1])))
    return 2;
  return 1;
}

std::string path_to_utf8(std::string_view path) {
  return is_valid_utf8(path) ? std::string(path) : cp950_to_utf8(path);
}

std::string_view cp950_cut(std::string_view text, std::size_t max_bytes) {
  std::size_t end = 0;
  while (end < text.size()) {
    const std::size_t len = cp950_char_len(text, end);
    if (end + len > max_bytes) break;
    end += len;
  }
  return text.substr(0, end);
}

bool is_valid_utf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const std::size_t n = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c >= 0xE0 && c <= 0xEF) ? 3 : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
    if (n == 0 || i + n > s.size()) return false;
    for (std::size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

}  // namespace plat
