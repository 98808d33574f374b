// Lines and options of the shared mode-menu format.
#include "core/support/menu_lines.h"

#include <algorithm>

#include "core/support/switches.h"

namespace core {
namespace {

// The bytes trimmed off an entry's end under trim_trailing: the ASCII white space of a line end,
// and ',' as well, so a separator left after the last option goes too.
bool is_trailing_junk(char c) { return c == '\t' || c == '\r' || c == '\n' || c == ' ' || c == ','; }

// The next physical piece of the text: up to and including LF, at most line_max bytes.
std::string_view next_piece(std::string_view bytes, std::size_t& pos, std::size_t line_max) {
  // With line_max 80, a 100-byte line comes back as an 80-byte piece with no LF, and the next call
  // starts at byte 80, so its last 20 bytes become an entry of their own.
  const std::size_t start = pos;
  std::size_t end = bytes.find('\n', start);
  end = end == std::string_view::npos ? bytes.size() : end + 1;
  if (line_max != std::string_view::npos && end - start > line_max) end = start + line_max;
  pos = end;
  return bytes.substr(start, end - start);
}

// One LF goes first, then every CR before it, so "abc\r\r\n" gives "abc"; a piece never holds an
// LF anywhere but at its end.
std::string_view strip_line_end(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

std::optional<std::vector<std::string>> menu_file_lines(std::string_view bytes, const MenuLineRules& rules) {
  std::size_t pos = 0;
  if (bytes.empty()) return std::nullopt;
  // Read with no length limit, so a long header line never spills its rest into the first entry.
  const std::string_view header = strip_line_end(next_piece(bytes, pos, std::string_view::npos));
  // A prefix test: "OSTREL SYSMENU 2" passes, while a shorter first line yields a shorter
  // substring and fails.
  if (header.substr(0, kMenuFileHeader.size()) != kMenuFileHeader) return std::nullopt;
  std::vector<std::string> lines;
  while (pos < bytes.size()) {
    std::string_view line = next_piece(bytes, pos, rules.line_max);
    // Tested on the raw piece before any blank is skipped, so the mark counts only as the piece's
    // very first byte.
    if (rules.end_at_eof_mark && !line.empty() && line.front() == '\x1A') break;
    // Without trimming, an empty line stays as an empty entry and the blank and ';' rules are not
    // applied.
    if (!rules.trim_trailing) {
      lines.emplace_back(strip_line_end(line));
      continue;
    }
    // Blanks go before the ';' test, so an indented comment line is still recognized.
    if (rules.skip_leading_blanks) line.remove_prefix(std::min(skip_blanks(line, std::size_t{0}), line.size()));
    if (rules.semicolon_comments && !line.empty() && line.front() == ';') continue;
    while (!line.empty() && is_trailing_junk(line.back())) line.remove_suffix(1);
    // A line that held only trailing junk is dropped.
    if (!line.empty()) lines.emplace_back(line);
  }
  return lines;
}

std::vector<MenuOption> menu_options(std::string_view line, std::optional<std::string_view> value_letters) {
  std::vector<MenuOption> options;
  std::size_t pos = 0;
  while (pos < line.size()) {
    // Only the line start or a ',' or blank before the '-' opens an option, so the '-' in
    // "c:/my-dir" opens nothing.
    const bool word_start = pos == 0 || line[pos - 1] == ',' || is_blank(line[pos - 1]);
    // A '-' as the last byte has no letter and opens nothing.
    if (line[pos] != '-' || !word_start || pos + 1 >= line.size()) {
      ++pos;
      continue;
    }
    MenuOption option;
    option.letter = line[pos + 1];
    pos += 2;
    // With value_letters "P", the line "-Q -Pc:/x,menu" gives Q with no value (the scan resumes
    // right after the Q) and P with "c:/x" and comma_follows set.
    if (!value_letters || value_letters->find(option.letter) != std::string_view::npos) {
      const std::size_t start = pos;
      while (pos < line.size() && line[pos] != ',') ++pos;
      option.value = line.substr(start, pos - start);
      // pos stays on the ',' itself; the next pass steps over it, and the byte after it then
      // counts as a word start.
      option.comma_follows = pos < line.size();
    }
    options.push_back(option);
  }
  return options;
}

}  // namespace core
