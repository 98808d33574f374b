// Tool-hit drawing by shape code, the hit's centre cross and arcs as polyline points.
#include "simulator/drawing/hit_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/geometry/geom2d.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "core/tooling/special_shapes.h"
#include "simulator/drawing/part_drawing.h"
#include "simulator/drawing/point_buffer.h"

namespace sim {
namespace {

using core::Point2D;

constexpr double kTwoPi = 2 * std::numbers::pi;

bool solid_display() { return core::env_settings().tool_body_display != 0; }

Point2D map_point(const core::Affine2D& m, double x, double y) {
  Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

Point2D midpoint(const Point2D& a, const Point2D& b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

// One edge of a punch outline after the hit transform: a line s -> e, or an arc s -> e about c.
struct Edge {
  int type = core::kElemLine;  // 1 line, 2 clockwise arc, 3 counter-clockwise arc
  Point2D s, e, c;
};

// An outline of at most eight edges, in the drawing order of its shape.
struct Outline {
  std::array<Edge, 8> edges{};
  int count = 0;

  void line(const Point2D& s, const Point2D& e) {
    edges[static_cast<std::size_t>(count++)] = {core::kElemLine, s, e, {}};
  }
  void arc(int type, const Point2D& s, const Point2D& e, const Point2D& c) {
    edges[static_cast<std::size_t>(count++)] = {type, s, e, c};
  }
  // Lines through the points in order, closing back to the first.
  void polygon(std::initializer_list<Point2D> points) {
    const Point2D* p = points.begin();
    const std::size_t n = points.size();
    for (std::size_t i = 0; i < n; ++i) line(p[i], p[(i + 1) % n]);
  }
};

void draw_outline(const Outline& o, core::DrawContext& dc) {
  for (int i = 0; i < o.count; ++i) {
    const Edge& g = o.edges[static_cast<std::size_t>(i)];
    if (g.type == core::kElemLine)
      core::draw_clipped_line(g.s.x, g.s.y, g.e.x, g.e.y, dc);
    else
      core::draw_arc(g.s.x, g.s.y, g.e.x, g.e.y, g.c.x, g.c.y, g.type, dc);
  }
}

// Lines add both their ends, arcs their polyline; then one filled polygon.
void fill_outline(const Outline& o, core::DrawContext& dc) {
  clear_point_buffer();
  for (int i = 0; i < o.count; ++i) {
    const Edge& g = o.edges[static_cast<std::size_t>(i)];
    if (g.type == core::kElemLine)
      add_segment_to_buffer(g.s.x, g.s.y, g.e.x, g.e.y);
    else
      arc_to_polyline(g.s.x, g.s.y, g.e.x, g.e.y, g.c.x, g.c.y, g.type, dc);
  }
  core::draw_filled_polygon(point_buffer().used(), dc);
}

// CR: each arc's polyline and its end point once more, the start point last; the straight edges
// are the joins between consecutive points.
void fill_corner_cut_outline(const Outline& o, core::DrawContext& dc) {
  clear_point_buffer();
  for (int i = 0; i < o.count; ++i) {
    const Edge& g = o.edges[static_cast<std::size_t>(i)];
    if (g.type == core::kElemLine) continue;
    arc_to_polyline(g.s.x, g.s.y, g.e.x, g.e.y, g.c.x, g.c.y, g.type, dc);
    add_point_to_buffer(g.e.x, g.e.y);
  }
  add_point_to_buffer(o.edges[0].s.x, o.edges[0].s.y);
  core::draw_filled_polygon(point_buffer().used(), dc);
}

// The two points where the horizontal line y = fy crosses the circle of radius r about the
// origin, smaller x first; false when the line misses or only touches it.
bool flat_ends(double fy, double r, Point2D& left, Point2D& right) {
  core::Line2D line;
  if (!core::line_through_points(-r, fy, r, fy, line)) return false;
  Point2D p1, p2;
  if (core::intersect_line_circle(line.a, line.b, line.c, 0, 0, r, p1, p2) != 2) return false;
  if (p1.x <= p2.x) {
    left = p1;
    right = p2;
  } else {
    left = p2;
    right = p1;
  }
  return true;
}

// SD and DD need 0 < W < L for their flats to cut the circle; without that they show the plain
// round punch instead of an outline built from points that do not exist.
void draw_round_fallback(double x, double y, double r, const core::Affine2D& m,
                         core::DrawContext& dc) {
  if (solid_display()) {
    core::draw_filled_circle(x, y, r, dc);
    return;
  }
  core::draw_circle(x, y, r, dc);
  draw_hit_centre_cross(m, dc);
}

// The outline of codes 2-9 through m; false for a round punch whose flats do not cut the circle.
bool build_outline(const core::ToolRecord& tool, const core::Affine2D& m, Outline& o) {
  const double hx = tool.length / 2;
  const double hy = tool.width / 2;
  const double R = tool.radius;
  const auto P = [&](double lx, double ly) { return map_point(m, lx, ly); };
  const Point2D centre = P(0, 0);
  switch (tool.shape_code) {
    case core::kShapeSQ:
      o.polygon({P(-hx, -hx), P(hx, -hx), P(hx, hx), P(-hx, hx)});
      return true;
    case core::kShapeSD: {
      Point2D p1, p2;
      if (!(tool.width > 0 && tool.width < tool.length) || !flat_ends(tool.width - hx, hx, p1, p2))
        return false;
      o.line(P(p1.x, p1.y), P(p2.x, p2.y));
      o.arc(core::kElemArcCw, P(p2.x, p2.y), P(p1.x, p1.y), centre);
      return true;
    }
    case core::kShapeDD: {
      Point2D t1, t2, b1, b2;
      if (!(tool.width > 0 && tool.width < tool.length) || !flat_ends(hy, hx, t1, t2) ||
          !flat_ends(-hy, hx, b1, b2))
        return false;
      o.arc(core::kElemArcCcw, P(t1.x, t1.y), P(b1.x, b1.y), centre);
      o.line(P(b1.x, b1.y), P(b2.x, b2.y));
      o.arc(core::kElemArcCcw, P(b2.x, b2.y), P(t2.x, t2.y), centre);
      o.line(P(t2.x, t2.y), P(t1.x, t1.y));
      return true;
    }
    case core::kShapeRE:
      o.polygon({P(-hx, -hy), P(hx, -hy), P(hx, hy), P(-hx, hy)});
      return true;
    case core::kShapeRR: {
      const int ccw = core::kElemArcCcw;
      o.arc(ccw, P(-hx, -hy + R), P(-hx + R, -hy), P(-hx + R, -hy + R));
      o.line(P(-hx + R, -hy), P(hx - R, -hy));
      o.arc(ccw, P(hx - R, -hy), P(hx, -hy + R), P(hx - R, -hy + R));
      o.line(P(hx, -hy + R), P(hx, hy - R));
      o.arc(ccw, P(hx, hy - R), P(hx - R, hy), P(hx - R, hy - R));
      o.line(P(hx - R, hy), P(-hx + R, hy));
      o.arc(ccw, P(-hx + R, hy), P(-hx, hy - R), P(-hx + R, hy - R));
      o.line(P(-hx, hy - R), P(-hx, -hy + R));
      return true;
    }
    case core::kShapeOB: {
      const Point2D a = P(hy - hx, -hy), b = P(hx - hy, -hy), c = P(hx - hy, hy),
                    d = P(hy - hx, hy);
      o.line(a, b);
      o.arc(core::kElemArcCcw, b, c, midpoint(b, c));
      o.line(c, d);
      o.arc(core::kElemArcCcw, d, a, midpoint(d, a));
      return true;
    }
    case core::kShapeTR: {
      const Point2D apex = midpoint(P(hx, -hy), P(hx, hy));
      o.polygon({P(-hx, -hy), apex, P(-hx, hy)});
      return true;
    }
    case core::kShapeCR: {
      const double s = hx;
      const int cw = core::kElemArcCw;
      o.arc(cw, P(-s, -s + R), P(-s + R, -s), P(-s, -s));
      o.line(P(-s + R, -s), P(s - R, -s));
      o.arc(cw, P(s - R, -s), P(s, -s + R), P(s, -s));
      o.line(P(s, -s + R), P(s, s - R));
      o.arc(cw, P(s, s - R), P(s - R, s), P(s, s));
      o.line(P(s - R, s), P(-s + R, s));
      o.arc(cw, P(-s + R, s), P(-s, s - R), P(-s, s));
      o.line(P(-s, s - R), P(-s, -s + R));
      return true;
    }
    default:
      return false;
  }
}

void draw_solid_outline(int code, const Outline& o, core::DrawContext& dc) {
  switch (code) {
    case core::kShapeSQ:
    case core::kShapeRE:
      core::draw_filled_quad(o.edges[0].s, o.edges[1].s, o.edges[2].s, o.edges[3].s, dc);
      break;
    case core::kShapeCR:
      fill_corner_cut_outline(o, dc);
      break;
    case core::kShapeTR: {
      clear_point_buffer();
      for (int i = 0; i < 3; ++i)
        add_point_to_buffer(o.edges[static_cast<std::size_t>(i)].s.x,
                            o.edges[static_cast<std::size_t>(i)].s.y);
      add_point_to_buffer(o.edges[0].s.x, o.edges[0].s.y);
      core::draw_filled_polygon(point_buffer().used(), dc);
      break;
    }
    default:
      fill_outline(o, dc);
      break;
  }
}

void draw_special_hit(double x, double y, const core::ToolRecord& tool, double angle,
                      core::DrawContext& dc) {
  const core::ShapeHead* shape = core::find_special_shape(tool.type_text);
  if (!shape) return;
  const core::Affine2D m = hit_transform(x, y, angle);
  const core::ElementNode* e = shape->outline.head;
  for (int i = 0; i < shape->outline.count && e; ++i, e = e->next) draw_special_shape(*e, m, dc);
  draw_hit_centre_cross(m, dc);
}

// Angle of a radius vector, with vectors near an axis put exactly on it.
double radius_angle(double dx, double dy) {
  if (std::fabs(dx) < 0.00001) return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  if (std::fabs(dy) < 0.00001) return dx >= 0 ? 0.0 : std::numbers::pi;
  double a = std::atan2(dy, dx);
  if (a < 0) a += kTwoPi;
  return a;
}

}  // namespace

core::Affine2D hit_transform(double x, double y, double angle) {
  core::Affine2D m;
  core::matrix_identity(m);
  core::matrix_rotate_about(0, 0, angle * kDegToRad, m);
  m.e = x;
  m.f = y;
  return m;
}

void draw_tool_hit(double x, double y, const core::ToolRecord* tool, double angle,
                   core::DrawContext& dc) {
  if (!tool) {
    core::draw_marker(x, y, dc);
    return;
  }
  const int code = tool->shape_code;
  if (code == core::kShapeRO) {
    const double r = tool->length / 2;
    if (solid_display()) {
      core::draw_filled_circle(x, y, r, dc);
      return;
    }
    core::draw_circle(x, y, r, dc);
    core::Affine2D m;
    core::matrix_identity(m);
    m.e = x;
    m.f = y;
    draw_hit_centre_cross(m, dc);
    return;
  }
  if (code == core::kShapeCP) {
    core::draw_marker(x, y, dc);
    return;
  }
  if (code == core::kShapeSP) {
    draw_special_hit(x, y, *tool, angle, dc);
    return;
  }
  if (code < core::kShapeSQ || code > core::kShapeCR) return;

  const core::Affine2D m = hit_transform(x, y, angle);
  Outline o;
  if (!build_outline(*tool, m, o)) {
    draw_round_fallback(x, y, tool->length / 2, m, dc);
    return;
  }
  if (solid_display()) {
    draw_solid_outline(code, o, dc);
    return;
  }
  draw_outline(o, dc);
  draw_hit_centre_cross(m, dc);
}

void draw_hit_centre_cross(const core::Affine2D& m, core::DrawContext& dc) {
  if (solid_display()) return;
  const double len8 = core::device_to_world_x(8, dc.view) - core::device_to_world_x(0, dc.view);
  const double len4 = core::device_to_world_x(4, dc.view) - core::device_to_world_x(0, dc.view);
  const Point2D a = map_point(m, -len8, 0), b = map_point(m, len8, 0);
  const Point2D c = map_point(m, 0, -len4), d = map_point(m, 0, len4);
  core::draw_clipped_line(a.x, a.y, b.x, b.y, dc);
  core::draw_clipped_line(c.x, c.y, d.x, d.y, dc);
}

void arc_to_polyline(double sx, double sy, double ex, double ey, double cx, double cy, int type,
                     core::DrawContext& dc) {
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(ex) || !std::isfinite(ey) ||
      !std::isfinite(cx) || !std::isfinite(cy))
    return;
  const double r = core::vector_length(ex - cx, ey - cy);
  const plat::IRect clip = dc.device().clip_box();
  if (core::world_to_device_x(cx + r, dc.view) < clip.left || core::world_to_device_x(cx - r, dc.view) > clip.right ||
      core::world_to_device_y(cy - r, dc.view) < clip.top || core::world_to_device_y(cy + r, dc.view) > clip.bottom)
    return;
  const int rp = core::world_to_device_length(r, dc.view);
  if (rp < 1) return;
  if (rp == 1) {
    add_point_to_buffer(sx, sy);
    add_point_to_buffer(ex, ey);
    return;
  }
  double as = radius_angle(sx - cx, sy - cy);
  double ae = radius_angle(ex - cx, ey - cy);
  if (type == core::kElemArcCcw) {
    if (as >= ae - 1e-8) ae += kTwoPi;
  } else if (as <= ae + 1e-8) {
    as += kTwoPi;
  }
  const double sweep = ae - as;
  // Counted in doubles: a radius far larger than the screen must not overflow the count.
  const double per_turn = r / dc.view.scale_x * 0.5 + 12;
  double n = std::fabs(std::trunc(sweep / (kTwoPi / per_turn)));
  if (!(n >= 1)) {
    n = 1;
  } else {
    n = std::min(n, std::trunc(std::fabs(sweep) * 6 * rp / kTwoPi));
    n = std::min(n, 60.0);
  }
  add_point_to_buffer(sx, sy);
  const int steps = static_cast<int>(n);
  if (steps <= 0) return;
  const double step = sweep / steps;
  const double cs = std::cos(step), sn = std::sin(step);
  double x = sx, y = sy;
  for (int i = 0; i < steps; ++i) {
    const double dx = x - cx, dy = y - cy;
    x = cx + cs * dx - sn * dy;
    y = cy + sn * dx + cs * dy;
    add_point_to_buffer(x, y);
  }
}

}  // namespace sim
