// The turret tool dialog's rules: row texts, display order, marks, Edit, Clear, tool parameters,
// Load and Save, and the turret report's text layout.
#include "core/tooling/turret_dialog.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/messages/messages.h"
#include "core/program_hooks.h"
#include "core/tooling/turret_file.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace core {
namespace {

std::string formatted(const char* format, double v) {
  char buf[64];
  // Output longer than 63 characters is truncated by snprintf.
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// The first character of a size text as a signed byte, 0 when empty.
int size_letter(const ToolRecord& t) { return t.size_text.empty() ? 0 : static_cast<signed char>(t.size_text[0]); }

// Only the header fields are exchanged, so whole chains of nodes change lists without copying. The
// unique_ptr headers stay in their slots.
void swap_lists(ToolList& a, ToolList& b) {
  std::swap(a.count, b.count);
  std::swap(a.first, b.first);
  std::swap(a.last, b.last);
}

// Fills a text list from the non-empty lines of an edit's text.
std::unique_ptr<ToolTextList> lines_to_list(std::string_view text) {
  // The text is split on '\n' with one trailing '\r' dropped, empty lines are skipped, and each
  // line is cut to 39 bytes. Example: "M10\r\n\r\nM11" gives two lines. Because of the <= test, a
  // last line without '\n' is still read.
  auto list = new_tool_list<ToolTextNode>();
  if (!list) return nullptr;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) {
      ToolTextNode* node = new_tool_text();
      // Returning none destroys list, freeing the lines already made.
      if (!node) return nullptr;
      set_tool_text(*node, line);
      append_tool_text(*list, node);
    }
    pos = end + 1;
  }
  return list;
}

std::string join_lines(const ToolTextList* list) {
  std::string out;
  int walked = 0;
  for (const ToolTextNode* n = list ? list->first : nullptr; n && list && walked < list->count; n = n->next, ++walked) {
    // Lines are joined with "\r\n" and no separator is added after the last line.
    if (!out.empty()) out += "\r\n";
    out += n->text;
  }
  return out;
}

// ---- Display width ----

// Decodes one UTF-8 character at i; returns its byte length (1 for a stray byte).
std::size_t utf8_char(std::string_view s, std::size_t i, char32_t& cp) {
  const auto b = static_cast<unsigned char>(s[i]);
  // The length comes from the lead byte alone, and continuation bytes are not checked. A sequence
  // that would run past the end is taken as one byte.
  std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 1;
  if (i + n > s.size()) n = 1;
  if (n == 1) {
    cp = b;
    return 1;
  }
  // 0x7F >> n keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four.
  cp = b & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return n;
}

// Wide: the CJK, Hangul and full-width ranges (what a two-byte CP950 character becomes). The
// private code points that carry undecodable bytes count one column, as the byte did.
int char_width(char32_t cp) {
  if (cp < 0x1100) return 1;
  if (cp >= 0x10FE00) return 1;
  if ((cp >= 0x1100 && cp <= 0x115F) || (cp >= 0x2E80 && cp <= 0xA4CF) || (cp >= 0xAC00 && cp <= 0xD7A3) ||
      (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFE30 && cp <= 0xFE4F) || (cp >= 0xFF00 && cp <= 0xFF60) ||
      (cp >= 0xFFE0 && cp <= 0xFFE6) || (cp >= 0x20000 && cp <= 0x3FFFD))
    return 2;
  return 1;
}

// An 80-column line: each cell holds the character that starts there ("" behind a wide one).
class ReportLine {
 public:
  // Every cell starts as one blank, so unwritten columns print as spaces.
  ReportLine() : cells_(kReportLineWidth, " ") {}

  // Writes text from column start, cut (never inside a character) to width columns.
  void left(int start, int width, std::string_view utf8) { put(start, cut(utf8, width)); }
  // Writes text so that it ends at column end, within width columns.
  void right(int end, int width, std::string_view utf8) {
    const std::string_view kept = cut(utf8, width);
    // The text starts end + 1 - width. Example: end 20 with "12.50" starts at column 16.
    put(end + 1 - display_width(kept), kept);
  }
  std::string text() const {
    std::string out;
    for (const std::string& c : cells_) out += c;
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
  }

 private:
  static std::string_view cut(std::string_view s, int width) {
    int used = 0;
    std::size_t i = 0;
    while (i < s.size()) {
      char32_t cp;
      const std::size_t n = utf8_char(s, i, cp);
      // The scan stops before the first character whose columns would pass width, so a wide
      // character is never cut in half.
      if (used + char_width(cp) > width) break;
      used += char_width(cp);
      i += n;
    }
    return s.substr(0, i);
  }
  void put(int column, std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && column >= 0 && column < kReportLineWidth) {
      char32_t cp;
      const std::size_t n = utf8_char(s, i, cp);
      const int w = char_width(cp);
      // Writing stops before a wide character that would cross the line end. A negative start
      // column writes nothing.
      if (column + w > kReportLineWidth) break;
      cells_[static_cast<std::size_t>(column)] = std::string(s.substr(i, n));
      // The cell behind a wide character is emptied so that text() does not print a second column
      // for it.
      if (w == 2) cells_[static_cast<std::size_t>(column) + 1].clear();
      column += w;
      i += n;
    }
  }
  std::vector<std::string> cells_;
};

// A number in at most width columns: two decimals, fewer when it is too wide, else '#'s.
std::string fitted_number(double v, int width) {
  // Example: width 5 with 123.456 gives "123.5", because "123.46" is six characters. 123456 gives
  // "#####".
  for (const char* format : {"%.2f", "%.1f", "%.0f"}) {
    std::string s = formatted(format, v);
    if (static_cast<int>(s.size()) <= width) return s;
  }
  return std::string(static_cast<std::size_t>(std::max(width, 0)), '#');
}

}  // namespace

TurretDialogState& turret_dialog_state() { return plat::state<TurretDialogState>(); }

std::array<std::string, kTurretColumnCount> turret_column_titles() {
  std::array<std::string, kTurretColumnCount> titles;
  // The titles are consecutive message texts starting at kTurretTitleFirstId.
  for (int i = 0; i < kTurretColumnCount; ++i) titles[static_cast<std::size_t>(i)] = message_text(kTurretTitleFirstId + i);
  return titles;
}

std::array<std::string, kTurretColumnCount> turret_row_texts(const ToolRecord& t, const ToolList* used) {
  std::array<std::string, kTurretColumnCount> row;
  // Example: "+* 12" for tool 12 when the used list has it and it is selected. row_tool_name
  // relies on this three-character prefix.
  row[0] = std::string(find_tool_record(used, t.name) ? "+" : " ") + ((t.flags & kToolSelect) ? "*" : " ") + " " + t.name;
  row[1] = t.type_text;
  row[2] = t.size_text;
  row[3] = formatted("%.2f", t.length);
  row[4] = formatted("%.2f", t.width);
  row[5] = formatted("%.2f", t.radius);
  row[6] = formatted("A%.2f", t.angle);
  row[7] = formatted("%.2f", t.clearance);
  // "Y" means the station rotates, that is, the auto-index-off bit is clear.
  row[8] = (t.flags & kToolAutoIndexOff) ? "" : " Y";
  row[9] = (t.flags & kToolKeyed) ? " K" : "";
  row[10] = (t.flags & kToolAirBlow) ? " Y" : "";
  // The row shows only the first start line.
  row[11] = (t.start_lines && t.start_lines->first) ? t.start_lines->first->text : "";
  return row;
}

// A column 0 of three characters or fewer yields an empty name.
std::string_view row_tool_name(std::string_view column0) { return column0.size() > 3 ? column0.substr(3) : std::string_view(); }

bool tool_precedes(const ToolRecord& t, const ToolRecord& q, int mode) {
  if (mode == kSortByType) {
    // In type order, t sorts after q by lower code, then by smaller size letter, then by shorter
    // length. Failing all three, t still goes before q when q has no shape.
    if (t.shape_code == kShapeNone) return false;  // tools without a shape come last
    if (t.shape_code < q.shape_code) return true;
    if (t.shape_code == q.shape_code) {
      if (size_letter(t) < size_letter(q)) return true;
      if (size_letter(t) == size_letter(q) && t.length < q.length) return true;
    }
    return q.shape_code == kShapeNone;
  }
  if (mode == kSortByStation) {
    const int c = compare_tools_by_station(t, q);
    if (c < 0) return true;
    // Station ties are broken by shape code, then by length.
    if (c == 0) return t.shape_code < q.shape_code || (t.shape_code == q.shape_code && t.length < q.length);
  }
  return false;
}

int build_display_list(const ToolList& turret, ToolList& display, int mode) {
  free_tooldatahead(&display);
  int walked = 0;
  // This is an insertion sort: each copy goes before the first display record it precedes, else at
  // the end. Equal keys therefore keep turret order, and any other mode keeps turret order
  // entirely. A failed copy returns 0 and leaves the display list partly built.
  for (const ToolRecord* t = turret.first; t && walked < turret.count; t = t->next, ++walked) {
    ToolRecord* copy = dup_tool(*t);
    if (!copy) return 0;
    ToolRecord* before = nullptr;
    if (mode == kSortByType || mode == kSortByStation) {
      int seen = 0;
      for (ToolRecord* q = display.first; q && seen < display.count; q = q->next, ++seen)
        if (tool_precedes(*copy, *q, mode)) {
          before = q;
          break;
        }
    }
    insert_tool_before(display, before, copy);
  }
  return 1;
}

ToolRecord* mark_tool(std::string_view name) {
  ToolRecord* tool = find_tool_record(turret_list(), name);
  if (!tool) return nullptr;
  // The other marks are cleared first, so at most one turret tool carries the mark. An unknown
  // name leaves all marks unchanged.
  clear_tool_marks();
  tool->flags |= kToolDialogMark;
  return tool;
}

bool toggle_tool_select(ToolRecord& tool) {
  tool.flags ^= kToolSelect;
  return (tool.flags & kToolSelect) != 0;
}

bool toggle_tool_air(ToolRecord& tool) {
  tool.flags ^= kToolAirBlow;
  return (tool.flags & kToolAirBlow) != 0;
}

int apply_tool_shape(ToolRecord& tool, const ToolShapeChoice& c) {
  // Both checks run before any field changes, so a refused choice leaves the tool as it was.
  if (c.code != kShapeRO && !(tool.flags & kToolKeyed)) {
    show_error("沒有鍵,只能設定 RO 型式");
    return 0;
  }
  if (!tool_fits_station(tool.size_text, c.x, c.y, c.code)) {
    show_error("尺寸太大超出範圍");
    return 0;
  }
  tool.length = c.x;
  tool.width = c.y;
  tool.radius = c.r;
  tool.angle = c.a;
  // shape_code is set directly here rather than through set_tool_type_text. Example: SQ with x 0
  // stores length 0, clears the type text and sets code 0. CP with x 0 keeps "CP".
  if (c.x > 0) {
    tool.type_text = c.code == kShapeSP ? std::string(plat::cp950_cut(c.special_name, kToolTypeMax))
                                        : std::string(shape_text(c.code));
    tool.shape_code = static_cast<std::uint8_t>(c.code);
  } else if (c.code == kShapeCP) {
    tool.type_text = "CP";
    tool.shape_code = kShapeCP;
  } else {
    // One form for a tool without a shape, the one the turret file reads back.
    tool.type_text.clear();
    tool.shape_code = kShapeNone;
  }
  return 1;
}

void clear_tool(ToolRecord& tool) {
  // The name, size text, colour, keyed, auto-index, freeze, track and dialog-mark bits are kept.
  // The text lists are emptied but their headers remain.
  tool.length = tool.width = tool.radius = tool.angle = tool.clearance = 0;
  tool.shape_code = kShapeNone;
  tool.type_text.clear();
  tool.flags &= static_cast<std::uint8_t>(~(kToolAirBlow | kToolSelect));
  free_tool_texts(tool.start_lines.get());
  free_tool_texts(tool.end_lines.get());
}

ToolParamValues tool_param_values(const ToolRecord& tool) {
  return {join_lines(tool.start_lines.get()), join_lines(tool.end_lines.get()), formatted("%.2f", tool.clearance)};
}

bool parse_dialog_number(std::string_view text, double& value) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  if (text.empty()) return false;
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // The whole trimmed text must be consumed, and overflow, inf and nan are rejected. Example: "
  // 3.5 " gives 3.5, while "3.5mm" and "" fail with value unchanged.
  if (end != s.c_str() + s.size() || errno == ERANGE || !std::isfinite(v)) return false;
  value = v;
  return true;
}

int apply_tool_params(ToolRecord& tool, const ToolParamValues& values) {
  double clearance = 0;
  // The number is checked first and both lists are built before any assignment, so every failure
  // leaves the tool as it was. The move assignments free the old lists.
  if (!parse_dialog_number(values.clearance, clearance)) {
    show_error("請輸入一個數字");
    return 0;
  }
  std::unique_ptr<ToolTextList> start = lines_to_list(values.start_lines);
  std::unique_ptr<ToolTextList> end = lines_to_list(values.end_lines);
  if (!start || !end) return 0;
  tool.start_lines = std::move(start);
  tool.end_lines = std::move(end);
  tool.clearance = clearance;
  return 1;
}

int load_turret_file(const std::string& path) {
  ToolList* turret = turret_list();
  ToolList* aside = set_aside_list();
  if (!turret || !aside) return 0;
  // After the swap the turret list is empty and the old turret waits in the set-aside list, so
  // read_tol_file fills an empty turret.
  free_tooldatahead(aside);
  swap_lists(*turret, *aside);
  if (!read_tol_file(path)) {
    // The old turret comes back; a failed read has changed nothing else.
    free_tooldatahead(turret);
    swap_lists(*turret, *aside);
    return 0;
  }
  // The newly loaded turret is written to the current path (flag 0) before the old copy is
  // dropped; Save passes flag 1 instead.
  write_tol_file(current_tol_path(), 0);
  free_tooldatahead(aside);
  return 1;
}

int save_turret_file(const std::string& path) { return write_tol_file(path, 1); }

int display_width(std::string_view utf8) {
  int w = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    char32_t cp;
    // Example: "T12" is 3 columns and "刀塔" is 4.
    i += utf8_char(utf8, i, cp);
    w += char_width(cp);
  }
  return w;
}

std::vector<std::string> turret_report_lines(const ToolList& turret, std::string_view turret_name_cp950, int first,
                                             int last) {
  const std::string dashes(30, '-');
  // The heading is the turret name converted from CP950 to UTF-8, between two runs of 30 dashes.
  std::vector<std::string> lines{dashes + " 刀塔名稱: " + plat::cp950_to_utf8(turret_name_cp950) + " " + dashes};
  std::vector<std::string> rows = tool_report_lines(turret, first, last);
  lines.insert(lines.end(), rows.begin(), rows.end());
  return lines;
}

std::vector<std::string> tool_report_lines(const ToolList& tools, int first, int last) {
  const std::array<std::string, kTurretColumnCount> titles = turret_column_titles();
  std::vector<std::string> lines;

  // Title columns: the first at column 1, two blanks between titles.
  std::array<int, kTurretColumnCount> start{}, end{};
  // The leading blank puts the first title at column 1, and each next title starts two blanks
  // after the previous one ends. Example: a first title of width 4 spans columns 1 to 4, and the
  // next starts at 7.
  std::string title_line = " ";
  int column = 1;
  for (std::size_t i = 0; i < titles.size(); ++i) {
    start[i] = column;
    end[i] = column + display_width(titles[i]) - 1;
    column = end[i] + 3;
    title_line += titles[i] + (i + 1 < titles.size() ? "  " : "");
  }
  while (!title_line.empty() && title_line.back() == ' ') title_line.pop_back();
  lines.push_back(title_line);

  // Texts start under their titles and stop one blank before the next field; numbers and marks
  // end under their titles and start one blank after the field before them.
  auto text_width = [&](std::size_t i) { return start[i + 1] - 1 - start[i]; };
  auto number_width = [&](std::size_t i) { return end[i] - end[i - 1] - 1; };
  int walked = 0;
  for (const ToolRecord* t = tools.first; t && walked < tools.count; t = t->next, ++walked) {
    // first and last count records from 0, and last is excluded.
    if (walked < first) continue;
    if (walked >= last) break;
    ReportLine line;
    // The select star goes in column 0, left of the name.
    if (t->flags & kToolSelect) line.left(0, 1, "*");
    line.left(start[0], text_width(0), plat::cp950_to_utf8(t->name));
    line.left(start[1], text_width(1), plat::cp950_to_utf8(t->type_text));
    // The size text may use only its own title's width.
    line.left(start[2], end[2] - start[2] + 1, plat::cp950_to_utf8(t->size_text));
    const double numbers[5] = {t->length, t->width, t->radius, t->angle, t->clearance};
    for (std::size_t k = 0; k < 5; ++k) line.right(end[3 + k], number_width(3 + k), fitted_number(numbers[k], number_width(3 + k)));
    if (!(t->flags & kToolAutoIndexOff)) line.right(end[8], 1, "Y");
    if (t->flags & kToolKeyed) line.right(end[9], 1, "K");
    if (t->flags & kToolAirBlow) line.right(end[10], 1, "Y");
    if (t->start_lines && t->start_lines->first)
      line.left(start[11], kReportLineWidth - start[11], plat::cp950_to_utf8(t->start_lines->first->text));
    lines.push_back(line.text());
  }
  return lines;
}

}  // namespace core
