// Line rules of the text files: CR LF or LF in, CR LF out, no CR ever kept in a value.
#include <gtest/gtest.h>

#include "platform/text_lines.h"

namespace plat {
namespace {

// These cases are shared by the split and join tests. CRs directly before an LF are dropped, two
// of them in one case, while a CR anywhere else stays in the line.
struct SplitCase {
  const char* caption;
  std::string bytes;
  std::vector<std::string> lines;
};

const SplitCase kSplitCases[] = {
    {"CR LF lines", "a\r\nbb\r\n", {"a", "bb"}},
    {"LF lines", "a\nbb\n", {"a", "bb"}},
    {"last line without a line end", "a\r\nlast", {"a", "last"}},
    {"mixed line ends", "a\nb\r\nc", {"a", "b", "c"}},
    {"empty lines kept", "\r\n\r\nx\r\n", {"", "", "x"}},
    {"CR written twice before LF", "a\r\r\nb", {"a", "b"}},
    {"a CR inside a line is data", "a\rb\n", {"a\rb"}},
    {"trailing blanks are the value's", "a  \r\n", {"a  "}},
    {"empty text has no lines", "", {}},
    {"a lone line end is one empty line", "\n", {""}},
};

// The reader must give the same lines as split_lines and must overwrite the "stale" start value.
// line_number counts the lines returned so far, starting from 1, and next must keep answering
// false once the end is reached.
TEST(TextLines, SplitLinesAndLineReaderAgree) {
  for (const auto& c : kSplitCases) {
    EXPECT_EQ(split_lines(c.bytes), c.lines) << c.caption;
    LineReader reader(c.bytes);
    std::vector<std::string> read;
    std::string line = "stale";
    while (reader.next(line)) {
      read.push_back(line);
      EXPECT_EQ(reader.line_number(), static_cast<int>(read.size())) << c.caption;
    }
    EXPECT_EQ(read, c.lines) << c.caption;
    EXPECT_FALSE(reader.next(line)) << c.caption << ": stays at the end";
  }
}

TEST(TextLines, JoinWritesCrLfAndRoundTrips) {
  // Every line ends in CR LF, the last one included, and an empty list gives empty text.
  EXPECT_EQ(join_lines_crlf({"a", "", "b"}), "a\r\n\r\nb\r\n");
  EXPECT_EQ(join_lines_crlf({}), "");
  // Joining and then splitting again gives the same lines, even "a\rb", whose inner CR is data.
  for (const auto& c : kSplitCases) {
    const std::string written = join_lines_crlf(c.lines);
    EXPECT_EQ(split_lines(written), c.lines) << c.caption;
  }
}

// trim_line_end drops only the line end and trailing blanks and tabs. A trailing comma or Big5
// trail byte stays, and so do leading blanks.
TEST(TextLines, TrimLineEndKeepsEverythingButLineEndAndBlanks) {
  struct Case {
    const char* caption;
    std::string line;
    std::string expected;
  } cases[] = {
      {"CR LF", "X10.5\r\n", "X10.5"},
      {"LF only keeps the last character", "X10.5\n", "X10.5"},
      {"no line end keeps the last character", "X10.5", "X10.5"},
      {"separator at the end stays", "a,b,\r\n", "a,b,"},
      {"blanks and tabs go", "name \t \r\n", "name"},
      {"inner blanks stay", " a b ", " a b"},
      {"Big5 trail byte stays", "\xA4\xA4\r\n", "\xA4\xA4"},
      {"only blanks", " \r\n", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(std::string(trim_line_end(c.line)), c.expected) << c.caption;
}

}  // namespace
}  // namespace plat
