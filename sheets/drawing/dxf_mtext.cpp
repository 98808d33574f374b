// DXF notes as lines of text.
#include "sheets/drawing/dxf_mtext.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <limits>
#include <unordered_set>
#include <utility>

#include "platform/text_codec.h"

namespace sheets {
namespace {

// CAD programs space a note's lines 5/3 of its height apart, times its spacing factor, which they
// keep between these.
constexpr double kLineSpacing = 5.0 / 3.0;
constexpr double kLeastSpacingFactor = 0.25, kMostSpacingFactor = 4.0;
// No width or place of a note's layout passes this, nor its point's distance plus it the largest
// double: a height or width factor that could make one larger is ignored.
constexpr double kMostNoteLength = std::numeric_limits<double>::max() / 8;

// The bytes of the character at i: two for a CP950 character in a CP950 file, whose second byte may
// be a '\\', '{', '}' or '^' that is no code of the note; else one.
std::size_t char_bytes(std::string_view s, std::size_t i, DxfTextEncoding encoding) {
  return encoding == DxfTextEncoding::cp950 ? plat::cp950_char_len(s, i) : 1;
}

// The switches whose value runs to a ';'.
bool takes_value(char c) {
  switch (c) {
    case 'f': case 'F': case 'H': case 'W': case 'Q': case 'T': case 'A': case 'C': case 'c': case 'p': return true;
    default: return false;
  }
}

// A paragraph of a note in CP950: where its width factor changes (from byte 0 on), and how its
// lines stand in the note's box (0 left, 1 centre, 2 right; -1 as the note's point).
struct MTextParagraph {
  std::string text;
  std::vector<std::pair<std::size_t, double>> widths;
  int alignment = -1;
};

// A paragraph's alignment by its \p switch (its "q" option): 0 left, 1 centre, 2 right; -1 none.
int paragraph_alignment(std::string_view value) {
  for (std::size_t i = 0; i + 1 < value.size(); ++i) {
    if (value[i] != 'q' || (i > 0 && value[i - 1] != ',' && value[i - 1] != 'x')) continue;
    switch (value[i + 1]) {
      case 'l': case 'j': case 'd': return 0;
      case 'c': return 1;
      case 'r': return 2;
      default: return -1;
    }
  }
  return -1;
}

// A \W value: a factor, or one relative to the width factor in force ("0.8x").
double width_value(std::string_view value, double current) {
  const bool relative = !value.empty() && (value.back() == 'x' || value.back() == 'X');
  if (relative) value.remove_suffix(1);
  double v = 0;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
  if (error != std::errc() || end == value.data() || !std::isfinite(v) || v <= 0) return current;
  return relative ? current * v : v;
}

// The paragraphs of a note, each with the width factors of its runs and its alignment, in CP950.
// A \W whose factor passes most_width is ignored, as \W0; is.
class NoteReader {
 public:
  NoteReader(DxfTextEncoding encoding, std::function<void(MTextParagraph&&)> paragraph,
             double most_width = std::numeric_limits<double>::infinity())
      : encoding_(encoding), paragraph_(std::move(paragraph)), most_width_(most_width) {}

  void read(std::string_view s) {
    text_end_ = s.data() + s.size();
    feed(s);
    end_paragraph();
  }

 private:
  void flush() {
    if (run_.empty()) return;
    done_.text += decode_dxf_text(run_, encoding_);
    run_.clear();
  }
  // A sign the note escapes: put in after the bytes before it are decoded, so that a backslash
  // never starts an escape of what follows it.
  void literal(char c) {
    flush();
    done_.text += c;
  }
  void end_paragraph() {
    flush();
    done_.alignment = alignment_;
    paragraph_(std::move(done_));
    done_ = {};
    done_.widths.push_back({0, width_});
  }
  void set_width(double w) {
    if (w == width_) return;
    flush();
    width_ = w;
    if (!done_.widths.empty() && done_.widths.back().first == done_.text.size()) done_.widths.back().second = w;
    else done_.widths.push_back({done_.text.size(), w});
  }

  // The first ';' at or after `from` of s (the note's text or a part of it), outside two-byte
  // characters; npos when none. The last search runs to the text's end and is kept: a note of many
  // codes without their ';' is read in one pass, not one per code.
  std::size_t find_semicolon(std::string_view s, std::size_t from) {
    const char* begin = s.data() + from;
    if (!(searched_from_ && searched_from_ <= begin && begin <= found_)) {
      const std::string_view rest(begin, static_cast<std::size_t>(text_end_ - begin));
      found_ = text_end_;
      for (std::size_t i = 0; i < rest.size(); i += char_bytes(rest, i, encoding_))
        if (rest[i] == ';') {
          found_ = begin + i;
          break;
        }
      searched_from_ = begin;
    }
    return found_ < s.data() + s.size() ? static_cast<std::size_t>(found_ - s.data()) : std::string_view::npos;
  }

  // The first of the signs at or after from outside the note's codes; npos when none. A switch's
  // value, and a stacked fraction inside, run to their first ';', which is skipped with them: so a ';'
  // or a '/' of a switch inside a stacked fraction is not taken for the fraction's own.
  std::size_t find_outside_codes(std::string_view s, std::size_t from, std::string_view signs) {
    for (std::size_t i = from; i < s.size();) {
      const std::size_t n = char_bytes(s, i, encoding_);
      if (n == 1 && s[i] == '\\' && i + 1 < s.size()) {
        if (takes_value(s[i + 1]) || s[i + 1] == 'S') {
          const std::size_t semicolon = find_semicolon(s, i + 2);
          if (semicolon == std::string_view::npos) return std::string_view::npos;
          i = semicolon + 1;
        } else {
          i += 2;
        }
        continue;
      }
      if (n == 1 && signs.find(s[i]) != std::string_view::npos) return i;
      i += n;
    }
    return std::string_view::npos;
  }

  // The end of the code starting with the backslash at i: a switch's value runs to its ';', a
  // stacked fraction to the first ';' outside the switches inside it.
  std::size_t code_end(std::string_view s, std::size_t i) {
    if (i + 1 >= s.size()) return s.size();
    const char c = s[i + 1];
    if (!takes_value(c) && c != 'S') return i + 2;
    const std::size_t semicolon = c == 'S' ? find_outside_codes(s, i + 2, ";") : find_semicolon(s, i + 2);
    return semicolon == std::string_view::npos ? s.size() : semicolon + 1;
  }

  void feed(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
      const std::size_t n = char_bytes(s, i, encoding_);
      const char c = s[i];
      if (n == 2) {
        run_.append(s.substr(i, 2));
        i += 2;
      } else if (c == '{') {
        // Braces deeper than CAD programs write keep no width of their own: a note of millions of
        // them holds no more than its text.
        if (braces_.size() < kMostNestedBraces) braces_.push_back(width_);
        else ++braces_beyond_;
        ++i;
      } else if (c == '}') {
        if (braces_beyond_ > 0) {
          --braces_beyond_;
        } else if (!braces_.empty()) {
          set_width(braces_.back());
          braces_.pop_back();
        }
        ++i;
      } else if (c == '^' && i + 1 < s.size() && (s[i + 1] == 'J' || s[i + 1] == 'I' || s[i + 1] == ' ')) {
        // A control character as DXF writes it: a line feed, a tab, or the caret itself.
        if (s[i + 1] == 'J') end_paragraph();
        else run_ += s[i + 1] == 'I' ? ' ' : '^';
        i += 2;
      } else if (c != '\\' || i + 1 == s.size()) {
        run_ += c;
        ++i;
      } else {
        i = code(s, i);
      }
    }
  }

  // The code at i, done; where it ends.
  std::size_t code(std::string_view s, std::size_t i) {
    const char c = s[i + 1];
    switch (c) {
      case 'P':  // a paragraph
      case 'X':  // a dimension's text under its line
      case 'N':  // a column
        end_paragraph();
        return i + 2;
      case '~': run_ += ' '; return i + 2;
      case '\\':
      case '{':
      case '}': literal(c); return i + 2;
      case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': return i + 2;
      case 'S': {
        // A stacked fraction: its top and bottom parted by '^', '/' or '#', read as top/bottom, each
        // with its codes and braces taken as the rest of the note's.
        const std::size_t end = code_end(s, i);
        const std::size_t value_end = end > i + 2 && s[end - 1] == ';' ? end - 1 : end;
        const std::string_view value = s.substr(i + 2, value_end - (i + 2));
        const std::size_t bar = find_outside_codes(value, 0, "^/#");
        const std::string_view top = value.substr(0, bar);
        const std::string_view bottom = bar == std::string_view::npos ? std::string_view() : value.substr(bar + 1);
        // A fraction stacked in a fraction's part is read so too, a few deep; deeper ones, which no
        // CAD program writes, are left out.
        if (stacks_ == kMostNestedStacks) return end;
        ++stacks_;
        feed(top);
        if (!top.empty() && !bottom.empty()) run_ += '/';
        feed(bottom);
        --stacks_;
        return end;
      }
      default:
        if (takes_value(c)) {
          const std::size_t end = code_end(s, i);
          const std::size_t value_end = end > i + 2 && s[end - 1] == ';' ? end - 1 : end;
          const std::string_view value = s.substr(i + 2, value_end - (i + 2));
          if (c == 'W')
            if (const double w = width_value(value, width_); w <= most_width_) set_width(w);
          if (c == 'p')
            if (const int a = paragraph_alignment(value); a >= 0) alignment_ = a;
          return end;
        }
        // \U+, \M+ and any other: decoded as a TEXT's are.
        run_ += '\\';
        return i + 1;
    }
  }

  DxfTextEncoding encoding_;
  std::function<void(MTextParagraph&&)> paragraph_;
  double most_width_;
  MTextParagraph done_{{}, {{0, 1.0}}, -1};
  std::string run_;  // bytes in the file's encoding, not yet decoded
  double width_ = 1.0;
  int alignment_ = -1;
  std::vector<double> braces_;  // the width factor before each open brace
  static constexpr int kMostNestedStacks = 4;
  static constexpr std::size_t kMostNestedBraces = 64;
  std::size_t braces_beyond_ = 0;
  int stacks_ = 0;  // the stacked fractions being read, one in another
  const char* text_end_ = nullptr;
  const char* searched_from_ = nullptr;  // the last search for a ';': where it began and what it
  const char* found_ = nullptr;          // found (the text's end for none)
};

// The object coordinates of a world point or direction under the extrusion: the object placement is
// a turn, so its transpose takes world coordinates back.
DxfPoint3 to_object(const DxfPlacement& object, const DxfPoint3& v) {
  DxfPoint3 out{};
  for (std::size_t i = 0; i < 3; ++i) out[i] = object.m[0][i] * v[0] + object.m[1][i] * v[1] + object.m[2][i] * v[2];
  return out;
}

// The CP950 codes of the characters that never start a line (closing marks, full stops, commas)
// and of those that never end one (opening marks).
struct LineBreakMarks {
  std::unordered_set<std::uint16_t> no_start, no_end;
};
const LineBreakMarks& line_break_marks() {
  static const LineBreakMarks marks = [] {
    LineBreakMarks m;
    const auto fill = [](std::unordered_set<std::uint16_t>& set, const char* utf8) {
      for (const std::uint16_t code : cp950_codes(plat::utf8_to_cp950(utf8)))
        if (code > 0xFF) set.insert(code);
    };
    fill(m.no_start, "，。、；：？！）」』】》〉〕｝．…‥‧﹐﹑﹒﹔﹕﹖﹗︰％");
    fill(m.no_end, "（「『【《〈〔｛");
    return m;
  }();
  return marks;
}

std::uint16_t code_at(std::string_view s, std::size_t i, std::size_t n) {
  return static_cast<std::uint16_t>(n == 2 ? static_cast<unsigned char>(s[i]) << 8 | static_cast<unsigned char>(s[i + 1])
                                           : static_cast<unsigned char>(s[i]));
}

// A paragraph's lines where the box's width breaks them: between words, and between two Chinese
// characters unless the second never starts a line or the first never ends one. A word wider than
// the box stands on a line of its own. Calls line(begin, end) for each, in bytes of the paragraph.
template <class Line>
void break_lines(const MTextParagraph& p, double height, double most_width, DxfTextMeasure& measure, Line line) {
  const std::string_view s = p.text;
  const LineBreakMarks& marks = line_break_marks();
  std::size_t line_start = 0, run = 0;
  double width = 0;
  // The last place the line may break: where it would end, where the next would start, and the
  // width up to that start.
  struct Break {
    std::size_t end = 0, next = 0;
    double width_at_next = 0;
    bool any = false;
  } at;
  std::size_t previous = std::string_view::npos, previous_bytes = 0;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = plat::cp950_char_len(s, i);
    while (run + 1 < p.widths.size() && p.widths[run + 1].first <= i) ++run;
    const double w = height * p.widths[run].second * measure.char_advance(s, i, n);
    if (n == 1 && s[i] == ' ') {
      at = {i, i + 1, width + w, true};
    } else if (n == 2 && previous != std::string_view::npos && previous_bytes == 2 &&
               !marks.no_start.contains(code_at(s, i, 2)) && !marks.no_end.contains(code_at(s, previous, 2))) {
      at = {i, i, width, true};
    }
    if (width + w > most_width && at.any && at.end > line_start) {
      line(line_start, at.end);
      line_start = at.next;
      at.any = false;
      if (line_start > i) {
        // The space the line broke at is left out.
        width = 0;
        previous = std::string_view::npos;
        i += n;
        continue;
      }
      width -= at.width_at_next;
    }
    width += w;
    previous = i;
    previous_bytes = n;
    i += n;
  }
  line(line_start, s.size());
}

void mtext_paragraphs(std::string_view text, DxfTextEncoding encoding, const std::function<void(MTextParagraph&&)>& each,
                      double most_width = std::numeric_limits<double>::infinity()) {
  NoteReader(encoding, each, most_width).read(text);
}

}  // namespace

std::vector<std::string> mtext_paragraphs(std::string_view text, DxfTextEncoding encoding) {
  std::vector<std::string> out;
  mtext_paragraphs(text, encoding, [&out](MTextParagraph&& p) { out.push_back(std::move(p.text)); });
  return out;
}

std::vector<DxfTextShape> mtext_lines(const DxfMText& note, const DxfPoint3& extrusion, DxfTextEncoding encoding,
                                      DxfTextMeasures& measures, long long most_bytes) {
  const std::string font(plat::cp950_cut(decode_dxf_name(note.style, encoding), kDxfFontBytes));
  DxfTextMeasure& measure = measures.of(font);
  DxfTextPieces pieces(font, most_bytes);
  // The note's text is held while it is laid out, and a paragraph of it at a time: weighed before a
  // character of it is read. Each paragraph then makes a text per record's bytes at least: the least
  // the note can keep is weighed, paragraph by paragraph, before the paragraph is measured.
  pieces.hold(2 * static_cast<long long>(note.text.size()));
  const long long least_piece_bytes = kDxfLineBytes + dxf_text_bytes(0, font.size());
  long long least_pieces = 0, paragraphs = 0;
  double whole = 0;  // the note's text end to end at a height of 1, its factors left out
  mtext_paragraphs(note.text, encoding, [&](MTextParagraph&& p) {
    least_pieces += static_cast<long long>((p.text.size() + kDxfTextBytes - 1) / kDxfTextBytes);
    if (least_pieces * least_piece_bytes > most_bytes) throw DxfBudgetPassed{};
    whole += measure.advance(p.text);
    ++paragraphs;
  });

  // A height is taken where the whole text at it and the box of as many lines as the note can
  // make (a paragraph each, and one more at each character it could break before) stay within
  // kMostNoteLength; else the note has the height of one without it. A width factor is taken where
  // the whole text at the height and that factor stays within it: no line is then lost to a factor
  // beyond numbers, and no real note meets the bound.
  const double rows_most = static_cast<double>(paragraphs) + static_cast<double>(note.text.size());
  const double tallest = 1 + (rows_most - 1) * kLineSpacing * kMostSpacingFactor;
  const bool height_kept = std::isfinite(note.height) &&
                           std::fabs(note.height) * std::max({whole, tallest, 1.0}) <= kMostNoteLength;
  const double height = height_kept ? note.height : kDxfNoteHeight;
  const double most_width = std::min(std::numeric_limits<double>::max(),
                                     kMostNoteLength / (std::fabs(height) * std::max(whole, 1.0)));
  // Lines break where they pass the box.
  const bool breaks = std::isfinite(note.box_width) && note.box_width > 0 && height > 0;
  const int attachment = note.attachment >= 1 && note.attachment <= 9 ? note.attachment : 1;
  const int column = (attachment - 1) % 3, row = (attachment - 1) / 3;  // left, centre, right; top, middle, bottom

  // The lines, each along the baseline from 0 for now: its first piece, width, row and alignment.
  struct Line {
    std::size_t first;
    double width;
    int row;
    int alignment;
  };
  std::vector<Line> lines;
  int rows = 0;
  double widest = 0;
  const auto lay_out = [&](MTextParagraph&& p) {
    const auto add_line = [&](std::size_t begin, std::size_t end) {
      const int at_row = rows++;
      if (begin >= end) return;
      const std::size_t first = pieces.size();
      double along = 0;
      for (std::size_t r = 0; r < p.widths.size(); ++r) {
        const std::size_t from = std::max(begin, p.widths[r].first);
        const std::size_t to = std::min(end, r + 1 < p.widths.size() ? p.widths[r + 1].first : p.text.size());
        if (from >= to) continue;
        along = pieces.add(std::string_view(p.text).substr(from, to - from), along, 0, height, p.widths[r].second, measure);
      }
      lines.push_back({first, along, at_row, p.alignment});
      widest = std::max(widest, along);
    };
    if (breaks) break_lines(p, height, note.box_width, measure, add_line);
    else add_line(0, p.text.size());
  };
  mtext_paragraphs(note.text, encoding, lay_out, most_width);

  const double factor = std::isfinite(note.line_spacing)
                            ? std::clamp(note.line_spacing, kLeastSpacingFactor, kMostSpacingFactor)
                            : 1.0;
  const double spacing = kLineSpacing * height * factor;
  // The box's top above the point (none, half the box, the whole box): the first line's characters
  // stand a height below it, the last line's baseline is the box's bottom. Across, the box is the
  // note's width, or its widest line's; the point is on its left, middle or right, and each line
  // stands in it as its paragraph aligns it, else as the point.
  const double box = height + (rows - 1) * spacing;
  const double top = row == 0 ? 0 : row == 1 ? box / 2 : box;
  const double box_width = breaks ? note.box_width : widest;
  const double box_left = -column / 2.0 * box_width;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    const double share = (l.alignment >= 0 ? l.alignment : column) / 2.0;
    const std::size_t last = k + 1 < lines.size() ? lines[k + 1].first : pieces.size();
    pieces.shift(l.first, last, box_left + share * (box_width - l.width), top - height - l.row * spacing);
  }

  const DxfPlacement object = dxf_object_placement(extrusion);
  DxfTextFrame frame;
  frame.at = to_object(object, note.at);
  const DxfPoint3 x_axis = to_object(object, note.direction);
  const bool directed = std::isfinite(x_axis[0]) && std::isfinite(x_axis[1]) && std::hypot(x_axis[0], x_axis[1]) > 0;
  frame.angle = directed ? std::atan2(x_axis[1], x_axis[0]) : note.rotation_deg * kDxfDegree;
  return std::move(pieces).placed(frame);
}

}  // namespace sheets
