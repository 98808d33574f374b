// CP950 <-> UTF-8: valid text, escapes for invalid bytes, byte-exact round trips, safe cuts.
#include <gtest/gtest.h>

#include <iconv.h>

#include <map>
#include <string>

#include "platform/text_codec.h"

namespace plat {
namespace {

// U+10FE00 + byte, as UTF-8: the escape an invalid byte decodes to.
std::string escape_of(unsigned char byte) {
  // The code point lies above U+FFFF, so it takes the four-byte UTF-8 form with six bits in each
  // continuation byte. Byte 0xFF gives U+10FEFF and the bytes F4 8F BB BF.
  const char32_t cp = 0x10FE00 + byte;
  std::string s;
  s += static_cast<char>(0xF0 | (cp >> 18));
  s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
  s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
  s += static_cast<char>(0x80 | (cp & 0x3F));
  return s;
}

// Each case is checked in both directions, so every escape must encode back to the raw byte it
// replaced.
TEST(TextCodec, DecodesAndEncodesText) {
  struct Case {
    const char* caption;
    std::string cp950;
    std::string utf8;
  } cases[] = {
      {"ASCII stays", "G00 X10.5 Y-3", "G00 X10.5 Y-3"},
      {"Big5 text", "\xA4\xA4\xA4\xE5\xB4\xFA\xB8\xD5", "中文測試"},
      {"mixed with ASCII", "N10 \xBF\xF9\xBB\x7E!", "N10 錯誤!"},
      {"trail byte below 0x7F", "\xA5\x40", "世"},
      {"invalid byte 0xFF", "A\xFF" "B", "A" + escape_of(0xFF) + "B"},
      {"lead byte cut off at the end", "AB\xA4", "AB" + escape_of(0xA4)},
      {"lead byte before a blank", "\xA4 x", escape_of(0xA4) + " x"},
      {"unassigned pair escapes both bytes", "\x81\x40", escape_of(0x81) + escape_of(0x40)},
      {"of two pairs for one code point the usual one decodes", "\xA4\x51", "十"},
      {"and the other is escaped", "\xA2\xCC", escape_of(0xA2) + escape_of(0xCC)},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp950_to_utf8(c.cp950), c.utf8) << c.caption;
    EXPECT_EQ(utf8_to_cp950(c.utf8), c.cp950) << c.caption;
  }
}

TEST(TextCodec, EveryTwoByteValueRoundTrips) {
  // Every lead and trail value, assigned or not, must come back as the same two bytes. ASSERT
  // stops at the first failure instead of reporting thousands.
  for (int v = 0x8140; v <= 0xFEFE; ++v) {
    const std::string bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
    ASSERT_EQ(utf8_to_cp950(cp950_to_utf8(bytes)), bytes) << std::hex << v;
  }
  std::string all_bytes;
  for (int b = 0; b < 256; ++b) all_bytes += static_cast<char>(b);
  EXPECT_EQ(utf8_to_cp950(cp950_to_utf8(all_bytes)), all_bytes);
  // Appending the bytes from 0x81 on puts 0xFF before 0x81, which gives the high bytes different
  // neighbours than in the first run.
  EXPECT_EQ(utf8_to_cp950(cp950_to_utf8(all_bytes + all_bytes.substr(0x81))), all_bytes + all_bytes.substr(0x81));
}

// iconv maps some pairs to a code point another pair also has; the second pair of such a couple
// must come back as itself, so it is escaped, and each code point still has one encoding.
TEST(TextCodec, PairsSharingACodePointStillRoundTrip) {
  iconv_t cd = iconv_open("UTF-32LE", "CP950");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::map<char32_t, int> first_pair;
  int shared = 0;
  for (int lead = 0x81; lead <= 0xFE; ++lead) {
    for (int trail = 0x40; trail <= 0xFE; ++trail) {
      char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      char out[8];
      char* ip = in;
      char* op = out;
      size_t il = 2, ol = sizeof out;
      // Resets iconv's conversion state, so a failure on one pair cannot affect the next.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
      // Skips pairs that iconv rejects and pairs that do not give exactly one UTF-32 unit, which
      // would leave 4 of the 8 output bytes unused.
      if (iconv(cd, &ip, &il, &op, &ol) == static_cast<size_t>(-1) || ol != 4) continue;
      // UTF-32LE puts the low byte first. A code point fits in 21 bits, so the fourth byte is not
      // needed.
      const char32_t cp = static_cast<unsigned char>(out[0]) | static_cast<unsigned char>(out[1]) << 8 |
                          static_cast<unsigned char>(out[2]) << 16;
      // The first pair seen for a code point is kept. A failed insert means a second pair shares
      // that code point, and both pairs must round-trip.
      auto [it, inserted] = first_pair.emplace(cp, lead << 8 | trail);
      if (inserted) continue;
      ++shared;
      for (int v : {it->second, lead << 8 | trail}) {
        const std::string bytes{static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        EXPECT_EQ(utf8_to_cp950(cp950_to_utf8(bytes)), bytes) << std::hex << v;
      }
    }
  }
  iconv_close(cd);
  EXPECT_GT(shared, 0) << "glibc maps 0xA2CC and 0xA451 to one code point; the check must see such pairs";
}

// Each unmappable character becomes one '?', and each byte of a malformed sequence becomes one
// '?'. A valid byte after a malformed sequence still decodes as itself.
TEST(TextCodec, UnmappableAndMalformedUtf8BecomeQuestionMarks) {
  EXPECT_EQ(utf8_to_cp950("a😀b"), "a?b");
  EXPECT_EQ(utf8_to_cp950("a\xC3"), "a?");            // cut-off sequence
  EXPECT_EQ(utf8_to_cp950("\xE4\xB8\x41"), "??A");  // a sequence broken by ASCII: each bad byte
  EXPECT_EQ(utf8_to_cp950("\xC0\x80"), "??");         // overlong NUL
}

// cp950_cut gives the longest prefix of at most max_bytes that ends on a whole character. A lead
// byte whose next byte is not a valid trail counts as a one-byte character.
TEST(TextCodec, CharLengthAndCutsNeverSplitAPair) {
  struct Case {
    const char* caption;
    std::string text;
    std::size_t max_bytes;
    std::string expected;
  } cases[] = {
      {"cut inside the second character", "\xA4\xA4\xA4\xE5", 3, "\xA4\xA4"},
      {"cut after the second character", "\xA4\xA4\xA4\xE5", 4, "\xA4\xA4\xA4\xE5"},
      {"ASCII then a pair cut in half", "A\xA4\xA4", 2, "A"},
      {"lead byte with an invalid trail is one byte", "\xA4 \xA4\xA4", 2, "\xA4 "},
      {"lead byte alone at the end", "AB\xA4", 3, "AB\xA4"},
      {"nothing fits", "\xA4\xA4", 1, ""},
      {"longer limit than text", "abc", 10, "abc"},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(cp950_cut(c.text, c.max_bytes)), c.expected) << c.caption;

  const std::string text = "A\xA4\xA4\xA4 \xFF";
  // Lengths are read at every index, not only where characters start. Indexes 1 and 2 both see a
  // lead byte followed by 0xA4, and past the end the length is 0.
  const std::size_t expected[] = {1, 2, 2, 1, 1, 1};  // from 3 the lead byte meets a blank
  for (std::size_t i = 0; i < text.size(); ++i) EXPECT_EQ(cp950_char_len(text, i), expected[i]) << i;
  EXPECT_EQ(cp950_char_len(text, text.size()), 0u);

  // Cutting a long prompt at 239 and 255 bytes at every alignment keeps whole characters.
  for (std::size_t offset = 0; offset < 2; ++offset) {
    // One leading 'x' shifts the two-byte characters by a byte, so each limit lands once on a
    // character boundary and once inside a pair. Both limits are odd, so with no 'x' the cut is
    // one byte short, which is why the bound is limit - 1.
    std::string prompt(offset, 'x');
    while (prompt.size() < 400) prompt += "\xBF\xF9";
    for (std::size_t limit : {239u, 255u}) {
      const std::string cut(cp950_cut(prompt, limit));
      EXPECT_LE(cut.size(), limit);
      EXPECT_GE(cut.size(), limit - 1);
      EXPECT_EQ(utf8_to_cp950(cp950_to_utf8(cut)), cut);
      EXPECT_EQ(cp950_to_utf8(cut).find("\xF4\x8F\xB8"), std::string::npos) << "no escaped half character";
    }
  }
}

}  // namespace
}  // namespace plat
