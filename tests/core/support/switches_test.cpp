// The shared switch scanners and argument-file lines.
#include "core/support/switches.h"

#include <gtest/gtest.h>

namespace core {
namespace {

// find_switch returns the text after the switch only when the switch starts the argument, after
// optional blanks and tabs. Letter case matters, and a match inside a word or inside a quoted
// value is not a switch.
TEST(SwitchScanTest, FindSwitchAndQuotedValue) {
  const struct {
    const char* caption;
    std::string arg;
    std::string switch_text;
    std::optional<std::string> rest;
  } cases[] = {
      {"at the start", "-W/a", "-W", "/a"},
      {"after blanks and tabs", " \t-LNAME:\"P 1\"", "-LNAME:", "\"P 1\""},
      {"letter case counts", "-w/a", "-W", std::nullopt},
      {"inside a word is no switch", "x-W/a", "-W", std::nullopt},
      {"inside a value is no switch", "-D\"/a -W/b\"", "-W", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const auto rest = find_switch(c.arg, c.switch_text);
    ASSERT_EQ(rest.has_value(), c.rest.has_value());
    if (rest) {
      EXPECT_EQ(std::string(*rest), *c.rest);
    }
  }

  // quoted_value copies what lies between the first two double quotes into out and returns its
  // length. With fewer than two quotes it returns 0 and leaves out alone, which the "kept" preset
  // detects.
  const struct {
    const char* caption;
    std::string text;
    std::size_t length;
    std::string out;
  } quotes[] = {
      {"between the first two quotes", "-W\"/a b\"\"c\"", 4, "/a b"},
      {"one quote: out untouched", "-W\"/a", 0, "kept"},
      {"no quote", "-W/a", 0, "kept"},
      {"empty pair", "\"\"", 0, ""},
      {"cut at 255 bytes", "\"" + std::string(300, 'x') + "\"", 255, std::string(255, 'x')},
      {"never inside a two-byte character", "\"" + std::string(254, 'x') + "\xA4\xA4\"", 254, std::string(254, 'x')},
  };
  // The copy is capped at 255 bytes. When the cut would split a two-byte character it stops at 254
  // instead, as the last two rows show.
  for (const auto& c : quotes) {
    SCOPED_TRACE(c.caption);
    std::string out = "kept";
    EXPECT_EQ(quoted_value(c.text, out), c.length);
    EXPECT_EQ(out, c.out);
  }
}

// read_switch_value takes a quoted value up to its closing quote and advances pos past it, so '"/a
// b" -C1' gives "/a b" with pos 6. Unquoted text here, or a value missing its closing quote, runs
// to the end.
TEST(SwitchScanTest, ValuesAndIntegers) {
  const struct {
    std::string arg;
    std::string value;
    std::size_t pos_after;
  } values[] = {
      {"\"/a b\" -C1", "/a b", 6},
      {"/a b", "/a b", 4},
      {"\"/a b", "/a b", 5},
      {"", "", 0},
  };
  for (const auto& c : values) {
    SCOPED_TRACE(c.arg);
    std::size_t pos = 0;
    EXPECT_EQ(read_switch_value(c.arg, pos), c.value);
    EXPECT_EQ(pos, c.pos_after);
  }
  // read_switch_int gives 0 for empty or non-numeric text and stops at the first non-digit, so "15
  // x" gives 15. Values past the int range clamp to its limits, as the last two rows show.
  const struct {
    std::string arg;
    int value;
  } ints[] = {{"0", 0}, {"15 x", 15}, {"-3", -3}, {"", 0}, {"x1", 0}, {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1}};
  for (const auto& c : ints) {
    SCOPED_TRACE(c.arg);
    std::size_t pos = 0;
    EXPECT_EQ(read_switch_int(c.arg, pos), c.value);
  }
}

// -E is looked for only at the start of an argument after argv[0], and its value loses its quotes.
// nullopt means no argument file was named.
TEST(SwitchScanTest, ArgumentFileNameAndLines) {
  using Args = std::vector<std::string>;
  const struct {
    const char* caption;
    Args argv;
    std::optional<std::string> name;
  } names[] = {
      {"plain", {"kloma", "-E/tmp/a.arg"}, "/tmp/a.arg"},
      {"quoted", {"kloma", "-E\"/tmp/a b.arg\""}, "/tmp/a b.arg"},
      {"the program's own name never counts", {"-E/tmp/x", "-C0"}, std::nullopt},
      {"only at an argument's start", {"kloma", "-W\"/x -Export\""}, std::nullopt},
      {"a quoted program path before it does not matter", {"\"/opt/a b/kloma\"", "-E\"/t/k.arg\""}, "/t/k.arg"},
  };
  for (const auto& c : names) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(argument_file_name(c.argv), c.name);
  }

  // Lines split on LF, CR is dropped, empty lines are skipped, and reading stops after max_args
  // lines. Each line is cut to max_line bytes and its rest discarded, so in the third row
  // "xxxxxxxxxx-C9" becomes ten x's and "-C9" is lost.
  const struct {
    const char* caption;
    std::string bytes;
    std::size_t max_args, max_line;
    Args lines;
  } files[] = {
      {"LF lines, CR dropped, empty skipped", "-LNAME:\"a\"\n\r\n-W\"/x\"\r\n-C0", 20, 254,
       {"-LNAME:\"a\"", "-W\"/x\"", "-C0"}},
      {"at most max_args lines", "a\nb\nc\n", 2, 254, {"a", "b"}},
      {"a long line is cut, its rest never becomes an argument", std::string(10, 'x') + "-C9\n-C0\n", 20, 10,
       {std::string(10, 'x'), "-C0"}},
  };
  for (const auto& c : files) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(argument_file_lines(c.bytes, c.max_args, c.max_line), c.lines);
  }
}

}  // namespace
}  // namespace core
