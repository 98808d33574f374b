// Picking and object snap on the current sheet.
#include "nesting/engine/drawing/picking.h"

#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/support/typed_entry.h"
#include "nesting/engine/geometry/arc_geometry.h"
#include "nesting/engine/graphics/entity_drawing.h"
#include "nesting/engine/graphics/nest_expression.h"
#include "platform/global_state.h"

namespace nest {
namespace {

using core::Point2D;

// Plain Euclidean distance, used by every snap and pick below.
double dist(const Point2D& a, const Point2D& b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The two points where the line through a and the centre meets the circle, the one on a's side
// first; nothing when a is the centre.
std::optional<std::array<Point2D, 2>> circle_points_toward(const Point2D& a, const Point2D& c, double r) {
  const double d = dist(a, c);
  // The negated test also refuses a NaN distance.
  if (!(d >= 1e-10)) return std::nullopt;
  const double ux = (a.x - c.x) / d, uy = (a.y - c.y) / d;
  // Example: a = (5, 0), c = (0, 0), r = 2 give (2, 0) first, then (−2, 0).
  return std::array<Point2D, 2>{Point2D{c.x + r * ux, c.y + r * uy}, Point2D{c.x - r * ux, c.y - r * uy}};
}

// The nearer of two points to p: the first on a tie, or the second when second_on_tie.
Point2D nearer(const Point2D& p, const Point2D& a, const Point2D& b, bool second_on_tie) {
  const double da = dist(p, a), db = dist(p, b);
  // Exact equality only; a near tie goes to whichever distance is smaller.
  if (da == db) return second_on_tie ? b : a;
  return da < db ? a : b;
}

// The foot on the infinite line through the ends, not held to the segment; nothing when either
// helper fails.
std::optional<Point2D> foot(const Point2D& p, const Point2D& e1, const Point2D& e2) {
  core::Line2D l;
  if (!core::line_through_points(e1.x, e1.y, e2.x, e2.y, l)) return std::nullopt;
  Point2D f;
  if (!core::foot_of_perpendicular(p.x, p.y, l.a, l.b, l.c, f)) return std::nullopt;
  return f;
}

// Right, top, left, bottom: the order decides ties in the circle's quadrant snap.
std::array<Point2D, 4> quadrant_points(const Point2D& c, double r) {
  return {Point2D{c.x + r, c.y}, Point2D{c.x, c.y + r}, Point2D{c.x - r, c.y}, Point2D{c.x, c.y - r}};
}

// The snap point of a line or a division segment under p.
std::optional<Point2D> snap_line(const Point2D& p, const Point2D& e1, const Point2D& e2, int mode,
                                 const Point2D& reference) {
  switch (mode) {
    case kSnapEnd:
      // The end snap takes the nearer end, the second on a tie; the perpendicular snap drops the
      // reference point, not the cursor.
      return nearer(p, e1, e2, true);
    case kSnapMid:
      return Point2D{(e1.x + e2.x) / 2, (e1.y + e2.y) / 2};
    case kSnapNearest:
      return foot(p, e1, e2);
    case kSnapPerpendicular:
      return foot(reference, e1, e2);
    // Modes a line has no point for give nothing, and the caller goes on searching.
    default:
      return std::nullopt;
  }
}

// What an arc gives: a point, nothing (search on), or the end of the whole snap (no quadrant).
enum class ArcSnap { Point, Nothing, Stop };

ArcSnap snap_arc(const Point2D& p, int kind, const Point2D& s, const Point2D& e, const Point2D& c,
                 int mode, const Point2D& reference, Point2D& out) {
  const double r = dist(s, c);
  // Start and end within 1e-5 of each other make the arc a full circle.
  const bool full = core::vector_length_sq(s.x - e.x, s.y - e.y) < 1e-10;
  switch (mode) {
    case kSnapCentre:
      out = c;
      return ArcSnap::Point;
    case kSnapEnd:
      out = nearer(p, s, e, false);
      return ArcSnap::Point;
    case kSnapMid: {
      if (full) {
        // A full arc's midpoint is opposite its start: s = (1, 0) around (0, 0) gives (−1, 0).
        out = {2 * c.x - s.x, 2 * c.y - s.y};
        return ArcSnap::Point;
      }
      core::Line2D bisector;
      // The chord's perpendicular bisector crosses the circle twice; the side test below picks the
      // crossing the arc passes through.
      if (!core::normalized_line_through_point(e.x - s.x, e.y - s.y, (s.x + e.x) / 2, (s.y + e.y) / 2,
                                               bisector))
        return ArcSnap::Nothing;
      Point2D i1, i2;
      if (core::intersect_line_circle(bisector.a, bisector.b, bisector.c, c.x, c.y, r, i1, i2) == 0)
        return ArcSnap::Nothing;
      // k is the cross product of (s − i1) and (e − i1). With s = (1, 0), e = (−1, 0), c = (0, 0)
      // and i1 = (0, 1), k = −2, so a clockwise arc takes i2 = (0, −1), the point it passes.
      const double k = (e.y - i1.y) * (s.x - i1.x) - (e.x - i1.x) * (s.y - i1.y);
      out = (kind == kEntityArcCw ? k > 0 : k < 0) ? i1 : i2;
      return ArcSnap::Point;
    }
    case kSnapNearest: {
      const auto pts = circle_points_toward(p, c, r);
      if (!pts) return ArcSnap::Nothing;
      // Of the radial point toward p and its opposite, the nearer to p, the second on a tie.
      out = nearer(p, (*pts)[0], (*pts)[1], true);
      return ArcSnap::Point;
    }
    case kSnapQuadrant: {
      std::optional<Point2D> best;
      // Only quadrant points that point_on_arc places on the arc count; the nearest of them wins.
      for (const Point2D& q : quadrant_points(c, r))
        if (point_on_arc(q.x, q.y, kind, s.x, s.y, e.x, e.y) && (!best || dist(p, q) < dist(p, *best)))
          best = q;
      // An arc under the cursor without a quadrant point ends the whole snap with 0 rather than
      // trying further entities.
      if (!best) return ArcSnap::Stop;
      out = *best;
      return ArcSnap::Point;
    }
    case kSnapPerpendicular: {
      // The radial line from the reference meets the circle twice; the crossing nearer the cursor
      // is taken, the first on a tie.
      const auto pts = circle_points_toward(reference, c, r);
      if (!pts) return ArcSnap::Nothing;
      out = nearer(p, (*pts)[0], (*pts)[1], false);
      return ArcSnap::Point;
    }
    default:
      return ArcSnap::Nothing;
  }
}

std::optional<Point2D> snap_circle(const Point2D& p, const Point2D& c, double r, int mode,
                                   const Point2D& reference) {
  switch (mode) {
    case kSnapCentre:
      return c;
    case kSnapEnd:
      // A circle has no ends or middle: the end snap takes its rightmost point and the middle snap
      // its leftmost.
      return Point2D{c.x + r, c.y};
    case kSnapMid:
      return Point2D{c.x - r, c.y};
    case kSnapNearest:
    case kSnapPerpendicular: {
      const auto pts = circle_points_toward(mode == kSnapNearest ? p : reference, c, r);
      if (!pts) return std::nullopt;
      return nearer(p, (*pts)[0], (*pts)[1], false);
    }
    case kSnapQuadrant: {
      const auto q = quadrant_points(c, r);
      // The nearest quadrant point, the first in right, top, left, bottom order on a tie.
      Point2D best = q[0];
      for (const Point2D& x : q)
        if (dist(p, x) < dist(p, best)) best = x;
      return best;
    }
    default:
      return std::nullopt;
  }
}

bool filter_admits(const NestRecord& n, int pick_filter) {
  const int state = nest_draw_state(n);
  // The unselected filter refuses selected nests, the selected filter refuses normal ones, and any
  // other filter admits all.
  if (pick_filter == kPickUnselected) return state != kDrawSelected;
  if (pick_filter == kPickSelected) return state != kDrawNormal;
  return true;
}

int arc_kind(const EntityNode& e, bool mirrored) {
  const int kind = entity_kind(e.type);
  if (!mirrored) return kind;
  // A mirrored placement reverses turning sense, so a clockwise arc is tested as counter-clockwise
  // and back.
  return kind == kEntityArcCw ? kEntityArcCcw : kEntityArcCw;
}

}  // namespace

int point_on_entity(int kind, double x1, double y1, double x2, double y2, double cx, double cy,
                    double px, double py, double tolerance) {
  if (kind == kEntityLine) {
    core::Line2D l;
    if (!core::line_through_points(x1, y1, x2, y2, l)) return 0;
    // First the distance to the infinite line, then whether the foot lies between the ends: for a
    // = (0, 0), b = (10, 0), p = (12, 0.1) the distances sum to 12 + 2 ≠ 10, so 0.
    if (core::point_line_distance(px, py, l.a, l.b, l.c) > tolerance) return 0;
    Point2D f;
    if (!core::foot_of_perpendicular(px, py, l.a, l.b, l.c, f)) return 0;
    const Point2D a{x1, y1}, b{x2, y2};
    return std::fabs(dist(a, b) - dist(a, f) - dist(b, f)) < 0.00001 ? 1 : 0;
  }
  if (kind != kEntityArcCw && kind != kEntityArcCcw) return 0;
  const Point2D s{x1, y1}, e{x2, y2}, c{cx, cy}, p{px, py};
  const double r = dist(s, c);
  const double d = dist(p, c);
  // The negated test refuses NaN distances too.
  if (!(std::fabs(d - r) <= tolerance)) return 0;
  // A full circle takes any point at the radius.
  if (core::vector_length_sq(x1 - x2, y1 - y2) < 1e-10) return 1;
  if (!(d >= 1e-10)) return 1;  // a point on the centre of an arc smaller than the tolerance
  // q is p pushed along its ray from the centre onto the circle, then tested by side against the
  // chord as in snap_arc, ends included.
  const Point2D q{cx + r * (px - cx) / d, cy + r * (py - cy) / d};
  const double k = (s.x - q.x) * (e.y - q.y) - (e.x - q.x) * (s.y - q.y);
  return (kind == kEntityArcCw ? k >= 0 : k <= 0) ? 1 : 0;
}

int point_in_nest_box(const NestRecord& n, double x, double y, double tolerance) {
  // The nest's box grown by the tolerance on every side.
  return x >= n.xmin - tolerance && x <= n.xmax + tolerance && y >= n.ymin - tolerance &&
                 y <= n.ymax + tolerance
             ? 1
             : 0;
}

namespace {

// The first nest of the current sheet the filter admits with a line, arc or circle under the point.
template <class Admits>
NestRecord* first_nest_under(double x, double y, double tolerance, Admits&& admits) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return nullptr;
  for (NestRecord* n = sheet->nests.head; n; n = n->next) {
    // The filter is asked first, then the box, so the entities of refused or distant nests are
    // never mapped.
    if (!admits(*n) || !point_in_nest_box(*n, x, y, tolerance) || !n->part) continue;
    const bool mirrored = (n->flags & kNestMirrored) != 0;
    for (const ContourNode* k = n->part->contour_head; k; k = k->next) {
      for (const EntityNode* e = k->entities.head; e; e = e->next) {
        const int kind = entity_kind(e->type);
        if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
          const Point2D a = transform_point({l->x1, l->y1}, n->placement);
          const Point2D b = transform_point({l->x2, l->y2}, n->placement);
          // Lines pass 0, 0 as the unused centre.
          if (point_on_entity(kEntityLine, a.x, a.y, b.x, b.y, 0, 0, x, y, tolerance)) return n;
        } else if (const auto* a = e->as<core::ArcData>()) {
          const Point2D s = transform_point({a->sx, a->sy}, n->placement);
          const Point2D t = transform_point({a->ex, a->ey}, n->placement);
          const Point2D c = transform_point({a->cx, a->cy}, n->placement);
          if (point_on_entity(arc_kind(*e, mirrored), s.x, s.y, t.x, t.y, c.x, c.y, x, y, tolerance))
            return n;
        } else if (const auto* c = e->as<core::CircleData>()) {
          const Point2D o = transform_point({c->cx, c->cy}, n->placement);
          // A circle is hit when the distance to its mapped centre differs from its radius by at
          // most the tolerance.
          if (std::fabs(dist({x, y}, o) - c->r) <= tolerance) return n;
        }
      }
    }
  }
  return nullptr;
}

}  // namespace

NestRecord* nest_at_point(double x, double y, int pick_filter, double tolerance) {
  return first_nest_under(x, y, tolerance, [&](const NestRecord& n) { return filter_admits(n, pick_filter); });
}

NestRecord* torch_pick_nest(double x, double y, int mark_mode, double tolerance) {
  return first_nest_under(x, y, tolerance, [&](const NestRecord& n) {
    const bool marked = (n.flags & kNestOtherTorch) != 0;
    // Mark mode 0 picks only other-torch nests; any other mode only unmarked ones.
    return mark_mode == 0 ? marked : !marked;
  });
}

DivisionHit& division_hit() { return plat::state<DivisionHit>(); }

DivisionPolyline* division_line_at_point(double x, double y, double tolerance, bool remember_segment) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return nullptr;
  for (DivisionPolyline* d = sheet->division_lines.head; d; d = d->next) {
    for (const DivisionSegment& s : d->segments) {
      if (!point_on_entity(kEntityLine, s.x1, s.y1, s.x2, s.y2, 0, 0, x, y, tolerance)) continue;
      // The remembered second value is 1 when the segment is vertical, its x ends within 0.001 of
      // each other.
      if (remember_segment) division_hit() = {s, std::fabs(s.x1 - s.x2) < 0.001 ? 1 : 0};
      return d;
    }
  }
  return nullptr;
}

int snap_on_nests(Point2D& out, double x, double y, int mode, double tolerance, const Point2D& reference) {
  const Point2D p{x, y};
  // With snapping off the cursor point is returned as is, with no sheet needed.
  if (mode == kSnapNone) {
    out = p;
    return 1;
  }
  SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  for (const NestRecord* n = sheet->nests.head; n; n = n->next) {
    if (!point_in_nest_box(*n, x, y, tolerance) || !n->part) continue;
    const bool mirrored = (n->flags & kNestMirrored) != 0;
    for (const ContourNode* k = n->part->contour_head; k; k = k->next) {
      for (const EntityNode* e = k->entities.head; e; e = e->next) {
        const int kind = entity_kind(e->type);
        if (const auto* l = e->as<core::LineData>(); l && kind == kEntityLine) {
          const Point2D a = transform_point({l->x1, l->y1}, n->placement);
          const Point2D b = transform_point({l->x2, l->y2}, n->placement);
          if (!point_on_entity(kEntityLine, a.x, a.y, b.x, b.y, 0, 0, x, y, tolerance)) continue;
          if (const auto q = snap_line(p, a, b, mode, reference)) {
            out = *q;
            return 1;
          }
        } else if (const auto* a = e->as<core::ArcData>()) {
          const Point2D s = transform_point({a->sx, a->sy}, n->placement);
          const Point2D t = transform_point({a->ex, a->ey}, n->placement);
          const Point2D c = transform_point({a->cx, a->cy}, n->placement);
          const int ak = arc_kind(*e, mirrored);
          if (!point_on_entity(ak, s.x, s.y, t.x, t.y, c.x, c.y, x, y, tolerance)) continue;
          // Point returns at once; Stop returns 0; Nothing goes on to the next entity.
          switch (snap_arc(p, ak, s, t, c, mode, reference, out)) {
            case ArcSnap::Point:
              return 1;
            case ArcSnap::Stop:
              return 0;
            case ArcSnap::Nothing:
              break;
          }
        } else if (const auto* c = e->as<core::CircleData>()) {
          const Point2D o = transform_point({c->cx, c->cy}, n->placement);
          if (!(std::fabs(dist(p, o) - c->r) < tolerance)) continue;
          if (const auto q = snap_circle(p, o, c->r, mode, reference)) {
            out = *q;
            return 1;
          }
        } else if (const auto* pt = e->as<core::PointData>()) {
          const Point2D q = transform_point({pt->x, pt->y}, n->placement);
          // Point entities snap only in the nearest mode, within the tolerance.
          if (mode == kSnapNearest && dist(p, q) < tolerance) {
            out = q;
            return 1;
          }
        }
      }
    }
  }
  // Division lines are tried only when no nest entity gave a point.
  if (sheet->division_lines.count > 0) return snap_on_division_lines(out, x, y, mode, tolerance, reference);
  return 0;
}

int snap_on_division_lines(Point2D& out, double x, double y, int mode, double tolerance,
                           const Point2D& reference) {
  const SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  const Point2D p{x, y};
  for (const DivisionPolyline* d = sheet->division_lines.head; d; d = d->next) {
    for (const DivisionSegment& s : d->segments) {
      if (!point_on_entity(kEntityLine, s.x1, s.y1, s.x2, s.y2, 0, 0, x, y, tolerance)) continue;
      if (const auto q = snap_line(p, {s.x1, s.y1}, {s.x2, s.y2}, mode, reference)) {
        out = *q;
        return 1;
      }
    }
  }
  return 0;
}

int input_point(int event, std::string_view typed, const Point2D& reference, const NestViewState& view,
                const core::ViewTransform& v, const GridRounding& grid, double& x, double& y) {
  if (event == kEventTypedText) {
    // Empty typed text returns 0; a parse that does not return 1 gives −1, and cursor events go to
    // cursor_world_point.
    if (typed.empty()) return 0;
    return core::parse_typed_point(typed, reference, eval_nest_expression, x, y) == 1 ? 1 : -1;
  }
  return cursor_world_point(view, v, grid, x, y);
}

int point_along_entity(int flags, double x1, double y1, double x2, double y2, double cx, double cy,
                       double distance, PointAlong& out) {
  const int kind = entity_kind(flags);
  if (kind == kEntityLine) {
    const double l = std::hypot(x2 - x1, y2 - y1);
    out.angle = 0;
    // Measured back from the end: (0, 0)–(10, 0) with distance 3 gives dx 3 and point (7, 0).
    // Lines of length at most distance + 0.01, or under 0.00001, fall to the start with −1.
    if (l >= 0.00001 && l > distance + 0.01) {
      out.dx = distance * (x2 - x1) / l;
      out.dy = distance * (y2 - y1) / l;
      out.x = x2 - out.dx;
      out.y = y2 - out.dy;
      return 1;
    }
    out = {x1, y1, x2 - x1, y2 - y1, 0};
    return -1;
  }
  // Other kinds return 1 and leave out untouched.
  if (kind != kEntityArcCw && kind != kEntityArcCcw) return 1;
  const double sweep = arc_sweep(kind, x1, y1, x2, y2, cx, cy);
  const double r = std::hypot(x1 - cx, y1 - cy);
  // The walk runs back from the end: a counter-clockwise arc gets the negative sign, a clockwise
  // one the positive.
  const double sign = kind == kEntityArcCcw ? -1.0 : 1.0;
  if (r * sweep > distance) {
    const double walked = sign * distance / r;
    const double a = walked + std::atan2(y2 - cy, x2 - cx);
    out.x = cx + r * std::cos(a);
    out.y = cy + r * std::sin(a);
    out.dx = x2 - out.x;
    out.dy = y2 - out.y;
    out.angle = walked;
    // −2 marks a full circle walked with a negative distance; otherwise 1.
    return std::fabs(sweep - 2 * std::numbers::pi) < 0.00001 && distance < 0 ? -2 : 1;
  }
  // An arc no longer than the distance gives its start, the whole chord vector, its signed sweep
  // as the angle, and −1.
  out = {x1, y1, x2 - x1, y2 - y1, sweep * sign};
  return -1;
}

}  // namespace nest
