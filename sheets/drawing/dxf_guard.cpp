// The DXF guard: dxflib's own way of reading lines and pairs, replayed over the bytes, with the
// state its count handlers keep.
#include "sheets/drawing/dxf_guard.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sheets/drawing/dxf_reader.h"

namespace sheets {
namespace {

// dxflib reads a line with fgets into a buffer of this many bytes, so a longer line arrives in
// pieces, each taken as a line of its own.
constexpr std::size_t kLineBuffer = 1024;
// The fewest bytes an item behind a count takes: its group code, a line end, a value line end.
constexpr std::size_t kMinItemBytes = 4;
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// A FILE read by fgets and feof as dxflib does it: the end flag is set only by a read that runs
// into the end, and a line that comes back empty leaves the previous text in place.
class LineReplay {
 public:
  explicit LineReplay(std::string_view bytes) : bytes_(bytes) {}

  bool stripped_line(std::string_view& s) {
    if (eof_) {
      s = {};
      return false;
    }
    if (pos_ >= bytes_.size()) {  // fgets gives nothing and sets the end flag
      eof_ = true;
      return true;
    }
    std::size_t n = 0;
    bool newline = false;
    while (n < kLineBuffer - 1 && pos_ + n < bytes_.size()) {
      if (bytes_[pos_ + n++] == '\n') {
        newline = true;
        break;
      }
    }
    if (!newline && n < kLineBuffer - 1) eof_ = true;
    std::string_view line = bytes_.substr(pos_, n);
    pos_ += n;
    ++lines_;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ' || line.back() == '\t'))
      line.remove_suffix(1);
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    s = line;
    return true;
  }

  bool at_end() const { return eof_; }
  std::size_t left() const { return bytes_.size() - pos_; }
  int lines() const { return lines_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  int lines_ = 0;
};

// strtol's value cut to an int, as dxflib takes a number: leading white space, a sign, the digits
// up to the first other byte; beyond a long, the long's limit.
int to_int(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  unsigned long long v = 0;
  bool overflow = false;
  const unsigned long long limit = negative ? static_cast<unsigned long long>(LONG_MAX) + 1 : LONG_MAX;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    const auto d = static_cast<unsigned long long>(s[i] - '0');
    if (overflow || v > (limit - d) / 10) overflow = true;
    else v = v * 10 + d;
  }
  long l;
  if (overflow) l = negative ? LONG_MIN : LONG_MAX;
  else l = negative ? static_cast<long>(0 - v) : static_cast<long>(v);
  return static_cast<int>(l);
}

enum class Kind { other, polyline, lwpolyline, spline, leader };

Kind kind_of(std::string_view value) {
  if (value == "LWPOLYLINE") return Kind::lwpolyline;
  if (value == "POLYLINE") return Kind::polyline;
  if (value == "SPLINE") return Kind::spline;
  if (value == "LEADER") return Kind::leader;
  return Kind::other;
}

// The light polyline's vertex array as dxflib keeps it across entities.
struct VertexState {
  int max = 0;
  int index = 0;
  bool allocated = false;
};

}  // namespace

DxfGuardResult guard_dxf_bytes(std::string_view bytes) {
  if (bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel ||
      bytes.find('\0') != std::string_view::npos)
    return {kDxfUnknown, 1};

  LineReplay in(bytes);
  std::string_view code_text, value;
  Kind kind = Kind::other;
  VertexState lw;
  bool seen_eof = false;
  int zero_pairs = 0, point_pairs = 0;
  for (;;) {
    const bool pair = in.stripped_line(code_text) && in.stripped_line(value);
    if (pair) {
      const int code = to_int(code_text);
      const int line = in.lines() - 1;
      if (code == 0 || code == 9) {
        if (kind == Kind::polyline || kind == Kind::lwpolyline) lw.max = std::min(lw.max, lw.index + 1);
        if (code == 0 && value == "EOF") seen_eof = true;
        if (code == 0) ++zero_pairs;
        kind = kind_of(value);
      } else if (code != 999 && code < 1100) {
        if (code == 10) ++point_pairs;
        const bool counts = (kind == Kind::lwpolyline && code == 90) ||
                            (kind == Kind::spline && (code == 72 || code == 73 || code == 74)) ||
                            (kind == Kind::leader && code == 76);
        if (counts) {
          const int n = to_int(value);
          if (n < 0 || static_cast<std::size_t>(n) > in.left() / kMinItemBytes || n > INT_MAX / 4)
            return {kDxfUnknown, line};
        }
        if (kind == Kind::lwpolyline) {
          if (code == 90) {
            lw.max = to_int(value);
            if (lw.max > 0) lw.allocated = true;
            lw.index = -1;
          } else if (code == 10 && lw.index < lw.max - 1) {
            ++lw.index;
          } else if (code == 42 && lw.index < lw.max && (lw.index < 0 || !lw.allocated)) {
            return {kDxfUnknown, line};
          }
        }
      }
    }
    if (in.at_end()) break;
  }
  if (!seen_eof) return {kDxfUnexpectedEof, in.lines(), zero_pairs, point_pairs};
  return {0, 0, zero_pairs, point_pairs};
}

}  // namespace sheets
