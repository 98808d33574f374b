// Tool-hit drawing by shape code, the hit's centre cross and arcs as polyline points.
#include "simulator/drawing/hit_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "core/geometry/angles.h"
#include "core/geometry/geom2d.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "core/tooling/punch_outline.h"
#include "core/tooling/special_shapes.h"
#include "simulator/drawing/part_drawing.h"
#include "simulator/drawing/point_buffer.h"

namespace sim {
namespace {

using core::Point2D;


// The setting is read on every call, so a change shows on the next draw; nonzero means filled
// punches.
bool solid_display() { return core::env_settings().tool_body_display != 0; }

Point2D map_point(const core::Affine2D& m, double x, double y) {
  Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

// A punch outline after the hit transform.
using Outline = core::PunchOutline;
using Edge = core::PunchEdge;

// Edges are drawn in outline order; a non-line edge goes to draw_arc with its type as the
// direction.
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
  // Clearing the shared buffer first keeps points of an earlier fill out of this polygon.
  clear_point_buffer();
  for (int i = 0; i < o.count; ++i) {
    const Edge& g = o.edges[static_cast<std::size_t>(i)];
    if (g.type == core::kElemLine)
      add_segment_to_buffer(g.s.x, g.s.y, g.e.x, g.e.y);
    else
      arc_to_polyline(g.s.x, g.s.y, g.e.x, g.e.y, g.c.x, g.c.y, g.type, dc);
  }
  // An arc wholly outside the clip, or under a pixel in radius, adds no points, so the polygon can
  // have fewer vertices than the outline suggests.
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
  // The first edge's start point closes the loop back to where the outline begins.
  add_point_to_buffer(o.edges[0].s.x, o.edges[0].s.y);
  core::draw_filled_polygon(point_buffer().used(), dc);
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
  const int code = tool.shape_code;
  // Example: length 20 and width 12 pass; a width of 20 or 0 fails, and the round fallback is
  // drawn with radius 10.
  if ((code == core::kShapeSD || code == core::kShapeDD) && !(tool.width > 0 && tool.width < tool.length))
    return false;
  // The corner-cut punch is a square of side L; its W is not used.
  const double width = code == core::kShapeCR ? tool.length : tool.width;
  Outline local;
  // The outline is built in tool coordinates about the origin, then each point is mapped. A failed
  // build also leads to the round fallback.
  if (!core::build_punch_outline(code, tool.length, width, tool.radius, local)) return false;
  o.count = local.count;
  for (int i = 0; i < local.count; ++i) {
    const Edge& g = local.edges[static_cast<std::size_t>(i)];
    Edge& mapped = o.edges[static_cast<std::size_t>(i)];
    mapped.type = g.type;
    mapped.s = map_point(m, g.s.x, g.s.y);
    mapped.e = map_point(m, g.e.x, g.e.y);
    // A line edge has no centre, so its centre is zeroed rather than mapped.
    mapped.c = g.type == core::kElemLine ? core::Point2D{} : map_point(m, g.c.x, g.c.y);
  }
  return true;
}

void draw_solid_outline(int code, const Outline& o, core::DrawContext& dc) {
  switch (code) {
    case core::kShapeSQ:
    case core::kShapeRE:
      // Square and rectangle outlines are four straight edges, and their start points are the
      // corners in drawing order.
      core::draw_filled_quad(o.edges[0].s, o.edges[1].s, o.edges[2].s, o.edges[3].s, dc);
      break;
    case core::kShapeCR:
      fill_corner_cut_outline(o, dc);
      break;
    case core::kShapeTR: {
      // A triangle becomes its three corners plus the first corner again, as a closed polygon.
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
  // The tool's type text names the shape in the special-shape library; an unknown name draws
  // nothing, not even the cross.
  const core::ShapeHead* shape = core::find_special_shape(tool.type_text);
  if (!shape) return;
  const core::Affine2D m = hit_transform(x, y, angle);
  const core::ElementNode* e = shape->outline.head;
  // The walk stops at the stored count or at the end of the chain, whichever comes first.
  for (int i = 0; i < shape->outline.count && e; ++i, e = e->next) draw_special_shape(*e, m, dc);
  draw_hit_centre_cross(m, dc);
}

// Angle of a radius vector, with vectors near an axis put exactly on it.
double radius_angle(double dx, double dy) {
  // The threshold is in the vector's own units. Results lie in [0, 2π); for example, (0.000001,
  // -3) gives exactly 3π/2.
  if (std::fabs(dx) < 0.00001) return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  if (std::fabs(dy) < 0.00001) return dx >= 0 ? 0.0 : std::numbers::pi;
  double a = std::atan2(dy, dx);
  if (a < 0) a += core::kTwoPi;
  return a;
}

}  // namespace

// After the rotation about the origin, e and f are set directly, so the rotation never moves the
// offset. Example: at angle 90, local (1,0) maps to (x, y+1).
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
  // A round punch ignores the angle, and its length is the diameter. Its cross uses a
  // translation-only matrix, so it stays axis-aligned.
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
  // Shape code CP draws only the marker, with no outline and no cross.
  if (code == core::kShapeCP) {
    core::draw_marker(x, y, dc);
    return;
  }
  if (code == core::kShapeSP) {
    draw_special_hit(x, y, *tool, angle, dc);
    return;
  }
  // Any code not handled above and outside SQ..CR draws nothing.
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
  // Pixel lengths become world lengths through the view's X mapping, and both arms use it.
  // Example: at 0.5 world units per pixel, len8 is 4 and len4 is 2.
  const double len8 = core::device_to_world_x(8, dc.view) - core::device_to_world_x(0, dc.view);
  const double len4 = core::device_to_world_x(4, dc.view) - core::device_to_world_x(0, dc.view);
  const Point2D a = map_point(m, -len8, 0), b = map_point(m, len8, 0);
  const Point2D c = map_point(m, 0, -len4), d = map_point(m, 0, len4);
  core::draw_clipped_line(a.x, a.y, b.x, b.y, dc);
  core::draw_clipped_line(c.x, c.y, d.x, d.y, dc);
}

void arc_to_polyline(double sx, double sy, double ex, double ey, double cx, double cy, int type,
                     core::DrawContext& dc) {
  // A non-finite coordinate adds no points at all, not even the start point.
  if (!std::isfinite(sx) || !std::isfinite(sy) || !std::isfinite(ex) || !std::isfinite(ey) ||
      !std::isfinite(cx) || !std::isfinite(cy))
    return;
  const double r = core::vector_length(ex - cx, ey - cy);
  const plat::IRect clip = dc.device().clip_box();
  // The whole circle's box, taken through the view, is tested against the clip box; a circle
  // wholly outside adds no points.
  if (core::world_to_device_x(cx + r, dc.view) < clip.left || core::world_to_device_x(cx - r, dc.view) > clip.right ||
      core::world_to_device_y(cy - r, dc.view) < clip.top || core::world_to_device_y(cy + r, dc.view) > clip.bottom)
    return;
  const int rp = core::world_to_device_length(r, dc.view);
  if (rp < 1) return;
  // At a one-pixel radius the chord is enough: only the start and end points are added.
  if (rp == 1) {
    add_point_to_buffer(sx, sy);
    add_point_to_buffer(ex, ey);
    return;
  }
  double as = radius_angle(sx - cx, sy - cy);
  double ae = radius_angle(ex - cx, ey - cy);
  if (type == core::kElemArcCcw) {
    // Adding a turn where needed makes counter-clockwise sweeps positive and clockwise sweeps
    // negative. Equal start and end angles give a full turn. Example: counter-clockwise from 350°
    // to 10° adds 2π to the end angle, a sweep of +20°.
    if (as >= ae - 1e-8) ae += core::kTwoPi;
  } else if (as <= ae + 1e-8) {
    as += core::kTwoPi;
  }
  const double sweep = ae - as;
  // Counted in doubles: a radius far larger than the screen must not overflow the count.
  const double per_turn = r / dc.view.scale_x * 0.5 + 12;
  // Example: a sweep of π/2 with per_turn 20 gives 5 segments. A NaN or sub-step sweep fails n >=
  // 1 and becomes 1 segment.
  double n = std::fabs(std::trunc(sweep / (core::kTwoPi / per_turn)));
  if (!(n >= 1)) {
    n = 1;
  } else {
    // The count is capped at 6 segments per turn per pixel of radius. With rp 2, a quarter turn
    // allows trunc(3) = 3.
    n = std::min(n, std::trunc(std::fabs(sweep) * 6 * rp / core::kTwoPi));
    n = std::min(n, 60.0);
  }
  add_point_to_buffer(sx, sy);
  const int steps = static_cast<int>(n);
  // A short sweep on a small radius can bring the pixel cap to 0; then only the start point is
  // added.
  if (steps <= 0) return;
  const double step = sweep / steps;
  const double cs = std::cos(step), sn = std::sin(step);
  double x = sx, y = sy;
  // Each point is the previous one turned by the fixed step, so no angles are recomputed; the last
  // point meets the end point up to rounding.
  for (int i = 0; i < steps; ++i) {
    const double dx = x - cx, dy = y - cy;
    x = cx + cs * dx - sn * dy;
    y = cy + sn * dx + cs * dy;
    add_point_to_buffer(x, y);
  }
}

bool hit_outline(const core::ToolRecord& tool, const core::Affine2D& m, core::PunchOutline& out) {
  // This uses the same code range as draw_tool_hit, so round, marker and special shapes give
  // false.
  return tool.shape_code >= core::kShapeSQ && tool.shape_code <= core::kShapeCR && build_outline(tool, m, out);
}

}  // namespace sim

