// The DXF guard: dxflib's own way of reading lines and pairs from a stream, replayed over the
// bytes, with the state its count handlers keep.
#include "sheets/drawing/dxf_guard.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>

#include "sheets/drawing/dxf_reader.h"

namespace sheets {
namespace {

// dxflib reads a line with getline into a buffer of this many bytes: a line of more bytes than
// the buffer holds before its line feed fails the stream, which then never reaches its end.
constexpr std::size_t kLineBuffer = kDxfLongestLine + 1;
// The fewest bytes an item behind a count takes: its group code, a line end, a value line end.
constexpr std::size_t kMinItemBytes = 4;
constexpr std::string_view kBinarySentinel = "AutoCAD Binary DXF";

// A stream read by getline and eof as dxflib does it: the end flag is set by the read that runs
// into the end, and a read at the end gives an empty line.
class DxfLineReplay {
 public:
  explicit DxfLineReplay(std::string_view bytes) : bytes_(bytes) {}

  // The next line as read, line feed left out; false when the stream was already at its end.
  bool line(std::string_view& s) {
    if (eof_) return false;
    ++lines_;
    start_ = pos_;
    const std::size_t left = bytes_.size() - pos_;
    const char* p = bytes_.data() + pos_;
    const auto* feed = static_cast<const char*>(std::memchr(p, '\n', std::min(left, kLineBuffer)));
    if (feed) {
      const auto n = static_cast<std::size_t>(feed - p);
      s = std::string_view(p, n);
      pos_ += n + 1;
    } else if (left < kLineBuffer) {
      s = std::string_view(p, left);
      pos_ = bytes_.size();
      eof_ = true;
    } else {
      s = {};
      too_long_ = eof_ = true;
    }
    return true;
  }

  bool at_end() const { return eof_; }
  bool too_long() const { return too_long_; }
  std::size_t left() const { return bytes_.size() - pos_; }
  int lines() const { return lines_; }
  // Where the last line read starts in the bytes.
  std::size_t line_start() const { return start_; }

 private:
  std::string_view bytes_;
  std::size_t pos_ = 0;
  std::size_t start_ = 0;
  bool eof_ = false;
  bool too_long_ = false;
  int lines_ = 0;
};

// A group code line as dxflib strips it: line ends, spaces and tabs at the end, spaces and tabs in
// front.
std::string_view stripped_code(std::string_view s) {
  while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  return s;
}
// A value line as dxflib strips it: line ends only.
std::string_view stripped_value(std::string_view s) {
  while (!s.empty() && s.back() == '\r') s.remove_suffix(1);
  return s;
}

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

enum class Kind { other, polyline, lwpolyline, spline, leader, hatch };

Kind kind_of(std::string_view value) {
  if (value == "LWPOLYLINE") return Kind::lwpolyline;
  if (value == "POLYLINE") return Kind::polyline;
  if (value == "SPLINE") return Kind::spline;
  if (value == "LEADER") return Kind::leader;
  if (value == "HATCH") return Kind::hatch;
  return Kind::other;
}

// The light polyline's vertex array as dxflib keeps it across entities.
struct VertexState {
  int max = 0;
  int index = 0;
  bool allocated = false;
};

// A count and the values of its kind read after it in its entity. dxflib sizes an array by the
// count and hands over that many items whatever the file holds, so the values must be there.
struct CountedValues {
  int value_code = 0;  // the group code of the counted values
  int count = 0;
  int present = 0;
  int line = 0;  // the count's line
  bool open = false;
};

// The counts of an entity kind: the group code of the count and of the values it counts.
struct CountCodes {
  int count_code;
  int value_code;
};
constexpr std::array<CountCodes, 1> kLightPolylineCounts = {{{90, 10}}};
constexpr std::array<CountCodes, 3> kSplineCounts = {{{72, 40}, {73, 10}, {74, 11}}};
constexpr std::array<CountCodes, 1> kLeaderCounts = {{{76, 10}}};

// The counts an entity kind has; none for most.
std::span<const CountCodes> count_codes_of(Kind kind) {
  switch (kind) {
    case Kind::lwpolyline: return kLightPolylineCounts;
    case Kind::spline: return kSplineCounts;
    case Kind::leader: return kLeaderCounts;
    default: return {};
  }
}

// The line of the first open count whose values fell short; 0 when none did. Closes them all.
int close_counts(std::array<CountedValues, 3>& counts) {
  int short_line = 0;
  for (CountedValues& c : counts) {
    if (c.open && c.present < c.count && short_line == 0) short_line = c.line;
    c.open = false;
  }
  return short_line;
}

// Calls visit(code, value, line of the code) for each pair as dxflib reads them, until it returns
// false, the stream ends or a line is too long for dxflib's buffer.
template <class Visit>
void walk_pairs(std::string_view bytes, Visit visit) {
  DxfLineReplay in(bytes);
  std::string_view code_line, value_line;
  for (;;) {
    const bool pair = in.line(code_line) && in.line(value_line);
    if (in.too_long()) return;
    if (pair && !visit(to_int(stripped_code(code_line)), stripped_value(value_line), in.lines() - 1)) return;
    if (in.at_end()) return;
  }
}

}  // namespace

int dxf_group_code(std::string_view line) { return to_int(stripped_code(line)); }

void drop_carriage_returns(std::string& bytes) {
  char* const data = bytes.data();
  const std::size_t size = bytes.size();
  std::size_t to = 0, from = 0;
  while (from < size) {
    const void* cr = std::memchr(data + from, '\r', size - from);
    const std::size_t at = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - data) : size;
    if (to != from) std::memmove(data + to, data + from, at - from);
    to += at - from;
    from = at;
    if (from == size) break;
    if (from + 1 == size || data[from + 1] != '\n') data[to++] = '\r';  // a CR of its own stays
    ++from;
  }
  bytes.resize(to);
}

void walk_dxf_pairs(std::string_view bytes, const std::function<bool(int, std::string_view)>& visit) {
  walk_pairs(bytes, [&](int code, std::string_view value, int) { return visit(code, value); });
}

namespace {

// The entity kinds a refusal names: a few, each cut short and in plain characters, since the file
// may put anything there.
constexpr std::size_t kMostKindsNamed = 8;
constexpr std::size_t kLongestKindNamed = 32;

// The pairs that frame a block or a polyline's vertices rather than draw anything.
bool is_block_frame(std::string_view name) {
  return name == "BLOCK" || name == "ENDBLK" || name == "VERTEX" || name == "SEQEND" || name == "EOF";
}

void add_kind(std::vector<std::string>& kinds, std::string_view name) {
  std::string kind(name.substr(0, kLongestKindNamed));
  for (char& c : kind)
    if (c < 0x20 || c > 0x7E) c = '?';
  if (!kind.empty() && std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) kinds.push_back(std::move(kind));
}

}  // namespace

DxfGuardResult guard_dxf_bytes(std::string_view bytes) {
  if (bytes.substr(0, kBinarySentinel.size()) == kBinarySentinel) return {kDxfBinary, 1};
  if (const void* nul = std::memchr(bytes.data(), '\0', bytes.size())) {
    const auto before = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(nul) - bytes.data()));
    return {kDxfNulByte, static_cast<int>(std::count(before.begin(), before.end(), '\n')) + 1};
  }

  DxfLineReplay in(bytes);
  std::string_view code_line, value_line;
  Kind kind = Kind::other;
  VertexState lw;
  std::array<CountedValues, 3> counts{};
  bool seen_eof = false;
  int zero_pairs = 0, point_pairs = 0;
  for (;;) {
    const bool pair = in.line(code_line) && in.line(value_line);
    if (in.too_long()) return {kDxfLineTooLong, in.lines()};
    if (pair) {
      const int code = to_int(stripped_code(code_line));
      const std::string_view value = stripped_value(value_line);
      const int line = in.lines() - 1;
      if (code == 0 || code == 9) {
        if (const int short_line = close_counts(counts)) return {kDxfCountBeyondValues, short_line};
        if (kind == Kind::polyline || kind == Kind::lwpolyline) lw.max = std::min(lw.max, lw.index + 1);
        if (code == 0 && stripped_code(value) == "EOF") seen_eof = true;
        if (code == 0) ++zero_pairs;
        kind = kind_of(value);
      } else if (code != 999 && code < 1100) {
        if (code == 10) ++point_pairs;
        for (CountedValues& c : counts)
          if (c.open && c.value_code == code) ++c.present;
        const std::span<const CountCodes> codes = count_codes_of(kind);
        const auto counted = std::find_if(codes.begin(), codes.end(),
                                          [code](const CountCodes& k) { return k.count_code == code; });
        if (counted != codes.end()) {
          const int n = to_int(value);
          if (n < 0 || static_cast<std::size_t>(n) > in.left() / kMinItemBytes || n > INT_MAX / 4)
            return {kDxfCountBeyondValues, line};
          CountedValues& c = counts[static_cast<std::size_t>(counted - codes.begin())];
          if (c.open && c.present < c.count) return {kDxfCountBeyondValues, c.line};
          c = {counted->value_code, n, 0, line, true};
        }
        if (kind == Kind::lwpolyline) {
          if (code == 90) {
            lw.max = to_int(value);
            if (lw.max > 0) lw.allocated = true;
            lw.index = -1;
          } else if (code == 10 && lw.index < lw.max - 1) {
            ++lw.index;
          } else if (code == 42 && lw.index < lw.max && (lw.index < 0 || !lw.allocated)) {
            return {kDxfBulgeBeforeVertex, line};
          }
        }
      }
    }
    if (in.at_end()) break;
  }
  if (const int short_line = close_counts(counts)) return {kDxfCountBeyondValues, short_line};
  if (!seen_eof) {
    // The end came first: the reader stopped at the file's last line (the read after a last line
    // feed finds no line of the file, and an empty file has none).
    const int last_line = bytes.empty() ? 0 : bytes.ends_with('\n') ? in.lines() - 1 : in.lines();
    return {kDxfUnexpectedEof, last_line, zero_pairs, point_pairs};
  }
  return {0, 0, zero_pairs, point_pairs};
}

std::vector<std::string> dxf_entity_kinds(std::string_view bytes) {
  std::vector<std::string> kinds;
  bool naming_section = false, drawing_section = false;
  walk_pairs(bytes, [&](int code, std::string_view value, int) {
    if (naming_section && code == 2) {
      drawing_section = value == "ENTITIES" || value == "BLOCKS";
      naming_section = false;
    } else if (code == 0) {
      naming_section = value == "SECTION";
      if (naming_section || value == "ENDSEC") drawing_section = false;
      else if (drawing_section && !is_block_frame(value)) add_kind(kinds, value);
    }
    return kinds.size() < kMostKindsNamed;
  });
  return kinds;
}

namespace {

// The group codes whose values are numbers (reals, integers, flags), those of extended data included.
bool is_number_code(int code) {
  return (code >= 10 && code <= 99) || (code >= 110 && code <= 149) || (code >= 160 && code <= 179) ||
         (code >= 210 && code <= 239) || (code >= 270 && code <= 299) || (code >= 370 && code <= 389) ||
         (code >= 400 && code <= 409) || (code >= 420 && code <= 429) || (code >= 440 && code <= 469) ||
         (code >= 1010 && code <= 1071);
}

// What an empty number of this code in an entity of this kind becomes: the text of the value that
// dxflib stores as it comes, item by item, starting from what it set the item to (a light
// polyline's vertices and bulges, a spline's knots, points and weights, a leader's vertices, the
// counts that size them, and a hatch's edges, which are read the same way and drawn by nobody);
// none for a value dxflib keeps among the entity's values, which the pair's removal leaves at the
// value of an entity without it.
const char* stored_item_value(Kind kind, int code) {
  switch (kind) {
    case Kind::lwpolyline:
      return code == 90 || code == 10 || code == 20 || code == 30 || code == 42 ? "0" : nullptr;
    case Kind::spline:
      if (code == 41) return "1";
      return (code >= 72 && code <= 74) || code == 40 || code == 10 || code == 20 || code == 30 || code == 11 ||
                     code == 21 || code == 31
                 ? "0"
                 : nullptr;
    case Kind::leader: return code == 76 || code == 10 || code == 20 || code == 30 ? "0" : nullptr;
    case Kind::hatch: return "0";
    default: return nullptr;
  }
}

bool is_blank(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

}  // namespace

bool fill_empty_numbers(std::string& bytes) {
  // A line's new text: [at, at + length) of the bytes, its line end left out.
  struct Edit {
    std::size_t at, length;
    const char* text;
  };
  std::vector<Edit> edits;
  DxfLineReplay in(bytes);
  std::string_view code_line, value_line;
  Kind kind = Kind::other;
  for (;;) {
    if (!in.line(code_line)) break;
    const std::size_t code_at = in.line_start();
    const bool pair = in.line(value_line);
    if (in.too_long() || !pair) break;
    // Read as the guard and dxflib read them: a CR LF line's '\r' is no part of its code or value,
    // and stays at the end of a line given a new text.
    const int code = to_int(stripped_code(code_line));
    const std::string_view value = stripped_value(value_line);
    if (code == 0 || code == 9) {
      kind = kind_of(value);
    } else if (is_number_code(code) && is_blank(value)) {
      if (const char* item = stored_item_value(kind, code)) edits.push_back({in.line_start(), value.size(), item});
      else edits.push_back({code_at, stripped_value(code_line).size(), "999"});
    }
    if (in.at_end()) break;
  }
  if (edits.empty()) return false;
  std::string out;
  out.reserve(bytes.size() + 3 * edits.size());
  std::size_t from = 0;
  for (const Edit& e : edits) {
    out.append(bytes, from, e.at - from);
    out += e.text;
    from = e.at + e.length;
  }
  out.append(bytes, from, std::string::npos);
  bytes.swap(out);
  return true;
}

}  // namespace sheets
