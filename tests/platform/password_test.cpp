// Password digests: the published PBKDF2-HMAC-SHA-256 vectors, the random salts and the comparison.
#include "platform/password.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Writes each byte as two lowercase hex digits, high nibble first, so a derived key can be
// compared with a published vector as text: the byte 0x5a gives "5a". Reading bytes as unsigned
// char keeps both indices within 0..15.
std::string hex(const std::string& bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) {
    out += digits[c >> 4];
    out += digits[c & 15];
  }
  return out;
}

// Each call derives 64 bytes, so the expected text is 128 hex digits, split over two literals.
TEST(PasswordDigest, PublishedPbkdf2HmacSha256Vectors) {
  // RFC 7914, section 11.
  EXPECT_EQ(hex(plat::derive_password_key("passwd", "salt", 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
  EXPECT_EQ(hex(plat::derive_password_key("Password", "NaCl", 80000, 64)),
            "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
            "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
}

TEST(PasswordDigest, SaltsDifferAndHaveTheirLength) {
  const std::string a = plat::system_random_bytes(16), b = plat::system_random_bytes(16);
  EXPECT_EQ(a.size(), 16u);
  EXPECT_EQ(b.size(), 16u);
  EXPECT_NE(a, b);  // two equal 128-bit draws would mean the source is not random
}

// Checks only the result of each comparison, not its timing: equal strings, a difference at either
// end, unequal lengths and two empty strings.
TEST(PasswordDigest, ConstantTimeCompare) {
  const struct {
    const char* caption;
    std::string a, b;
    bool equal;
  } cases[] = {
      {"equal", "abcd", "abcd", true},
      {"last byte differs", "abcd", "abce", false},
      {"first byte differs", "xbcd", "abcd", false},
      {"shorter", "abc", "abcd", false},
      {"both empty", "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(plat::equal_constant_time(c.a, c.b), c.equal);
  }
}

}  // namespace
