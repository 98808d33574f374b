// The shared mode-menu format: lines under each program's rules, and options at a word's start.
#include "core/support/menu_lines.h"

#include <gtest/gtest.h>

namespace core {
namespace {

using Lines = std::vector<std::string>;

TEST(MenuLinesTest, LinesUnderEachProgramsRules) {
  MenuLineRules plain;  // rund's: every line as it stands
  MenuLineRules nest;   // kloma's
  nest.line_max = 159;
  nest.skip_leading_blanks = true;
  nest.semicolon_comments = true;
  nest.end_at_eof_mark = true;
  nest.trim_trailing = true;
  const std::string long_line = "-n" + std::string(157, 'a') + "-i1";
  const struct {
    const char* caption;
    std::string bytes;
    const MenuLineRules& rules;
    std::optional<Lines> lines;
  } cases[] = {
      {"no header", "-nA,-i1\r\n", nest, std::nullopt},
      {"empty file", "", plain, std::nullopt},
      {"a long header line is one line: its rest is no entry", "OSTREL SYSMENU" + std::string(100, 'x') + "\n-nA\n",
       nest, Lines{"-nA"}},
      {"header is case-sensitive", "ostrel sysmenu\n-nA\n", nest, std::nullopt},
      {"plain keeps blanks, comments and empty lines", "OSTREL SYSMENU\r\n ; c\r\n\r\n-nA, \r\n", plain,
       Lines{" ; c", "", "-nA, "}},
      {"comments, blanks, trailing junk and empty lines", "OSTREL SYSMENU\r\n  ; -nX,-i1\r\n\t-nA,-i1,\t \r\n , \r\n",
       nest, Lines{"-nA,-i1"}},
      {"0x1A ends the file", "OSTREL SYSMENU\n-nA\n\x1A-nB\n-nC\n", nest, Lines{"-nA"}},
      {"0x1A after blanks is no end", "OSTREL SYSMENU\n \x1A-nB\n", nest, Lines{"\x1A-nB"}},
      {"a line over 159 bytes goes on as the next line", "OSTREL SYSMENU\n" + long_line + "\n", nest,
       Lines{long_line.substr(0, 159), "-i1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(menu_file_lines(c.bytes, c.rules), c.lines);
  }
}

TEST(MenuLinesTest, OptionsAtAWordsStart) {
  const auto show = [](const std::vector<MenuOption>& options) {
    std::string s;
    for (const auto& o : options) s += std::string(1, o.letter) + "=" + std::string(o.value) + (o.comma_follows ? "," : "") + "|";
    return s;
  };
  const struct {
    const char* caption;
    std::string line;
    std::optional<std::string_view> value_letters;
    std::string options;
  } cases[] = {
      {"every option takes its value", "-nA,-i1,-f/x", std::nullopt, "n=A,|i=1,|f=/x|"},
      {"a '-' inside a path opens nothing", "-f/cad-data/x,-nA -d,-w", std::nullopt, "f=/cad-data/x,|n=A -d,|w=|"},
      {"after a blank an option opens", "-nA, -i1", std::nullopt, "n=A,|i=1|"},
      {"letters without value: the scan goes on", "-w -g,-nA", std::string_view("n"), "w=|g=|n=A|"},
      {"a lone '-' at the end", "-nA,-", std::nullopt, "n=A,|"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(show(menu_options(c.line, c.value_letters)), c.options);
  }
}

}  // namespace
}  // namespace core
