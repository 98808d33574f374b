// Hit-pattern expansion: pattern positions, the nibbling steppers and the offset operations.
#include "simulator/drawing/pattern_expansion.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "core/geometry/affine.h"
#include "core/geometry/angles.h"
#include "core/geometry/elements.h"
#include "simulator/drawing/hit_drawing.h"

namespace sim {
namespace {

using core::Point2D;

constexpr double kLeastOffset = 1e-5;        // offsets, segment lengths and radii below are none
constexpr double kLeastStepLength = 0.0001;  // a shorter segment gets no step length
constexpr double kEndHitDistance = 0.01;     // an end hit is added when the steps stop further away
constexpr double kLeastShearWidth = 0.01;    // the least Q width for extra shearing passes

// The hits of one pattern: every one is tested and drawn through the host, which also counts them
// for the event pump; the result is the last failing check.
class Punch {
 public:
  Punch(const core::ToolRecord* tool, core::DrawContext& dc, PatternHost& host)
      : tool_(tool), dc_(dc), host_(host) {}

  bool stopped() const { return host_.stopped(); }
  int result() const { return result_; }
  void fail(int code) {
    if (code < 0) result_ = code;
  }

  // Tested, then drawn. false once the host stopped the pattern.
  bool hit(double x, double y, double angle) {
    if (host_.stopped()) return false;
    test(x, y);
    host_.draw_hit(x, y, tool_, angle, dc_);
    return host_.count_hit();
  }
  // Tested but not drawn (the start point of a grid).
  bool test_only(double x, double y) {
    if (host_.stopped()) return false;
    test(x, y);
    return host_.count_hit();
  }
  // Drawn, then tested: the end hit of a nibble. Returns the check's code.
  int end_hit(double x, double y, double angle) {
    if (host_.stopped()) return 1;
    host_.draw_hit(x, y, tool_, angle, dc_);
    const int code = test(x, y);
    host_.count_hit();
    return code;
  }

 private:
  int test(double x, double y) {
    int code = host_.check_travel_limits(x, y);
    if (code >= 0) code = host_.check_clamp_zone(x, y, tool_);
    fail(code);
    return code;
  }

  const core::ToolRecord* tool_;
  core::DrawContext& dc_;
  PatternHost& host_;
  int result_ = 1;
};

bool auto_index_on(const core::ToolRecord* tool) {
  return tool && (tool->flags & core::kToolAutoIndexOff) == 0;
}

int shape_of(const core::ToolRecord* tool) { return tool ? tool->shape_code : 0; }
double length_of(const core::ToolRecord* tool) { return tool ? tool->length : 0; }

// Brought back by 360 once it passes 360 or -360.
double reduce_angle(double a) {
  if (a > 360) return a - 360;
  if (a < -360) return a + 360;
  return a;
}

double nibble_pitch(const core::ToolRecord* tool, double size) {
  const int code = shape_of(tool);
  const double percent =
      code == core::kShapeSQ || code == core::kShapeRE ? kPitchPercentSquare : kPitchPercentOther;
  return size * percent * 0.01;
}

// The point at angle a (degrees) on the circle of radius r about (x, y), turned as the drawing
// turns it: (x + r, y) rotated about the centre by the angle kept within one turn.
Point2D point_on_circle(double x, double y, double r, double a) {
  core::Affine2D m;
  core::matrix_identity(m);
  core::matrix_rotate_about(x, y, std::fmod(a, 360.0) * kDegToRad, m);
  Point2D p;
  core::matrix_apply(x + r, y, m, p);
  return p;
}

// G26 and G29: hit k at angle J + k * step while k < K; the hit angle turns with the circle when
// the tool's auto-index is on and the block carried a C word.
int circle_hits(int c_given, double x, double y, double r, double start, double step, double count,
                const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                PatternHost& host, Point2D* last) {
  Punch punch(tool, dc, host);
  const bool turn = auto_index_on(tool) && (c_given & 1) != 0;
  double hit_angle = angle;
  for (std::int64_t n = 0; static_cast<double>(n) < count && !punch.stopped(); ++n) {
    const Point2D p = point_on_circle(x, y, r, start + static_cast<double>(n) * step);
    if (last) *last = p;
    if (!punch.hit(p.x, p.y, hit_angle)) break;
    if (turn) hit_angle = reduce_angle(hit_angle + step);
  }
  return punch.result();
}

// The side of the sideways moves: 1 left, 2 right.
constexpr int kLeft = 1;
constexpr int kRight = 2;

}  // namespace

// ---- Host defaults ----

int PatternHost::check_travel_limits(double, double) { return 1; }
int PatternHost::check_clamp_zone(double, double, const core::ToolRecord*) { return 1; }
void PatternHost::draw_hit(double x, double y, const core::ToolRecord* tool, double angle,
                           core::DrawContext& dc) {
  draw_tool_hit(x, y, tool, angle, dc);
}
void PatternHost::set_current_point(double, double) {}
bool PatternHost::keep_going() { return hits_ < hit_limit_; }

bool PatternHost::count_hit() {
  if (stopped_) return false;
  if (++hits_ % kHitsPerPump == 0 && !keep_going()) stopped_ = true;
  return !stopped_;
}

// ---- Offset operations ----

double tool_side_size(const core::ToolRecord* tool) {
  switch (shape_of(tool)) {
    case core::kShapeRO:
    case core::kShapeSQ:
    case core::kShapeCR:
      return tool->length;
    case core::kShapeSD:
    case core::kShapeDD:
    case core::kShapeRE:
    case core::kShapeRR:
    case core::kShapeOB:
    case core::kShapeTR:
    case core::kShapeSP:
      return tool->width;
    default:
      return 0;
  }
}

void extend_segment(Point2D& a, Point2D& b, double d) {
  const double len = core::vector_length(b.x - a.x, b.y - a.y);
  if (!(len >= kLeastOffset)) return;
  const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
  a = {a.x - d * ux, a.y - d * uy};
  b = {b.x + d * ux, b.y + d * uy};
}

int offset_segment(int side, double d, double ax, double ay, double bx, double by, Point2D& out_a,
                   Point2D& out_b) {
  if (std::fabs(d) < kLeastOffset) {
    out_a = {ax, ay};
    out_b = {bx, by};
    return 1;
  }
  const double len = core::vector_length(bx - ax, by - ay);
  if (!(len >= kLeastOffset)) return 0;
  // The left normal of the direction; the right side goes the other way.
  double nx = -(by - ay) / len, ny = (bx - ax) / len;
  if (side != kLeft) {
    nx = -nx;
    ny = -ny;
  }
  out_a = {ax + d * nx, ay + d * ny};
  out_b = {bx + d * nx, by + d * ny};
  return 1;
}

int offset_arc(int mode, double d, int type, Point2D s, Point2D e, Point2D c, Point2D& out_s,
               Point2D& out_e) {
  if (std::fabs(d) < kLeastOffset) {
    out_s = s;
    out_e = e;
    return 1;
  }
  const double r = core::vector_length(e.x - c.x, e.y - c.y);
  if (!(r >= kLeastOffset)) return 0;
  const double sigma = (mode == 1 ? -1.0 : 1.0) * (type == core::kElemArcCw ? 1.0 : -1.0);
  if (sigma > 0) {
    // An inward move that reaches or passes the centre leaves the arc on its radius.
    if (std::fabs(d - r) < kLeastOffset) {
      out_s = s;
      out_e = e;
      return 2;
    }
    if (r < d) {
      out_s = s;
      out_e = e;
      return 3;
    }
  }
  out_s = {s.x - sigma * d * (s.x - c.x) / r, s.y - sigma * d * (s.y - c.y) / r};
  out_e = {e.x - sigma * d * (e.x - c.x) / r, e.y - sigma * d * (e.y - c.y) / r};
  return 1;
}

// ---- Steppers ----

int nibble_line(double sx, double sy, double ex, double ey, double pitch,
                const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                PatternHost& host) {
  Punch punch(tool, dc, host);
  const double len = core::vector_length(ex - sx, ey - sy);
  const double a = std::atan2(ey - sy, ex - sx);
  // A pitch of 0, below 0 or not a number gives no steps: only S and the end hit.
  double n = 0;
  double step = 0;
  if (pitch > 0 && std::isfinite(pitch) && std::isfinite(len)) {
    n = std::trunc(len / pitch);
    if (len >= kLeastStepLength) {
      if (n * pitch < len) n += 1;
      step = len / n;
    }
  }
  double lx = sx, ly = sy;
  if (!punch.hit(sx, sy, angle)) return punch.result();
  const double ux = std::cos(a), uy = std::sin(a);
  for (std::int64_t k = 1; static_cast<double>(k) <= n; ++k) {
    lx = sx + static_cast<double>(k) * step * ux;
    ly = sy + static_cast<double>(k) * step * uy;
    if (!punch.hit(lx, ly, angle)) return punch.result();
  }
  // By distance, not by Y alone: a horizontal line whose steps stopped short still gets its end.
  if (core::vector_length(ex - lx, ey - ly) > kEndHitDistance) {
    const int code = punch.end_hit(ex, ey, angle);
    if (code < 0) return code;
  }
  return punch.result();
}

int nibble_arc(int /*flag*/, int type, double sx, double sy, double ex, double ey, double cx,
               double cy, double pitch, const core::ToolRecord* tool, double angle,
               core::DrawContext& dc, PatternHost& host) {
  Punch punch(tool, dc, host);
  const double r = core::vector_length(sx - cx, sy - cy);
  const double a0 = std::atan2(sy - cy, sx - cx);
  const bool clockwise = type == core::kElemArcCw;

  double sweep;
  const double ends_apart = core::vector_length(sx - ex, sy - ey);
  const double full = host.rules.full_circle_distance;
  if (full > 0 ? ends_apart < full : ends_apart == 0) {
    sweep = core::kTwoPi;
  } else {
    const double ux = sx - cx, uy = sy - cy, vx = ex - cx, vy = ey - cy;
    const double t = core::vector_angle(ux, uy, vx, vy);
    const int m = core::cross_sign(ux, uy, vx, vy);
    if (!clockwise)
      sweep = m >= 0 ? t : core::kTwoPi - std::fabs(t);
    else
      sweep = m < 0 ? std::fabs(t) : (m == 0 ? t : core::kTwoPi - std::fabs(t));
  }

  // The step's size comes from |pitch| and its direction from the arc's type; a pitch that
  // gives no chord (0, longer than the diameter, a radius of 0) makes no stepped hits.
  const double chord = std::fabs(pitch);
  const bool stepping =
      chord > 0 && std::isfinite(chord) && r > 0 && std::isfinite(r) && chord <= 2 * r;
  double dtheta = 0;
  double n = 0;
  if (stepping) {
    dtheta = 2 * std::asin(chord / (2 * r));
    if (clockwise) dtheta = -dtheta;
    n = std::trunc(sweep / std::fabs(dtheta));
    const bool turn = auto_index_on(tool);
    double hit_angle = angle;
    for (std::int64_t k = 0; static_cast<double>(k) <= n; ++k) {
      const double ak = a0 + static_cast<double>(k) * dtheta;
      if (!punch.hit(cx + r * std::cos(ak), cy + r * std::sin(ak), hit_angle))
        return punch.result();
      if (turn) hit_angle = reduce_angle(hit_angle + dtheta * kRadToDeg);
    }
  }
  if (!stepping || n * std::fabs(dtheta) < sweep) {
    double end_angle = angle;
    if (auto_index_on(tool))
      end_angle = clockwise ? angle - sweep * kRadToDeg : angle + sweep * kRadToDeg;
    const int code = punch.end_hit(ex, ey, end_angle);
    if (code < 0) return code;
  }
  return punch.result();
}

// ---- Expanders ----

int draw_g26_pattern(int c_given, double x, double y, double i, double j, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  if (!(k > 0)) return 1;
  return circle_hits(c_given, x, y, i, j, 360 / k, k, tool, angle, dc, host, nullptr);
}

int draw_g28_pattern(double x, double y, double i, double j, double k, const core::ToolRecord* tool,
                     double angle, core::DrawContext& dc, PatternHost& host) {
  if (!(k >= 1)) return 1;
  Punch punch(tool, dc, host);
  const double count = std::trunc(k);
  const double ux = i * std::cos(j * kDegToRad), uy = i * std::sin(j * kDegToRad);
  Point2D last{x, y};
  for (std::int64_t n = 1; static_cast<double>(n) <= count && !punch.stopped(); ++n) {
    last = {x + static_cast<double>(n) * ux, y + static_cast<double>(n) * uy};
    if (!punch.hit(last.x, last.y, angle)) break;
  }
  host.set_current_point(last.x, last.y);
  return punch.result();
}

int draw_g29_pattern(int c_given, double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  if (!(k > 0)) return 1;
  Point2D last{x, y};
  const int result = circle_hits(c_given, x, y, i, j, p, k, tool, angle, dc, host, &last);
  host.set_current_point(last.x, last.y);
  return result;
}

namespace {

// The grids of G36 (row by row) and G37 (column by column): p + 1 columns i apart, k + 1 rows j
// apart, the first position tested and not punched. A refused hit ends the row or column being
// walked. No columns (or no rows) means no positions at all.
int grid_hits(bool row_by_row, double x, double y, double i, double j, double p, double k,
              const core::ToolRecord* tool, double angle, core::DrawContext& dc, PatternHost& host) {
  if (!(k >= 0) || !(p >= 0)) return 1;
  Punch punch(tool, dc, host);
  Point2D last{x, y};
  const double outer_last = row_by_row ? k : p;
  const double inner_last = row_by_row ? p : k;
  for (std::int64_t outer = 0; static_cast<double>(outer) <= outer_last && !punch.stopped(); ++outer) {
    for (std::int64_t inner = 0; static_cast<double>(inner) <= inner_last && !punch.stopped(); ++inner) {
      const std::int64_t row = row_by_row ? outer : inner;
      const std::int64_t col = row_by_row ? inner : outer;
      last = {x + static_cast<double>(col) * i, y + static_cast<double>(row) * j};
      const bool go =
          row == 0 && col == 0 ? punch.test_only(last.x, last.y) : punch.hit(last.x, last.y, angle);
      if (!go) break;
    }
  }
  host.set_current_point(last.x, last.y);
  return punch.result();
}

}  // namespace

int draw_g36_pattern(double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  return grid_hits(true, x, y, i, j, p, k, tool, angle, dc, host);
}

int draw_g37_pattern(double x, double y, double i, double j, double p, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  return grid_hits(false, x, y, i, j, p, k, tool, angle, dc, host);
}

int draw_g66_pattern(double x, double y, double i, double j, double p, double q, double d, double k,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  Point2D s{x, y};
  Point2D e{x + i * std::cos(j * kDegToRad), y + i * std::sin(j * kDegToRad)};
  host.set_current_point(e.x, e.y);
  const int side = p >= 0 ? kLeft : kRight;
  const double aq = std::fabs(q);
  if (q != 0) offset_segment(side, aq / 2, s.x, s.y, e.x, e.y, s, e);
  extend_segment(s, e, -std::fabs(p) / 2);
  if (d != 0) extend_segment(s, e, d);
  // |P|: a negative P only picks the side.
  const double pitch = nibble_pitch(tool, std::fabs(p));
  int result = nibble_line(s.x, s.y, e.x, e.y, pitch, tool, angle, dc, host);

  const double ak = std::fabs(k);
  if (ak > aq && aq > kLeastShearWidth) {
    const double rest = ak - aq / 2;
    double n = std::trunc(rest / aq);
    if (host.rules.shear_raise_on_equal ? n * aq <= rest : n * aq < rest || (n * aq == rest && n > 1))
      n += 1;
    const double step = rest / n;
    Point2D ps = s, pe = e;
    for (std::int64_t pass = 1; static_cast<double>(pass) < n && !host.stopped(); ++pass) {
      offset_segment(side, step, ps.x, ps.y, pe.x, pe.y, ps, pe);
      const int code = nibble_line(ps.x, ps.y, pe.x, pe.y, pitch, tool, angle, dc, host);
      if (code < 0) result = code;
    }
    if (!host.stopped()) {
      Point2D ls = s, le = e;
      offset_segment(side, ak - aq, s.x, s.y, e.x, e.y, ls, le);
      const int code = nibble_line(ls.x, ls.y, le.x, le.y, pitch, tool, angle, dc, host);
      if (code < 0) result = code;
    }
  }
  return result;
}

int draw_g67_pattern(double x, double y, double i, double j, double /*p*/, double /*q*/,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  const Point2D corners[4] = {{x, y}, {x + i, y}, {x + i, y + j}, {x, y + j}};
  // Right of each side when I >= 0: outside the rectangle when I and J have the same sign.
  const int side = i >= 0 ? kRight : kLeft;
  const double half = tool_side_size(tool) / 2;
  const double length = length_of(tool);
  const double pitch = nibble_pitch(tool, length);
  int result = 1;
  for (int n = 0; n < 4 && !host.stopped(); ++n) {
    const Point2D& a = corners[n];
    const Point2D& b = corners[(n + 1) % 4];
    Point2D s = a, e = b;
    offset_segment(side, half, a.x, a.y, b.x, b.y, s, e);
    extend_segment(s, e, -length / 2);
    const int code = nibble_line(s.x, s.y, e.x, e.y, pitch, tool, angle, dc, host);
    if (code < 0) result = code;
  }
  return result;
}

namespace {

// G68 and G78: the arc from angle J through K about (X, Y), moved radially by |P|/2.
int nibble_arc_pattern(int c_given, double x, double y, double i, double j, double k, double p,
                       double q, const core::ToolRecord* tool, double angle,
                       core::DrawContext& dc, PatternHost& host) {
  const int type = k < 0 ? core::kElemArcCw : core::kElemArcCcw;
  Point2D s = point_on_circle(x, y, i, j);
  Point2D e = point_on_circle(x, y, i, j + k);
  host.set_current_point(e.x, e.y);
  if (p != 0) {
    // Outward for P > 0, inward for P < 0, in the mode each arc direction needs.
    const int mode = (p > 0) == (k < 0) ? 1 : 2;
    offset_arc(mode, std::fabs(p) / 2, type, s, e, {x, y}, s, e);
  }
  return nibble_arc(c_given, type, s.x, s.y, e.x, e.y, x, y, q, tool, angle, dc, host);
}

// G69 and G79: the line of length I at angle J, moved sideways by half the tool when P picks a
// side.
int nibble_line_pattern(double x, double y, double i, double j, double p, double q,
                        const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                        PatternHost& host) {
  Point2D s{x, y};
  Point2D e{x + i * std::cos(j * kDegToRad), y + i * std::sin(j * kDegToRad)};
  host.set_current_point(e.x, e.y);
  const double w = tool_side_size(tool);
  if (p > 0)
    offset_segment(kLeft, w / 2, s.x, s.y, e.x, e.y, s, e);
  else if (p < 0)
    offset_segment(kRight, w / 2, s.x, s.y, e.x, e.y, s, e);
  // The block checker makes a right-side Q negative along with P; the pitch is its size.
  return nibble_line(s.x, s.y, e.x, e.y, std::fabs(q), tool, angle, dc, host);
}

}  // namespace

int draw_g68_pattern(int c_given, double x, double y, double i, double j, double k, double p,
                     double q, const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  return nibble_arc_pattern(c_given, x, y, i, j, k, p, q, tool, angle, dc, host);
}

int draw_g69_pattern(double x, double y, double i, double j, double p, double q,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  return nibble_line_pattern(x, y, i, j, p, q, tool, angle, dc, host);
}

int draw_g78_pattern(int c_given, double x, double y, double i, double j, double k, double p,
                     double q, double /*d*/, const core::ToolRecord* tool, double angle,
                     core::DrawContext& dc, PatternHost& host) {
  return nibble_arc_pattern(c_given, x, y, i, j, k, p, q, tool, angle, dc, host);
}

int draw_g79_pattern(double x, double y, double i, double j, double p, double q, double /*d*/,
                     const core::ToolRecord* tool, double angle, core::DrawContext& dc,
                     PatternHost& host) {
  return nibble_line_pattern(x, y, i, j, p, q, tool, angle, dc, host);
}

namespace {

using Pattern = core::PatternData;
using Tool = const core::ToolRecord*;

// Each pattern code's expander with its PatternData words.
constexpr PatternExpander kExpanders[] = {
    {26, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g26_pattern(w.c_given, w.start_x, w.start_y, w.i, w.j, w.k, t, a, dc, h);
     }},
    {28, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g28_pattern(w.start_x, w.start_y, w.i, w.j, w.k, t, a, dc, h);
     }},
    {29, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g29_pattern(w.c_given, w.start_x, w.start_y, w.i, w.j, w.p, w.k, t, a, dc, h);
     }},
    {36, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g36_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.k, t, a, dc, h);
     }},
    {37, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g37_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.k, t, a, dc, h);
     }},
    {66, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g66_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.q, w.d, w.k, t, a, dc, h);
     }},
    {67, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g67_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.q, t, a, dc, h);
     }},
    {68, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g68_pattern(w.c_given, w.start_x, w.start_y, w.i, w.j, w.k, w.p, w.q, t, a, dc, h);
     }},
    {69, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g69_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.q, t, a, dc, h);
     }},
    {78, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g78_pattern(w.c_given, w.start_x, w.start_y, w.i, w.j, w.k, w.p, w.q, w.d, t, a, dc, h);
     }},
    {79, [](const Pattern& w, Tool t, double a, core::DrawContext& dc, PatternHost& h) {
       return draw_g79_pattern(w.start_x, w.start_y, w.i, w.j, w.p, w.q, w.d, t, a, dc, h);
     }},
};

}  // namespace

std::span<const PatternExpander> pattern_expanders() { return kExpanders; }

int expand_pattern(const core::PatternData& w, const core::ToolRecord* tool, double angle,
                   core::DrawContext& dc, PatternHost& host) {
  for (const PatternExpander& e : kExpanders)
    if (e.code == w.code) return e.expand(w, tool, angle, dc, host);
  return 0;
}

}  // namespace sim
