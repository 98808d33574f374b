// DXF entities into the reader's records.
#include "sheets/drawing/dxf_convert.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <utility>

#include "core/geometry/angles.h"
#include "core/geometry/bezier.h"
#include "core/geometry/colours.h"
#include "core/geometry/extents.h"
#include "platform/text_codec.h"

namespace sheets {
namespace {

// The colour number's size: negative numbers mark a layer that is off.
int aci_magnitude(int aci) { return aci >= 0 ? aci : (aci == INT_MIN ? INT_MAX : -aci); }

// Both coordinates must be neither NaN nor infinite; the builders' adders use this to drop such
// shapes without a word.
bool finite(const DxfPoint& p) { return std::isfinite(p[0]) && std::isfinite(p[1]); }

// Only called from aci_to_palette with 10 to 255: 1 to 9 are listed, 250 and above index a
// six-step grey table, and the rest are built from hue, value and saturation.
std::array<int, 3> aci_rgb(int aci) {
  switch (aci) {
    case 1: return {255, 0, 0};
    case 2: return {255, 255, 0};
    case 3: return {0, 255, 0};
    case 4: return {0, 255, 255};
    case 5: return {0, 0, 255};
    case 6: return {255, 0, 255};
    case 7: return {255, 255, 255};
    case 8: return {128, 128, 128};
    case 9: return {192, 192, 192};
    default: break;
  }
  if (aci >= 250) {
    static constexpr int kGreys[6] = {51, 91, 132, 173, 214, 255};
    const int g = kGreys[std::min(aci, 255) - 250];
    return {g, g, g};
  }
  // 10 to 249: 24 hues 15 degrees apart, five brightness steps, full and half saturation.
  static constexpr int kValue[10] = {255, 255, 204, 204, 153, 153, 127, 127, 76, 76};
  // Tens pick the hue and units the value and saturation, odd units at half saturation: 15 gives h
  // 0, v 153 and s 0.5, so c 76.5, x 0, m 76.5 and the colour {153, 77, 77}, lround taking halves
  // up.
  const double h = (aci / 10 - 1) * 15.0;
  const int sub = aci % 10;
  const double v = kValue[sub];
  const double s = (sub % 2) ? 0.5 : 1.0;
  const double c = v * s;
  const double hp = h / 60.0;
  const double x = c * (1 - std::fabs(std::fmod(hp, 2.0) - 1));
  double r = 0, g = 0, b = 0;
  if (hp < 1) r = c, g = x;
  else if (hp < 2) r = x, g = c;
  else if (hp < 3) g = c, b = x;
  else if (hp < 4) g = x, b = c;
  else if (hp < 5) r = x, b = c;
  else r = c, b = x;
  const double m = v - c;
  return {static_cast<int>(std::lround(r + m)), static_cast<int>(std::lround(g + m)),
          static_cast<int>(std::lround(b + m))};
}

// The point of the ellipse at parameter t, centre plus major times cos t plus minor times sin t.
DxfPoint ellipse_point(const DxfPoint& c, const DxfPoint& major, const DxfPoint& minor, double t) {
  return {c[0] + major[0] * std::cos(t) + minor[0] * std::sin(t),
          c[1] + major[1] * std::cos(t) + minor[1] * std::sin(t)};
}
// The derivative of ellipse_point in t, used to set a Bezier piece's inner points along its ends'
// tangents.
DxfPoint ellipse_tangent(const DxfPoint& major, const DxfPoint& minor, double t) {
  return {-major[0] * std::sin(t) + minor[0] * std::cos(t), -major[1] * std::sin(t) + minor[1] * std::cos(t)};
}

std::string code_point_cp950(std::uint32_t cp) {
  // Zero, surrogate halves and values past the Unicode range become "?" without being converted.
  if (cp == 0 || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return "?";
  std::string u;
  plat::append_utf8(u, cp);
  return plat::utf8_to_cp950(u);
}

// Reads exactly n hex digits from at, upper or lower case: "00B0" gives 176; false when they run
// past the end or any is not a digit, with value left partly built.
bool hex_digits(std::string_view s, std::size_t at, std::size_t n, std::uint32_t& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    const char c = s[i];
    int d = 0;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return false;
    value = value * 16 + static_cast<std::uint32_t>(d);
  }
  return true;
}

// UTF-8 text is converted as is; Latin-1 bytes are each taken as their own code point, written as
// UTF-8 and converted; CP950 bytes pass unchanged.
std::string run_to_cp950(std::string_view run, DxfTextEncoding encoding) {
  switch (encoding) {
    case DxfTextEncoding::utf8: return plat::utf8_to_cp950(run);
    case DxfTextEncoding::latin1: {
      std::string u;
      for (char c : run) plat::append_utf8(u, static_cast<unsigned char>(c));
      return plat::utf8_to_cp950(u);
    }
    case DxfTextEncoding::cp950: break;
  }
  return std::string(run);
}

}  // namespace

std::uint8_t aci_to_palette(int aci) {
  // A negative number marks a layer that is off, so it keeps its colour's size here.
  aci = aci_magnitude(aci);
  switch (aci) {
    case 1: return 12;
    case 2: return 14;
    case 3: return 10;
    case 4: return 11;
    case 5: return 9;
    case 6: return 13;
    // These three numbers share entry 0.
    case 0: case 7: case 256: return 0;
    case 8: return 8;
    case 9: return 7;
    default: break;
  }
  // Past 255 no colour is known, so entry 0.
  if (aci > 255) return 0;
  const auto c = aci_rgb(aci);
  int best = 0;
  // -1 marks that no palette entry was measured yet.
  long best_d = -1;
  for (int i = 0; i < 16; ++i) {
    const plat::Color p = core::color_index_to_rgb(static_cast<std::int16_t>(i));
    const long dr = plat::red_of(p) - c[0], dg = plat::green_of(p) - c[1], db = plat::blue_of(p) - c[2];
    const long d = dr * dr + dg * dg + db * db;
    // Squared RGB distance to each of the 16 palette colours; the strict test keeps the lower
    // index on a tie.
    if (best_d < 0 || d < best_d) best = i, best_d = d;
  }
  return static_cast<std::uint8_t>(best);
}

DxfPoint bulge_centre(const DxfPoint& p1, const DxfPoint& p2, double bulge) {
  // The centre lies on the chord's perpendicular through its midpoint, f chords from it: p1 (0,0),
  // p2 (2,0) and bulge 1 give f 0 and the centre (1,0); bulge 0 is never passed by
  // add_bulge_polyline, which draws those as segments.
  const double f = (1 - bulge * bulge) / (4 * bulge);
  const double dx = p2[0] - p1[0], dy = p2[1] - p1[1];
  return {(p1[0] + p2[0]) / 2 - f * dy, (p1[1] + p2[1]) / 2 + f * dx};
}

namespace {

// The sweep from t1 to t2 counter-clockwise, equal ends (or ends beyond numbers) the whole turn.
double ellipse_sweep(double t1, double t2) {
  // fmod keeps the sign of t2 - t1, so a negative remainder gets a turn added: t1 3π/2 and t2 π/2
  // give -π, then π.
  double sweep = std::fmod(t2 - t1, core::kTwoPi);
  if (sweep < 0) sweep += core::kTwoPi;
  // Written as a negated test so that a NaN sweep also becomes the whole turn.
  if (!(sweep >= 1e-9)) sweep = core::kTwoPi;
  return sweep;
}

}  // namespace

int ellipse_piece_count(double t1, double t2) {
  // One piece per quarter turn or part of one, the 1e-9 keeping an exact quarter at 1 piece rather
  // than 2: a whole turn gives 4.
  return std::max(1, static_cast<int>(std::ceil(ellipse_sweep(t1, t2) / (core::kPi / 2) - 1e-9)));
}

std::vector<DxfBezier> ellipse_beziers(const DxfPoint& centre, const DxfPoint& major, double ratio,
                                       double t1, double t2) {
  std::vector<DxfBezier> out;
  // The minor axis is the major turned a quarter turn counter-clockwise and scaled by ratio.
  const DxfPoint minor = {-major[1] * ratio, major[0] * ratio};
  const double sweep = ellipse_sweep(t1, t2);
  const int n = ellipse_piece_count(t1, t2);
  const double d = sweep / n;
  // Handle length for a cubic that follows an arc of angle d, taken along the tangents: a quarter
  // piece gives about 0.5523 of the tangent.
  const double k = 4.0 / 3.0 * std::tan(d / 4);
  for (int i = 0; i < n; ++i) {
    const double a = t1 + d * i, b = a + d;
    const DxfPoint p0 = ellipse_point(centre, major, minor, a);
    const DxfPoint p3 = ellipse_point(centre, major, minor, b);
    const DxfPoint ta = ellipse_tangent(major, minor, a), tb = ellipse_tangent(major, minor, b);
    out.push_back({p0, {p0[0] + k * ta[0], p0[1] + k * ta[1]}, {p3[0] - k * tb[0], p3[1] - k * tb[1]}, p3});
  }
  return out;
}

DxfTextEncoding dxf_text_encoding(std::string_view acadver, std::string_view codepage) {
  // ACADVER values are compared as text, which orders the same-length AC codes by their digits;
  // AC1021 and later are read as UTF-8 whatever the code page says.
  if (acadver.size() >= 6 && acadver.substr(0, 2) == "AC" && acadver >= "AC1021") return DxfTextEncoding::utf8;
  std::string cp(codepage);
  for (char& c : cp) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // The code page is matched without regard to case; any other, an empty one included, is read as
  // CP950.
  if (cp == "ANSI_1252") return DxfTextEncoding::latin1;
  return DxfTextEncoding::cp950;
}

// Names are converted only; their escapes are not expanded, unlike decode_dxf_text.
std::string decode_dxf_name(std::string_view raw, DxfTextEncoding encoding) { return run_to_cp950(raw, encoding); }

std::string decode_dxf_text(std::string_view raw, DxfTextEncoding encoding) {
  std::string out;
  // run is where the plain bytes not yet converted begin; each escape first flushes them, so
  // escapes are never passed to the converter.
  std::size_t run = 0;
  auto flush = [&](std::size_t end) {
    if (end > run) out += run_to_cp950(raw.substr(run, end - run), encoding);
  };
  std::size_t i = 0;
  while (i < raw.size()) {
    std::uint32_t v = 0;
    if (raw[i] == '\\' && i + 2 < raw.size() && (raw[i + 1] == 'U' || raw[i + 1] == 'u') && raw[i + 2] == '+' &&
        hex_digits(raw, i + 3, 4, v)) {
      // \U+ and four hex digits, seven bytes: "\U+00B0" takes code point 0xB0.
      flush(i);
      out += code_point_cp950(v);
      i += 7;
      run = i;
    } else if (raw[i] == '\\' && i + 3 < raw.size() && (raw[i + 1] == 'M' || raw[i + 1] == 'm') &&
               raw[i + 2] == '+' && raw[i + 3] >= '1' && raw[i + 3] <= '5' && hex_digits(raw, i + 4, 4, v)) {
      flush(i);
      // Only the form with digit 2 and a high byte of 0x81 or more is copied as its two bytes,
      // high first; any other form becomes "?".
      if (raw[i + 3] == '2' && (v >> 8) >= 0x81) {
        out.push_back(static_cast<char>(v >> 8));
        out.push_back(static_cast<char>(v & 0xFF));
      } else {
        out += '?';
      }
      i += 8;
      run = i;
    } else if (raw[i] == '%' && i + 2 < raw.size() && raw[i + 1] == '%') {
      // %% codes are matched without regard to case; the o and u codes are dropped, and %%% gives
      // a single %.
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(raw[i + 2])));
      std::string rep;
      std::size_t len = 3;
      bool known = true;
      if (c == 'd') rep = code_point_cp950(0x00B0);
      else if (c == 'p') rep = code_point_cp950(0x00B1);
      else if (c == 'c') rep = code_point_cp950(0x03A6);  // the diameter sign as drawings here write it
      else if (c == '%') rep = "%";
      else if (c == 'o' || c == 'u') rep.clear();
      else if (i + 4 < raw.size() && std::isdigit(static_cast<unsigned char>(raw[i + 2])) &&
               std::isdigit(static_cast<unsigned char>(raw[i + 3])) && std::isdigit(static_cast<unsigned char>(raw[i + 4]))) {
        // Three decimal digits are taken as a code point: "%%065" takes 65 and skips five bytes; i
        // + 4 < size keeps the third digit in range.
        const int code = (raw[i + 2] - '0') * 100 + (raw[i + 3] - '0') * 10 + (raw[i + 4] - '0');
        rep = code_point_cp950(static_cast<std::uint32_t>(code));
        len = 5;
      } else {
        known = false;
      }
      if (known) {
        flush(i);
        out += rep;
        i += len;
        run = i;
      } else {
        // An unknown %% code stays in the run and is converted as text.
        ++i;
      }
    } else {
      ++i;
    }
  }
  // The bytes after the last escape, or the whole text when it has none.
  flush(raw.size());
  return out;
}

std::vector<std::uint16_t> cp950_codes(std::string_view s) {
  std::vector<std::uint16_t> out;
  // Each character becomes one number: a two-byte character its lead byte times 256 plus its trail
  // byte, a single byte its own value.
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = plat::cp950_char_len(s, i);
    const auto b0 = static_cast<unsigned char>(s[i]);
    out.push_back(n == 2 ? static_cast<std::uint16_t>(b0 << 8 | static_cast<unsigned char>(s[i + 1])) : b0);
    i += n;
  }
  return out;
}

// Looked up by the name exactly as given, not upper-cased; a layer no table entry named gets flags
// 0 and colour 7's palette entry, and its index is its place in the entries.
int DxfRecordBuilder::layer_index(const std::string& name) {
  const auto it = layer_by_name_.find(name);
  if (it != layer_by_name_.end()) return it->second;
  const int index = static_cast<int>(layers_.entries.size());
  weigh_layer(name);
  layers_.entries.push_back({name, 0, aci_to_palette(7)});
  layer_by_name_.emplace(name, index);
  return index;
}

void DxfRecordBuilder::take(long long bytes) {
  // Throws before adding, so held_bytes_ is unchanged when the bound is passed.
  if (held_bytes_ + bytes > most_bytes_) throw DxfBudgetPassed{};
  held_bytes_ += bytes;
}

void DxfRecordBuilder::keep(long long bytes) {
  take(bytes);
  // Only while weighing does what is kept count against its own bound; kept_passed_ then tells
  // that bound from the held one.
  if (!weigh_only_) return;
  kept_bytes_ += bytes;
  if (kept_bytes_ > most_kept_) {
    kept_passed_ = true;
    throw DxfBudgetPassed{};
  }
}

void DxfRecordBuilder::weigh_only(long long most_kept) {
  // held_bytes_ is not reset: the weighing keeps taking from the same bound.
  weigh_only_ = true;
  most_kept_ = most_kept;
  kept_bytes_ = 0;
  kept_passed_ = false;
}

// A layer keeps its entry and its name twice, in the table and as the key of the lookup's node.
void DxfRecordBuilder::weigh_layer(const std::string& name) {
  // The lookup node holds the pair and room for two pointers; a name of up to 15 bytes needs no
  // heap of its own.
  const long long node = dxf_heap_bytes(sizeof(std::pair<const std::string, int>) + 2 * sizeof(void*));
  const long long bytes = static_cast<long long>(sizeof(DxfLayerEntry) + sizeof(void*)) + node +
                          2 * dxf_string_heap_bytes(name.size());
  // Added without take, so a layer never throws DxfBudgetPassed.
  held_bytes_ += bytes;
  kept_bytes_ += weigh_only_ ? bytes : 0;
}

std::string dxf_upper_name(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

bool DxfRecordBuilder::hides(std::string_view layer) const {
  const std::string key = dxf_upper_name(layer);
  // DEFPOINTS is hidden whatever its table entry says.
  return key == "DEFPOINTS" || hidden_layers_.contains(key);
}

bool DxfRecordBuilder::freezes(std::string_view layer) const { return frozen_layers_.contains(dxf_upper_name(layer)); }

void DxfRecordBuilder::add_layer(const std::string& name, int flags, int aci, bool plotted) {
  std::string key = dxf_upper_name(name);
  // Flag bit 1 freezes a layer and hides it; a negative colour or a layer not plotted hides it
  // only.
  if ((flags & 1) != 0) frozen_layers_.insert(key);
  if (aci < 0 || (flags & 1) != 0 || !plotted) hidden_layers_.insert(std::move(key));
  aci = aci_magnitude(aci);
  // Colours 0 and 256 on a layer are taken as 7.
  if (aci == 0 || aci == 256) aci = 7;
  const auto it = layer_by_name_.find(name);
  if (it != layer_by_name_.end()) {
    // A layer met again, or made earlier by layer_index, has only its colour changed; its flags
    // stay as first set.
    layers_.entries[static_cast<std::size_t>(it->second)].colour = aci_to_palette(aci);
    return;
  }
  weigh_layer(name);
  layer_by_name_.emplace(name, static_cast<int>(layers_.entries.size()));
  layers_.entries.push_back({name, static_cast<std::int8_t>(flags), aci_to_palette(aci)});
}

void DxfRecordBuilder::set_attributes(const std::string& layer, int aci, const std::string* by_layer) {
  layer_ = layer_index(layer);
  const int colour_layer = by_layer ? layer_index(*by_layer) : layer_;
  // Colour 256 takes the colour of by_layer's layer when given, else of the entity's own layer;
  // either lookup may add a layer.
  if (aci == 256) colour_ = layers_.entries[static_cast<std::size_t>(colour_layer)].colour;
  else colour_ = aci_to_palette(aci);
}

DxfEntityNode& DxfRecordBuilder::new_entity(int kind, long long more_bytes) {
  // A polyline's node makes no drawing entity: its vertices do.
  take((kind == kDxfPolyline ? kDxfPolylineBytes : kDxfLineBytes) + more_bytes);
  // Weighed only: one node at a time (a polyline's stays while its vertices are made).
  if (weigh_only_) nodes_.clear();
  made_any_ = true;
  DxfEntityNode& e = nodes_.emplace_back();
  e.kind = static_cast<std::int8_t>(kind);
  e.layer = layer_;
  e.colour = colour_;
  return e;
}

// Vertices must be made right after their polyline's node and before the next node's; finish
// relies on that order.
DxfVertexNode& DxfRecordBuilder::new_vertex(DxfEntityNode& polyline, int kind) {
  take(kind == kDxfVertexBezier ? kDxfBezierPieceBytes : kDxfSegmentBytes);
  if (weigh_only_) vertices_.clear();
  DxfVertexNode& v = vertices_.emplace_back();
  v.kind = static_cast<std::int8_t>(kind);
  ++polyline.vertex_count;
  return v;
}

void DxfRecordBuilder::widen(const DxfPoint& p) {
  const auto grow = [&p](double box[4]) {
    box[0] = std::min(box[0], p[0]);
    box[1] = std::min(box[1], p[1]);
    box[2] = std::max(box[2], p[0]);
    box[3] = std::max(box[3], p[1]);
  };
  grow(box_);
  any_ = true;
  // Annotations widen the drawing's box only, not the part's.
  if (annotation_) return;
  grow(part_box_);
  any_part_ = true;
}

void DxfRecordBuilder::widen_arc(int kind, const DxfPoint& s, const DxfPoint& e, const DxfPoint& c) {
  core::ExtentsBox box;
  // The library's box of the arc, of which only its two corners are taken.
  core::widen_box_by_arc(kind, s[0], s[1], e[0], e[1], c[0], c[1], core::kArcBoxRulesKloma, box);
  widen({box.xmin, box.ymin});
  widen({box.xmax, box.ymax});
}

void DxfRecordBuilder::widen_bezier(const DxfBezier& b) {
  widen(b.p0);
  widen(b.p3);
  for (std::size_t axis = 0; axis < 2; ++axis) {
    // Where the piece turns in this axis: the roots of its derivative (over 3) qa t^2 + qb t + qc,
    // taken in the form that keeps its precision when qa is small.
    const double p0 = b.p0[axis], p1 = b.p1[axis], p2 = b.p2[axis], p3 = b.p3[axis];
    // Derivative coefficients: p 0, 1, 1, 0 give qa 0, qb -2 and qc 1; q is 2, the first root is
    // skipped as -1 and the second 0.5 adds the point at 0.75.
    const double qa = -p0 + 3 * p1 - 3 * p2 + p3, qb = 2 * (p0 - 2 * p1 + p2), qc = p1 - p0;
    const double disc = qb * qb - 4 * qa * qc;
    if (disc < 0) continue;
    const double q = -0.5 * (qb + std::copysign(std::sqrt(disc), qb));
    // A root that cannot be had is -1 and fails t > 0; only inner turning points widen the box,
    // since the ends already did.
    for (const double t : {qa != 0 ? q / qa : -1.0, q != 0 ? qc / q : -1.0})
      if (t > 0 && t < 1) widen(core::bezier_point(b.p0, b.p1, b.p2, b.p3, t));
  }
}

void DxfRecordBuilder::add_line(const DxfPoint& a, const DxfPoint& b) {
  // A line with any non-finite end is dropped; it neither adds a node nor widens the box.
  if (!finite(a) || !finite(b)) return;
  new_entity(kDxfLine).values = {a[0], a[1], b[0], b[1], 0, 0};
  widen(a);
  widen(b);
}

void DxfRecordBuilder::add_arc(int kind, const DxfPoint& s, const DxfPoint& e, const DxfPoint& c) {
  if (!finite(s) || !finite(e) || !finite(c)) return;
  new_entity(kind).values = {s[0], s[1], e[0], e[1], c[0], c[1]};
  widen_arc(kind, s, e, c);
}

void DxfRecordBuilder::add_circle(const DxfPoint& c, double r) {
  // A circle of radius 0 or less, or beyond numbers, is dropped.
  if (!finite(c) || !std::isfinite(r) || r <= 0) return;
  new_entity(kDxfCircle).values = {c[0], c[1], r, 0, 0, 0};
  widen({c[0] - r, c[1] - r});
  widen({c[0] + r, c[1] + r});
}

void DxfRecordBuilder::add_point(const DxfPoint& p) {
  if (!finite(p)) return;
  new_entity(kDxfPoint).values = {p[0], p[1], 0, 0, 0, 0};
  widen(p);
}

void DxfRecordBuilder::add_bulge_polyline(const std::vector<DxfPoint>& pts, const std::vector<double>& bulges,
                                          bool closed) {
  // bulges must hold as many entries as pts; one bad point or bulge drops the whole polyline.
  if (pts.size() < 2) return;
  for (std::size_t i = 0; i < pts.size(); ++i)
    if (!finite(pts[i]) || !std::isfinite(bulges[i])) return;
  DxfEntityNode& poly = new_entity(kDxfPolyline);
  // Closed adds the piece from the last point back to the first: three points give three pieces.
  const std::size_t segments = closed ? pts.size() : pts.size() - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    const DxfPoint& a = pts[i];
    const DxfPoint& b = pts[(i + 1) % pts.size()];
    const double bulge = bulges[i];
    if (bulge == 0) {
      DxfVertexNode& v = new_vertex(poly, kDxfVertexSegment);
      v.start = a;
      v.end = b;
      widen(a);
      widen(b);
      continue;
    }
    const double dx = b[0] - a[0], dy = b[1] - a[1];
    // An arc whose chord is all but zero is skipped, yet the polyline keeps its node even when
    // every piece is skipped.
    if (dx * dx + dy * dy < kDxfZeroChordSq) continue;  // no arc has a zero chord
    // A positive bulge turns counter-clockwise, a negative one clockwise.
    const int kind = bulge > 0 ? kDxfVertexArcCcw : kDxfVertexArcCw;
    const DxfPoint c = bulge_centre(a, b, bulge);
    if (!finite(c)) continue;
    DxfVertexNode& v = new_vertex(poly, kind);
    v.start = a;
    v.end = b;
    v.centre = c;
    widen_arc(kind, a, b, c);
  }
}

void DxfRecordBuilder::add_point_polyline(const std::vector<DxfPoint>& pts) {
  // Never closed: n points give n - 1 segments.
  if (pts.size() < 2) return;
  for (const auto& p : pts)
    if (!finite(p)) return;
  DxfEntityNode& poly = new_entity(kDxfPolyline);
  for (std::size_t i = 0; i + 1 < pts.size(); ++i) {
    DxfVertexNode& v = new_vertex(poly, kDxfVertexSegment);
    v.start = pts[i];
    v.end = pts[i + 1];
    widen(pts[i]);
    widen(pts[i + 1]);
  }
}

void DxfRecordBuilder::add_bezier_polyline(const std::vector<DxfBezier>& pieces) {
  if (pieces.empty()) return;
  for (const auto& b : pieces)
    if (!finite(b.p0) || !finite(b.p1) || !finite(b.p2) || !finite(b.p3)) return;
  DxfEntityNode& poly = new_entity(kDxfPolyline);
  for (const auto& b : pieces) {
    DxfVertexNode& v = new_vertex(poly, kDxfVertexBezier);
    v.start = b.p0;
    // The Bezier's inner points are kept in centre and inner2, the fields add_piece_polyline reads
    // them back from.
    v.centre = b.p1;
    v.inner2 = b.p2;
    v.end = b.p3;
    widen_bezier(b);
  }
}

void DxfRecordBuilder::add_piece_polyline(const std::vector<DxfVertexNode>& pieces) {
  if (pieces.empty()) return;
  // Every piece's four points must be finite, used or not, or the whole polyline is dropped.
  for (const auto& v : pieces)
    if (!finite(v.start) || !finite(v.end) || !finite(v.centre) || !finite(v.inner2)) return;
  DxfEntityNode& poly = new_entity(kDxfPolyline);
  for (const auto& piece : pieces) {
    DxfVertexNode& v = new_vertex(poly, piece.kind);
    v.start = piece.start;
    v.end = piece.end;
    v.centre = piece.centre;
    v.inner2 = piece.inner2;
    if (piece.kind == kDxfVertexBezier) {
      widen_bezier({piece.start, piece.centre, piece.inner2, piece.end});
    } else if (piece.kind == kDxfVertexArcCw || piece.kind == kDxfVertexArcCcw) {
      widen_arc(piece.kind, piece.start, piece.end, piece.centre);
    } else {
      widen(piece.start);
      widen(piece.end);
    }
  }
}

void DxfRecordBuilder::add_text(DxfTextData text) {
  if (!finite(text.insertion) || !finite(text.alignment_point) || !std::isfinite(text.height) ||
      !std::isfinite(text.width_factor) || !std::isfinite(text.angle))
    return;
  // What it covers as drawn: along its baseline its width, across it from its descenders' depth
  // to its capitals' height, mirrored and turned as it is drawn.
  const double h = text.height, width = h * text.width_factor * text.advance;
  // Drawn backward, the text runs from -width to 0; upside down, its height spans from -h to
  // descent times h.
  const double u0 = (text.cad & kDxfTextBackward) ? -width : 0;
  const double v0 = (text.cad & kDxfTextUpsideDown) ? -h : -text.descent * h;
  const double cs = std::cos(text.angle), sn = std::sin(text.angle);
  std::array<DxfPoint, 4> corners;
  for (int k = 0; k < 4; ++k) {
    const double u = u0 + (k & 1 ? std::fabs(width) : 0);
    const double v = v0 + (k & 2 ? (1 + text.descent) * h : 0);
    // Corners of the covered box, turned by angle about the insertion: h 2, width factor 1 and
    // advance 3 give width 6, and descent 0.2 gives x 10 to 16 and y -0.4 to 2 at insertion (10,0)
    // and angle 0.
    corners[static_cast<std::size_t>(k)] = {text.insertion[0] + u * cs - v * sn, text.insertion[1] + u * sn + v * cs};
  }
  // Weighed from the capacities before the text is moved away.
  const long long kept = dxf_text_bytes(text.codes.capacity(), text.font.capacity());
  DxfEntityNode& node = new_entity(kDxfText, kept);
  if (weigh_only_) texts_.clear();
  node.text = &texts_.emplace_back(std::move(text));
  // A text is never the part's: its box widens the drawing only.
  const DxfAnnotationScope annotation(*this, true);
  for (const DxfPoint& c : corners)
    if (finite(c)) widen(c);
}

void DxfRecordBuilder::reserve(std::size_t entities, std::size_t vertices) {
  // Each list is reserved at most 2^20 entries, however large the estimate.
  constexpr std::size_t kMostReserved = std::size_t{1} << 20;  // what the estimate may wrongly hold back
  nodes_.reserve(std::min(entities, kMostReserved));
  vertices_.reserve(std::min(vertices, kMostReserved));
}

void DxfRecordBuilder::finish(double extents[4], DxfTextEncoding names) {
  // A node's vertices follow those of the nodes before it: they are made right after it.
  std::size_t next_first = 0;
  // Links each node to the next and gives it its vertices in turn, counting on the order
  // new_vertex was called in; an add after this may move the vectors and leave these pointers
  // dangling.
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    DxfEntityNode& n = nodes_[i];
    n.next = i + 1 < nodes_.size() ? &nodes_[i + 1] : nullptr;
    if (n.vertex_count == 0) continue;
    const std::size_t first = next_first;
    next_first += static_cast<std::size_t>(n.vertex_count);
    n.first_vertex = &vertices_[first];
    for (std::size_t k = first; k + 1 < first + static_cast<std::size_t>(n.vertex_count); ++k)
      vertices_[k].next = &vertices_[k + 1];
  }
  list_.count = static_cast<std::int32_t>(nodes_.size());
  list_.first = nodes_.empty() ? nullptr : &nodes_[0];
  // Names are decoded only now, after every lookup has used them raw.
  for (auto& layer : layers_.entries) layer.name = decode_dxf_name(layer.name, names);
  // With nothing widened, the extents are all 0.
  for (int i = 0; i < 4; ++i) extents[i] = any_ ? box_[i] : 0.0;
  for (int i = 0; i < 4; ++i) part_extents_[i] = any_part_ ? part_box_[i] : 0.0;
}

}  // namespace sheets
