// DXF notes as lines of text.
#include "sheets/drawing/dxf_mtext.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/device_context.h"
#include "platform/text_codec.h"

namespace sheets {
namespace {

// CAD programs space a note's lines 5/3 of its height apart, times its spacing factor, which they
// keep between these.
constexpr double kLineSpacing = 5.0 / 3.0;
constexpr double kLeastSpacingFactor = 0.25, kMostSpacingFactor = 4.0;

// The bytes of the character at i: two for a CP950 character in a CP950 file, whose second byte may
// be a '\\', '{', '}' or '^' that is no code of the note; else one.
std::size_t char_bytes(std::string_view s, std::size_t i, DxfTextEncoding encoding) {
  return encoding == DxfTextEncoding::cp950 ? plat::cp950_char_len(s, i) : 1;
}

// The first of the bytes `signs` at or after from, outside two-byte characters; npos when none.
std::size_t find_sign(std::string_view s, std::size_t from, std::string_view signs, DxfTextEncoding encoding) {
  for (std::size_t i = from; i < s.size(); i += char_bytes(s, i, encoding))
    if (signs.find(s[i]) != std::string_view::npos) return i;
  return std::string_view::npos;
}

// Calls paragraph(std::string&& cp950) for each paragraph of the note's text, in order.
template <class Paragraph>
void each_paragraph(std::string_view s, DxfTextEncoding encoding, Paragraph paragraph) {
  std::string done;  // CP950
  std::string run;   // bytes in the file's encoding, not yet decoded
  const auto flush = [&] {
    if (run.empty()) return;
    done += decode_dxf_text(run, encoding);
    run.clear();
  };
  // A sign the note escapes: put in after the bytes before it are decoded, so that a backslash never
  // starts an escape of what follows it.
  const auto literal = [&](char c) {
    flush();
    done += c;
  };
  const auto end_paragraph = [&] {
    flush();
    paragraph(std::move(done));
    done.clear();
  };
  // A switch's value runs to its ';' (or the text's end).
  const auto after_value = [&](std::size_t from) {
    const std::size_t semicolon = find_sign(s, from, ";", encoding);
    return semicolon == std::string_view::npos ? s.size() : semicolon + 1;
  };
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t n = char_bytes(s, i, encoding);
    const char c = s[i];
    if (n == 2) {
      run.append(s.substr(i, 2));
      i += 2;
    } else if (c == '{' || c == '}') {
      ++i;
    } else if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'J' || s[i + 1] == 'I' || s[i + 1] == ' ')) {
      // A control character as DXF writes it: a line feed, a tab, or the caret itself.
      if (s[i + 1] == 'J') end_paragraph();
      else run += s[i + 1] == 'I' ? ' ' : '^';
      i += 2;
    } else if (c != '\\' || i + 1 == s.size()) {
      run += c;
      ++i;
    } else {
      switch (s[i + 1]) {
        case 'P':  // a paragraph
        case 'X':  // a dimension's text under its line
        case 'N':  // a column
          end_paragraph();
          i += 2;
          break;
        case '~':
          run += ' ';
          i += 2;
          break;
        case '\\':
        case '{':
        case '}':
          literal(s[i + 1]);
          i += 2;
          break;
        case 'L': case 'l': case 'O': case 'o': case 'K': case 'k':
          i += 2;
          break;
        case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c': case 'p':
          i = after_value(i + 2);
          break;
        case 'S': {
          // A stacked fraction: its top and bottom parted by '^', '/' or '#', read as top/bottom.
          const std::size_t end = after_value(i + 2);
          const std::size_t value_end = end > i + 2 && s[end - 1] == ';' ? end - 1 : end;
          const std::string_view value = s.substr(i + 2, value_end - (i + 2));
          const std::size_t bar = find_sign(value, 0, "^/#", encoding);
          const std::string_view top = value.substr(0, bar);
          const std::string_view bottom = bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1);
          run += top;
          if (!top.empty() && !bottom.empty()) run += '/';
          run += bottom;
          i = end;
          break;
        }
        default:
          // \U+, \M+ and any other: decoded as a TEXT's are.
          run += c;
          ++i;
          break;
      }
    }
  }
  end_paragraph();
}

// The object coordinates of a world point or direction under the extrusion: the object placement is
// a turn, so its transpose takes world coordinates back.
DxfPoint3 to_object(const DxfPlacement& object, const DxfPoint3& v) {
  DxfPoint3 out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = object.m[0][i] * v[0] + object.m[1][i] * v[1] + object.m[2][i] * v[2];
  return out;
}

}  // namespace

std::vector<std::string> mtext_paragraphs(std::string_view text, DxfTextEncoding encoding) {
  std::vector<std::string> out;
  each_paragraph(text, encoding, [&out](std::string&& p) { out.push_back(std::move(p)); });
  return out;
}

std::vector<DxfTextShape> mtext_lines(const DxfMText& note, const DxfPoint3& extrusion, DxfTextEncoding encoding,
                                      long long most_bytes) {
  const std::string font(plat::cp950_cut(decode_dxf_name(note.style, encoding), kDxfFontBytes));
  const std::string face = plat::cp950_to_utf8(font);
  const auto width_of = [&face](std::string_view cp950) {
    return plat::text_width_in_heights(face, plat::cp950_to_utf8(cp950));
  };
  const double height = note.height;
  // Lines break where they pass the box, told in heights as the widths are.
  const bool breaks = std::isfinite(note.box_width) && note.box_width > 0 && height > 0;
  const double most_width = breaks ? note.box_width / height : 0;
  const int attachment = note.attachment >= 1 && note.attachment <= 9 ? note.attachment : 1;
  const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;  // left, centre, right; top, middle, bottom

  // The lines, each placed along the baseline for now: its shift left of the point (a share of its
  // width), its row counted in `rows`. An empty line takes its row and holds no text.
  std::vector<DxfTextShape> lines;
  std::vector<int> line_rows;
  int rows = 0;
  long long held = 0;
  const auto add_line = [&](std::string_view cp950) {
    const int at_row = rows++;
    if (cp950.empty()) return;
    DxfTextShape line;
    DxfTextData& t = line.text;
    const std::string_view shown = plat::cp950_cut(cp950, kDxfTextBytes);
    t.codes = cp950_codes(shown);
    t.font = font;
    held += kDxfLineBytes + dxf_text_bytes(t.codes.capacity(), t.font.capacity());
    if (held > most_bytes) throw DxfBudgetPassed{};
    t.insertion = {-column / 2.0 * width_of(shown) * height, 0};
    lines.push_back(std::move(line));
    line_rows.push_back(at_row);
  };
  each_paragraph(note.text, encoding, [&](std::string&& paragraph) {
    if (!breaks) {
      add_line(paragraph);
      return;
    }
    const double space = width_of(" ");
    std::size_t line_start = 0, line_end = 0;  // the line gathered so far: paragraph[line_start, line_end)
    double width = 0;
    for (std::size_t word_start = 0; word_start <= paragraph.size();) {
      std::size_t word_end = paragraph.find(' ', word_start);
      if (word_end == std::string::npos) word_end = paragraph.size();
      const double word = width_of(std::string_view(paragraph).substr(word_start, word_end - word_start));
      if (line_end > line_start && width + space + word > most_width) {
        add_line(std::string_view(paragraph).substr(line_start, line_end - line_start));
        line_start = word_start;
        width = word;
      } else {
        width += (word_start > line_start ? space : 0) + word;
      }
      line_end = word_end;
      word_start = word_end + 1;
    }
    add_line(std::string_view(paragraph).substr(line_start, line_end - line_start));
  });

  const double factor = std::isfinite(note.line_spacing)
                            ? std::clamp(note.line_spacing, kLeastSpacingFactor, kMostSpacingFactor)
                            : 1.0;
  const double spacing = kLineSpacing * height * factor;
  // The box's top above the point (none, half the box, the whole box): the first line's characters
  // stand a height below it, the last line's baseline is the box's bottom.
  const double box = height + (rows - 1) * spacing;
  const double top = row == 0 ? 0 : row == 1 ? box / 2 : box;
  const DxfPlacement object = dxf_object_placement(extrusion);
  const DxfPoint3 at = to_object(object, note.at);
  const DxfPoint3 x_axis = to_object(object, note.direction);
  const bool directed = std::isfinite(x_axis[0]) && std::isfinite(x_axis[1]) && std::hypot(x_axis[0], x_axis[1]) > 0;
  const double angle = directed ? std::atan2(x_axis[1], x_axis[0]) : note.rotation_deg * kDxfDegree;
  const double cs = std::cos(angle), sn = std::sin(angle);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    DxfTextData& t = lines[k].text;
    const double x = t.insertion[0], y = top - height - line_rows[k] * spacing;
    t.insertion = {at[0] + x * cs - y * sn, at[1] + x * sn + y * cs};
    t.alignment_point = t.insertion;
    t.height = height;
    t.angle = angle;
    lines[k].elevation = at[2];
  }
  return lines;
}

}  // namespace sheets
