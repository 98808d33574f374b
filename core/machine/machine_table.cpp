// Machine tables: the ".TBL" reader, title and machine list, file copy and the NC number format.
#include "core/machine/machine_table.h"

#include <algorithm>
#include <cmath>

#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/support/ascii_text.h"
#include "core/support/text_numbers.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"
#include "platform/text_lines.h"

namespace core {
namespace {

// A line as the reader sees it: no line end, and never more than a line buffer holds.
std::string table_line(std::string_view raw, std::size_t max_bytes) {
  // The byte limit comes from the caller; TblFile passes kTblLineMax.
  return std::string(plat::cp950_cut(raw, max_bytes));
}

// Text after the ':' with blanks, tabs and commas skipped; npos when there is no ':'.
std::size_t value_start(std::string_view line) {
  // Example: "(3) ORIGIN: , 10" gives the index of the '1'. A colon with nothing usable after it
  // gives line.size(), an empty value.
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos) return colon;
  std::size_t i = colon + 1;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == ',')) ++i;
  return i;
}

std::string_view skip_blanks_commas(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == ',')) ++i;
  return text.substr(i);
}

// Without a comma the whole text is kept.
std::string_view up_to_comma(std::string_view text) { return text.substr(0, text.find(',')); }

// Only the line end and trailing blanks go; every real character of the value stays.
std::string_view strip_value_end(std::string_view text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ' || text.back() == '\t'))
    text.remove_suffix(1);
  return text;
}

}  // namespace

// The one machine table shared by the readers below and the dialog, which snapshots and restores
// it.
MachineTable& machine_table() { return plat::state<MachineTable>(); }

// ---------------------------------------------------------------------------------------------
// Lines

TblFile::TblFile(std::string_view bytes) {
  // Every line is read up front, so unread_line only has to step the index back.
  plat::LineReader reader{std::string(bytes)};
  std::string line;
  while (reader.next(line)) lines_.push_back(table_line(line, kTblLineMax));
}

bool TblFile::read_line(std::string& line) {
  if (next_ >= lines_.size()) return false;
  line = lines_[next_++];
  return true;
}

void TblFile::unread_line() {
  // At the first line there is nothing to put back, and the call does nothing.
  if (next_ > 0) --next_;
}

// ---------------------------------------------------------------------------------------------
// Items

int parse_tbl_code(std::string_view line) {
  // -2 marks a line that is no item, such as a blank or comment line, and parse_machine_table
  // skips it. -1, for a missing ')' or a code outside 0..9999, ends reading. Example: "(17)
  // DIAMETER:" gives 17.
  if (line.empty() || line[0] != '(') return -2;
  std::size_t close = line.find(')');
  if (close == std::string_view::npos) return -1;
  // atoi of the text between the parentheses: letters read as 0.
  int code = text_to_int(line.substr(1, close - 1));
  if (code < 0 || code > 9999) return -1;
  return code;
}

// The values are on the line after the item line. Example: " 12.5, 30" gives 12.5 and 30, and "7"
// gives 7 for both. At the end of the file, status becomes 1 and both values keep what they held.
int read_tbl_pair(std::string& line, TblFile& file, int& status, double& first, double& second) {
  if (!file.read_line(line)) {
    status = 1;
    return 0;
  }
  std::string_view text = skip_blanks_commas(line);
  std::size_t comma = text.find(',');
  first = text_to_double(text.substr(0, comma));
  if (comma == std::string_view::npos) {
    second = first;
  } else {
    second = text_to_double(up_to_comma(text.substr(comma + 1)));
  }
  return 1;
}

// Unlike the pair items, the value is on the item line itself, after its colon, up to the first
// comma.
int read_tbl_number(std::string_view line, int& status, double& value) {
  std::size_t start = value_start(line);
  if (start == std::string_view::npos) {
    status = 1;
    return 0;
  }
  value = text_to_double(up_to_comma(line.substr(start)));
  return 1;
}

// Leading blanks and commas are already skipped by value_start, so only the end needs stripping.
int read_tbl_text(std::string_view line, int& status, std::string& text) {
  std::size_t start = value_start(line);
  if (start == std::string_view::npos) {
    status = 1;
    return 0;
  }
  text = std::string(strip_value_end(up_to_comma(line.substr(start))));
  return 1;
}

// The list runs on over the following lines until one starts with '('. That line is put back so
// the caller's loop reads it as the next item. Empty values are dropped.
std::vector<std::string> read_tbl_value_list(std::string_view line, TblFile& file, int& status) {
  std::vector<std::string> values;
  std::size_t start = value_start(line);
  if (start == std::string_view::npos) {
    status = 1;
    return values;
  }
  // One value a line: to the line end or a ';' outside double quotes; "\"" inside quotes is no quote.
  auto take_value = [&values](std::string_view text) {
    text = skip_blanks_commas(text);
    bool quoted = false;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
      char c = text[end];
      // A backslash-quote pair inside quotes is stepped over whole, so it neither ends the quotes
      // nor leaves them.
      if (quoted && c == '\\' && end + 1 < text.size() && text[end + 1] == '"') {
        ++end;
        continue;
      }
      if (c == '"') quoted = !quoted;
      if (c == ';' && !quoted) break;
    }
    std::string_view value = strip_value_end(text.substr(0, end));
    if (!value.empty()) values.emplace_back(value);
  };
  take_value(line.substr(start));
  std::string next;
  while (file.read_line(next)) {
    if (!next.empty() && next[0] == '(') {
      file.unread_line();
      break;
    }
    take_value(next);
  }
  return values;
}

// ---------------------------------------------------------------------------------------------
// Reading a table

bool parse_machine_table(std::string_view bytes, MachineTable& table) {
  TblFile file(bytes);
  std::string line;
  // Only a missing or wrong first line gives false, and that happens before any field is written.
  if (!file.read_line(line) || !starts_with_nocase(line, kTblMagic)) return false;

  int status = 0;
  // Reading stops at a -1 code, or when status is set by an item without a colon or by the end of
  // the file inside a pair. Both still return true, so the items read so far stay. Items the file
  // lacks keep whatever the table held before.
  while (status == 0 && file.read_line(line)) {
    int code = parse_tbl_code(line);
    if (code == -1) break;
    double a = 0, b = 0;
    std::string text;
    switch (code) {
      case 3:
      case 4:
      case 6:
      case 16:
      case 18: {
        // The colon is only checked here; the pair itself comes from the next line.
        if (line.find(':') == std::string::npos) {
          status = 1;
          break;
        }
        std::string value_line;
        if (!read_tbl_pair(value_line, file, status, a, b)) break;
        if (code == 3) table.origin_x = a, table.origin_y = b;
        if (code == 4) table.x_travel_min = a, table.x_travel_max = b;
        if (code == 6) table.clamp_zone_width = a, table.clamp_zone_depth = b;
        if (code == 16) table.clamp_width = a, table.clamp_depth = b;
        if (code == 18) table.plate_offset1 = a, table.plate_offset2 = b;
        break;
      }
      case 5: {
        if (line.find(':') == std::string::npos) {
          status = 1;
          break;
        }
        // All three rail lines are tried, even after the end of the file.
        for (int rail = 0; rail < 3; ++rail) {
          std::string value_line;
          if (read_tbl_pair(value_line, file, status, a, b)) {
            table.y_travel_min[rail] = a;
            table.y_travel_max[rail] = b;
          }
        }
        break;
      }
      case 9:
      case 12:
      case 13:
      case 17:
        if (read_tbl_number(line, status, a)) {
          if (code == 9) table.item9_value = a;
          if (code == 12) table.item12_value = a;
          if (code == 13) table.item13_value = a;
          if (code == 17) table.plate_diameter = a;
        }
        break;
      case 11:
        // Value 11 is parsed and thrown away, but a missing colon still ends reading.
        read_tbl_number(line, status, a);
        break;
      case 10:
        if (read_tbl_text(line, status, text))
          table.item10_flag = (!text.empty() && (text[0] == 'Y' || text[0] == 'y')) ? 1 : 0;
        break;
      case 100:
        if (read_tbl_text(line, status, text)) parse_number_format(table.number_format, text);
        break;
      case 101:
        if (read_tbl_text(line, status, text)) {
          // A name between double quotes is stored without them; an unquoted name keeps every character.
          std::string_view name = text;
          if (!name.empty() && name.front() == '"') name.remove_prefix(1);
          if (!name.empty() && name.back() == '"') name.remove_suffix(1);
          table.machine_name = std::string(name);
        }
        break;
      default:
        break;  // -2 and items this program does not use
    }
  }
  return true;
}

// Each failure is reported with its own message and returns 0. None of them leaves a field
// written, because parsing fails only on the first line.
int read_machine_table_file(const std::string& host_path, MachineTable& table) {
  if (!plat::file_exists(host_path)) {
    show_file_error(kErrFileMissing, host_path);
    return 0;
  }
  std::string bytes;
  if (!plat::read_file(host_path, bytes)) {
    show_file_error(kErrCannotRead, host_path);
    return 0;
  }
  if (!parse_machine_table(bytes, table)) {
    show_file_error(kErrBadFormat, host_path);
    return 0;
  }
  return 1;
}

std::string tbl_folder() { return plat::map_path("tbl", home_folder()); }

std::string tbl_file_path(std::string_view name) {
  // A backslash path under the suite's home, mapped to the host by plat::map_path.
  std::string suite_path = "tbl\\";
  suite_path += name;
  return plat::map_path(suite_path, home_folder());
}

int read_machine_table() { return read_named_machine_table(kCurrentTableName); }

int read_named_machine_table(std::string_view name) {
  return read_machine_table_file(tbl_file_path(name), machine_table());
}

namespace {

// Title of a first line: from its 19th character; a shorter line has no title.
std::string title_of_line(std::string_view first_line) {
  // Cut to 79 bytes and stripped at the end; the title starts at byte 18. Example: a stripped line
  // of 20 bytes gives the last 2, and one of 18 bytes or fewer gives "".
  std::string_view line = plat::cp950_cut(first_line, 79);
  line = strip_value_end(line);
  if (line.size() <= 18) return {};
  return std::string(line.substr(18));
}

// True also for an empty file, with line left empty; false only when the read fails.
bool first_line_of(const std::string& host_path, std::string& line) {
  std::string bytes;
  if (!plat::read_file(host_path, bytes)) return false;
  plat::LineReader reader(std::move(bytes));
  line.clear();
  reader.next(line);
  return true;
}

}  // namespace

// On a failed read the title is left as it was.
int read_tbl_title(std::string_view name, std::string& title) {
  std::string line;
  if (!first_line_of(tbl_file_path(name), line)) return 0;
  title = title_of_line(line);
  return 1;
}

std::vector<MachineListEntry> list_machine_tables(std::string_view chosen_name, int* selected) {
  std::vector<MachineListEntry> entries;
  std::string folder = tbl_folder();
  for (const std::string& name : plat::list_dir(folder, "*.TBL")) {
    std::string shown = upper_ascii(name);
    // compare(0, 10, ...) matches only names that begin with exactly "VEXLOR.TBL" in upper case.
    if (shown.compare(0, 10, "VEXLOR.TBL") == 0) continue;  // the current table is not offered
    std::string line;
    if (!first_line_of(plat::join_path(folder, name), line)) continue;
    // A file is offered only when its first line carries the table magic, the same test the reader
    // applies.
    if (!starts_with_nocase(line, kTblMagic)) continue;
    entries.push_back({name, std::move(shown)});
  }
  // Sorted by the upper-cased name; the stable sort keeps list_dir's order for names that differ
  // only in case.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const MachineListEntry& a, const MachineListEntry& b) { return a.shown < b.shown; });
  // The first entry matching the chosen name, compared in upper case, is selected. An empty name
  // or no match leaves -1.
  if (selected) {
    *selected = -1;
    std::string chosen = upper_ascii(chosen_name);
    for (std::size_t i = 0; i < entries.size(); ++i)
      if (!chosen.empty() && entries[i].shown == chosen) {
        *selected = static_cast<int>(i);
        break;
      }
  }
  return entries;
}

// Every line is rewritten with CRLF, so the reserve allows about one added byte for each 16 read.
// Returns 0 when the source cannot be read, with no message, -1 after reporting a failed write,
// and 1 on success.
int copy_text_file(const std::string& target, const std::string& source) {
  std::string bytes;
  if (!plat::read_file(source, bytes)) return 0;
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 16);
  plat::LineReader reader(std::move(bytes));
  std::string line;
  while (reader.next(line)) {
    out += line;
    out += "\r\n";
  }
  if (!plat::write_file_atomic(target, out)) {
    show_file_error(kErrCannotWrite, target);
    return -1;
  }
  return 1;
}

// ---------------------------------------------------------------------------------------------
// NC number format

void parse_number_format(NcNumberFormat& format, std::string_view spec) {
  // Digits count by position: the first is the width and the second the decimals, where a nonzero
  // value adds itself plus the point to the width. The third is the step, and later digits are
  // ignored. Any other character that is not a blank becomes the separator, and the last one wins.
  // Example: "5.3+l" gives width 9, 3 decimals, separator '.', and the plus and leading-zero
  // flags.
  format = NcNumberFormat{};
  int digits = 0;
  for (char c : spec) {
    if (c >= '0' && c <= '9') {
      int d = c - '0';
      if (digits == 0) {
        format.width = d;
      } else if (digits == 1) {
        if (d != 0) {
          format.decimals = d;
          format.width += d + 1;  // the decimal point counts
        }
      } else if (digits == 2) {
        format.step = d;
      }
      ++digits;
    } else if (c == '+') {
      format.flags |= kNcFormatPlus;
    } else if (c == 'l') {
      format.flags |= kNcFormatLeadingZeros;
    } else if (c == 't') {
      format.flags |= kNcFormatTrailingZeros;
    } else if (c != ' ') {
      format.separator = c;
    }
  }
}

namespace {

// Adds one to the decimal number in text (digits with leading blanks), growing into a blank or in
// front when every digit carries.
void increment_digits(std::string& text) {
  // Example: " 99" becomes "100", because the blank takes the carry. "99" has no blank, so the
  // carry inserts a '1' in front: "100".
  for (std::size_t i = text.size(); i-- > 0;) {
    if (text[i] == '9') {
      text[i] = '0';
      continue;
    }
    if (text[i] >= '0' && text[i] <= '8') {
      ++text[i];
      return;
    }
    text[i] = '1';  // a leading blank takes the carry
    return;
  }
  text.insert(text.begin(), '1');
}

// Rounds the decimal digits to a multiple of the step; a carry past the last decimal goes into
// the integer part.
void round_to_step(std::string& integer_part, std::string& decimal_part, int step) {
  // The caller guarantees a step of 2..9. A remainder of at least half the step rounds up.
  // Example: decimals "37" with step 5 give "35". Decimals "98" give 100, which reaches the unit
  // 100, so they become "00" and the integer part goes up by one.
  long long e = 0;
  for (char c : decimal_part) e = e * 10 + (c - '0');
  long long r = e % step;
  if (r == 0) return;
  e = (2 * r >= step) ? e - r + step : e - r;
  long long unit = 1;
  for (std::size_t i = 0; i < decimal_part.size(); ++i) unit *= 10;
  if (e >= unit) {
    e -= unit;
    increment_digits(integer_part);
  }
  for (std::size_t i = decimal_part.size(); i-- > 0;) {
    decimal_part[i] = static_cast<char>('0' + e % 10);
    e /= 10;
  }
}

}  // namespace

std::string format_nc_number(double value, const NcNumberFormat& format) {
  // Only the magnitude is formatted; the sign is added at the end. A value that is not finite
  // writes as 0.
  double magnitude = std::isfinite(value) ? std::fabs(value) : 0.0;
  int decimals = std::clamp(format.decimals, 0, 9);
  int width = std::clamp(format.width, 0, 19);
  std::string text = fixed_text(magnitude, decimals);
  // Padding with blanks to the full width puts blanks where leading zeros may go. Example: width 9
  // with 3 decimals turns 12.5 into "   12.500".
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');

  std::size_t point = text.find('.');
  std::string integer_part = text.substr(0, point);
  std::string decimal_part = point == std::string::npos ? std::string() : text.substr(point + 1);
  if (format.step >= 2 && format.step <= 9 && !decimal_part.empty())
    round_to_step(integer_part, decimal_part, format.step);

  // A format without integer digits writes no "0" before the point.
  if (magnitude < 1 && width - decimals == 1 && !integer_part.empty() && integer_part.back() == '0' &&
      integer_part.find_first_not_of(' ') == integer_part.size() - 1)
    integer_part.back() = ' ';

  // With the leading-zero flag the padding blanks turn into zeros; without it they are removed, as
  // is a blanked lone zero.
  for (char& c : integer_part)
    if (c == ' ' && (format.flags & kNcFormatLeadingZeros)) c = '0';
  integer_part.erase(std::remove(integer_part.begin(), integer_part.end(), ' '), integer_part.end());

  // Trailing zeros go from the decimal digits only: 100 stays 100, and 0 never becomes empty.
  if (!(format.flags & kNcFormatTrailingZeros))
    while (!decimal_part.empty() && decimal_part.back() == '0') decimal_part.pop_back();
  // Example: value 0 with the no-integer-digit rule and 3 decimals has both parts empty here, and
  // writes "0".
  if (integer_part.empty() && decimal_part.empty()) integer_part.assign(1, '0');

  // A value that rounds to zero, such as -0.0004 with 3 decimals, writes without '-'. The plus
  // flag then applies instead.
  bool any_digit = integer_part.find_first_of("123456789") != std::string::npos ||
                   decimal_part.find_first_of("123456789") != std::string::npos;
  std::string out;
  if (value < 0 && any_digit)
    out += '-';
  else if (format.flags & kNcFormatPlus)
    out += '+';
  out += integer_part;
  // The '.' from fixed_text is dropped with the split, so the separator of the spec is the only
  // point written.
  if (format.separator) out += format.separator;
  out += decimal_part;
  return out;
}

}  // namespace core
