// The mode-menu file format that rund and kloma share: the "OSTREL SYSMENU" header, one entry a
// line, options of a minus sign, a letter and a value separated by ','. Each program reads it
// with its own line rules and its own options.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

constexpr std::string_view kMenuFileHeader = "OSTREL SYSMENU";

struct MenuLineRules {
  std::size_t line_max = std::string_view::npos;    // a longer line goes on as the next line
  bool skip_leading_blanks = false;
  bool semicolon_comments = false;  // a line whose first non-blank byte is ';'
  bool end_at_eof_mark = false;     // a line whose first byte is 0x1A ends the file
  bool trim_trailing = false;       // trailing tabs, CR, LF, blanks and ',' go; an empty line is skipped
};

// The entry lines of a menu file, without their CR and LF; none when the first line does not
// begin with the header. The header line is taken whole, however long: its rest is no entry.
std::optional<std::vector<std::string>> menu_file_lines(std::string_view bytes, const MenuLineRules& rules);

// One option of an entry line: its letter and its value, which runs to the next ',' (or the line
// end; comma_follows tells which).
struct MenuOption {
  char letter = 0;
  std::string_view value;
  bool comma_follows = false;
};

// The options of a line in order. An option counts only at a word's start (the line start, or
// after ',' or a blank) and outside another option's value, so a '-' inside a program path or a
// menu text opens nothing. Without value_letters every option takes a value; with them only those
// letters do, and the scan goes on right after any other option.
std::vector<MenuOption> menu_options(std::string_view line,
                                     std::optional<std::string_view> value_letters = std::nullopt);

}  // namespace core
