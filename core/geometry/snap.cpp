// Object snap over geometry elements: gates, pick tests, candidates and the extension intersection.
#include "core/geometry/snap.h"

#include <cmath>

namespace core {
namespace {

double distance(double x, double y, const Point2D& p) { return vector_length(x - p.x, y - p.y); }

// Records what the pick test accepted, with mode 0 and the point at the cursor. take later copies
// its type and geometry into the result, so candidates must follow the pick test of the same
// element.
void fill_pick(double x, double y, int type, std::array<double, 6> geometry, SnapSearch& s) {
  s.pick.cursor = {x, y};
  s.pick.point = {x, y};
  s.pick.snap_mode = 0;
  s.pick.element_type = static_cast<std::uint8_t>(type);
  s.pick.geometry = geometry;
}

// A candidate taken: it becomes the best and the snap result, with the element the pick test saw.
void take(const Point2D& p, double d, SnapSearch& s) {
  // best shrinks with each taken candidate, so a later candidate must be strictly nearer to
  // replace this one.
  s.best = d;
  s.result.point = p;
  s.result.snap_mode = static_cast<std::int16_t>(s.mode);
  s.result.element_type = s.pick.element_type;
  s.result.geometry = s.pick.geometry;
}

// The point of a circle towards the cursor, or `fallback` when the cursor sits on the centre
// (no direction to go by).
Point2D towards_cursor(double x, double y, const Point2D& c, double r) {
  // atan2(0, 0) is 0, so a cursor exactly on the centre would give (cx + r, cy); callers test
  // cursor_on_centre or a 1e-8 guard first.
  const double theta = std::atan2(y - c.y, x - c.x);
  return {c.x + r * std::cos(theta), c.y + r * std::sin(theta)};
}

bool cursor_on_centre(double x, double y, const Point2D& c, double limit) {
  // Uses |dx| + |dy|, not the Euclidean length; e.g. with limit 1e-6, an offset of (1e-6, 1e-6)
  // sums to 2e-6 and is not on the centre.
  return std::fabs(x - c.x) + std::fabs(y - c.y) <= limit;
}

void search_line(double x, double y, const LineData& l, double tol, SnapSearch& s) {
  // The gate comes first, so disabled modes skip the pick test. A passed pick leaves s.pick and
  // last_pick_distance ready for the candidates.
  if (!snap_gate_passes(kElemLine, s.mode)) return;
  if (pick_line(x, y, l.x1, l.y1, l.x2, l.y2, tol, s)) line_snap_candidates(x, y, l, s);
}

void search_arc(double x, double y, int type, const ArcData& a, double tol, SnapSearch& s) {
  if (!snap_gate_passes(type, s.mode)) return;
  if (pick_arc(x, y, type, {a.sx, a.sy}, {a.ex, a.ey}, {a.cx, a.cy}, tol, s))
    arc_snap_candidates(x, y, type, a, s);
}

// Contour members continue from the previous member's end (the contour's start for the first).
void search_contour(double x, double y, const ContourData& c, double tol, SnapSearch& s) {
  // The stored extents, grown by tol, reject far contours before any member is rebuilt.
  if (!point_in_grown_box(x, y, c.xmin, c.ymin, c.xmax, c.ymax, tol)) return;
  Point2D from{c.sx, c.sy};
  for (const ElementNode* m = c.members.head; m; m = m->next) {
    if (const LineData* l = m->as<LineData>()) {
      // Each member is rebuilt from the running start point, so pick and candidates see the
      // segment as drawn. The gate is checked per member by search_line and search_arc.
      search_line(x, y, LineData{from.x, from.y, l->x2, l->y2}, tol, s);
      from = {l->x2, l->y2};
    } else if (const ArcData* a = m->as<ArcData>()) {
      if (m->type == kElemArcCw || m->type == kElemArcCcw)
        search_arc(x, y, m->type, ArcData{from.x, from.y, a->ex, a->ey, a->cx, a->cy}, tol, s);
      from = {a->ex, a->ey};
    }
  }
}

int pick_one(double x, double y, const ElementNode& e, double tol, SnapSearch& s) {
  switch (e.type) {
    case kElemPoint:
      if (const PointData* p = e.as<PointData>()) return pick_point(x, y, p->x, p->y, tol, s);
      return 0;
    case kElemLine:
      if (const LineData* l = e.as<LineData>()) return pick_line(x, y, l->x1, l->y1, l->x2, l->y2, tol, s);
      return 0;
    case kElemArcCw:
    case kElemArcCcw:
      if (const ArcData* a = e.as<ArcData>())
        return pick_arc(x, y, e.type, {a->sx, a->sy}, {a->ex, a->ey}, {a->cx, a->cy}, tol, s);
      return 0;
    case kElemCircle:
      if (const CircleData* c = e.as<CircleData>()) return pick_circle(x, y, c->cx, c->cy, c->r, tol, s);
      return 0;
    case kElemContour:
      if (const ContourData* c = e.as<ContourData>()) {
        // Each member with its own stored points.
        for (const ElementNode* m = c->members.head; m; m = m->next) {
          // Unlike search_contour, members are tested with their own stored start points. The
          // first hit ends the walk with 1, leaving s.pick on that member.
          if (m->type == kElemLine || m->type == kElemArcCw || m->type == kElemArcCcw) {
            if (pick_one(x, y, *m, tol, s)) return 1;
          }
        }
      }
      return 0;
    default:
      return 0;
  }
}

}  // namespace

std::uint32_t snap_mode_bit(int mode) {
  // Out-of-range modes map to 0, so no gate passes them.
  if (mode < 0 || mode >= kSnapModeCount) return 0;
  return kSnapModeBits[static_cast<std::size_t>(mode)];
}

std::uint32_t snap_gate(int element_type) {
  switch (element_type) {
    case kElemLine:
      return kSnapGateLine;
    case kElemArcCw:
    case kElemArcCcw:
      return kSnapGateArc;
    case kElemCircle:
      return kSnapGateCircle;
    case kElemPoint:
      return kSnapGatePoint;
    case kElemContour:  // its members: lines pass every mode
      return kSnapGateLine;
    default:
      return 0;
  }
}

bool snap_gate_passes(int element_type, int mode) {
  return (snap_gate(element_type) & snap_mode_bit(mode)) != 0;
}

void reset_snap_result(double x, double y, SnapSearch& s) {
  // Clears any earlier hit and puts both cursor and point at (x, y).
  s.result = SnapHit{};
  s.result.cursor = {x, y};
  s.result.point = {x, y};
  s.result.snap_mode = static_cast<std::int16_t>(s.mode);
}

// ---- Pick tests ----

int pick_line(double x, double y, double x1, double y1, double x2, double y2, double tol,
              SnapSearch& s) {
  Line2D line;
  // Coincident ends give no line and no pick.
  if (!line_through_points(x1, y1, x2, y2, line)) return 0;
  const double d = point_line_distance(x, y, line.a, line.b, line.c);
  // Stored even when the pick fails; candidates later use it as the distance of a taken point.
  s.last_pick_distance = d;
  // Written as !(d <= tol) so that a NaN distance fails too.
  if (!(d <= tol)) return 0;
  Point2D foot;
  if (!foot_of_perpendicular(x, y, line.a, line.b, line.c, foot)) return 0;
  const double d1 = vector_length(x - x1, y - y1);
  const double d2 = vector_length(x - x2, y - y2);
  // 1 when the foot lies beyond an end of the segment.
  const int beyond = dot_sign(x1 - foot.x, y1 - foot.y, x2 - foot.x, y2 - foot.y);
  // Far from both ends, a foot past the segment rejects the pick; near an end, it is accepted.
  // E.g. for segment (0,0)-(10,0), tol 1 and cursor (10.5, 0.2), the foot (10.5, 0) is beyond and
  // d2 is about 0.54, so the pick passes with distance 0.54.
  if (d1 >= tol && d2 >= tol) {
    if (beyond > 0) return 0;
  } else if (beyond > 0) {
    // Past an end but near it: the distance that counts is the one to that end.
    if (d1 < tol) s.last_pick_distance = d1;
    // When both ends are within tol, d2 wins because it is set last.
    if (d2 < tol) s.last_pick_distance = d2;
  }
  fill_pick(x, y, kElemLine, {x1, y1, x2, y2, 0, 0}, s);
  return 1;
}

int pick_arc(double x, double y, int type, const Point2D& start, const Point2D& end,
             const Point2D& centre, double tol, SnapSearch& s) {
  const double r = distance(start.x, start.y, centre);
  // The radius is taken from the start point; an arc of radius below 1e-8 is never picked.
  if (r < 1e-8) return 0;
  const double d = std::fabs(distance(x, y, centre) - r);
  s.last_pick_distance = d;
  if (!(d <= tol)) return 0;
  // A cursor on the centre gives no direction for the sweep test below.
  if (std::fabs(x - centre.x) + std::fabs(y - centre.y) < 1e-8) return 0;
  bool accepted = false;
  // Near an end, the arc is accepted when point_on_arc returns 0 for the cursor; otherwise the
  // sweep test decides.
  if (distance(x, y, start) < tol &&
      point_on_arc(x, y, type, start.x, start.y, end.x, end.y) == 0) {
    accepted = true;
  } else if (distance(x, y, end) < tol &&
             point_on_arc(x, y, type, start.x, start.y, end.x, end.y) == 0) {
    accepted = true;
  } else {
    // The cursor's direction from the centre must fall within the arc's sweep.
    const Point2D n = towards_cursor(x, y, centre, r);
    const int m = cross_sign(start.x - n.x, start.y - n.y, end.x - n.x, end.y - n.y);
    // Uses the cross sign of the vectors from the cursor's projection to start and end; clockwise
    // arcs need it non-negative, counterclockwise ones non-positive.
    accepted = type == kElemArcCw ? m >= 0 : -m >= 0;
  }
  if (!accepted) return 0;
  fill_pick(x, y, type, {start.x, start.y, end.x, end.y, centre.x, centre.y}, s);
  return 1;
}

int pick_circle(double x, double y, double cx, double cy, double r, double tol, SnapSearch& s) {
  const double d = std::fabs(distance(x, y, {cx, cy}) - r);
  s.last_pick_distance = d;
  if (!(d <= tol)) return 0;
  fill_pick(x, y, kElemCircle, {cx, cy, r, 0, 0, 0}, s);
  return 1;
}

int pick_point(double x, double y, double px, double py, double tol, SnapSearch& s) {
  const double d = distance(x, y, {px, py});
  s.last_pick_distance = d;
  if (!(d <= tol)) return 0;
  fill_pick(x, y, kElemPoint, {px, py, 0, 0, 0, 0}, s);
  return 1;
}

int point_in_grown_box(double x, double y, double xmin, double ymin, double xmax, double ymax,
                       double tol) {
  return xmin - tol <= x && x <= xmax + tol && ymin - tol <= y && y <= ymax + tol ? 1 : 0;
}

// ---- Candidates ----

void take_if_nearer(double x, double y, const Point2D& p, SnapSearch& s) {
  const double d = distance(x, y, p);
  // The test is strict, so on a tie the first candidate taken stays, and earlier elements in the
  // list win.
  if (d < s.best) take(p, d, s);
}

void take_nearer_of_two(double x, double y, const Point2D& p, const Point2D& q, SnapSearch& s) {
  take_if_nearer(x, y, p, s);
  take_if_nearer(x, y, q, s);
}

void nearest_on_line(double x, double y, const Point2D& p1, const Point2D& p2, SnapSearch& s) {
  Line2D line;
  if (!line_through_points(p1.x, p1.y, p2.x, p2.y, line)) return;
  const double d = point_line_distance(x, y, line.a, line.b, line.c);
  // The distance is to the infinite line, so the foot can lie past an end where the pick accepted
  // the cursor.
  if (!(d < s.best)) return;
  Point2D foot;
  if (!foot_of_perpendicular(x, y, line.a, line.b, line.c, foot)) return;
  take(foot, d, s);
}

void nearest_on_arc(double x, double y, int type, const Point2D& start, const Point2D& end,
                    const Point2D& centre, SnapSearch& s) {
  const double r = distance(start.x, start.y, centre);
  if (r < 1e-8) return;
  // Reuses the pick distance instead of a fresh one, so this must follow pick_arc for the same
  // arc.
  if (!(s.last_pick_distance < s.best)) return;
  Point2D p;
  if (!cursor_on_centre(x, y, centre, 1e-6)) {
    p = towards_cursor(x, y, centre, r);
  } else if (!arc_mid_point(type, start, end, centre, p)) {
    return;
  }
  take(p, s.last_pick_distance, s);
}

void nearest_on_circle(double x, double y, const Point2D& centre, double r, SnapSearch& s) {
  if (!(s.last_pick_distance < s.best)) return;
  // On the centre, the point at angle 0 is used.
  const Point2D p = cursor_on_centre(x, y, centre, 1e-6) ? Point2D{centre.x + r, centre.y}
                                                          : towards_cursor(x, y, centre, r);
  take(p, s.last_pick_distance, s);
}

void circle_quadrant_points(double x, double y, const Point2D& c, double r, SnapSearch& s) {
  take_if_nearer(x, y, {c.x + r, c.y}, s);
  take_if_nearer(x, y, {c.x, c.y + r}, s);
  take_if_nearer(x, y, {c.x - r, c.y}, s);
  take_if_nearer(x, y, {c.x, c.y - r}, s);
}

void take_by_pick(const Point2D& p, SnapSearch& s) {
  // A distant point such as a centre is weighed by how close the cursor came to the curve, not to
  // the point itself.
  if (s.last_pick_distance < s.best) take(p, s.last_pick_distance, s);
}

void line_snap_candidates(double x, double y, const LineData& l, SnapSearch& s) {
  const Point2D p1{l.x1, l.y1};
  const Point2D p2{l.x2, l.y2};
  switch (s.mode) {
    case kSnapEnd:
    // Pattern base on lines takes the nearer endpoint, while on arcs and circles it takes the
    // centre.
    case kSnapPatternBase:
      take_nearer_of_two(x, y, p1, p2, s);
      break;
    case kSnapMid:
      take_if_nearer(x, y, {(l.x1 + l.x2) / 2, (l.y1 + l.y2) / 2}, s);
      break;
    case kSnapNearest:
      nearest_on_line(x, y, p1, p2, s);
      break;
    case kSnapExtension:
      // The line only marks the figure; the cursor stands for it until both are picked.
      take_by_pick({x, y}, s);
      break;
    default:
      break;
  }
}

void arc_snap_candidates(double x, double y, int type, const ArcData& a, SnapSearch& s) {
  const Point2D start{a.sx, a.sy};
  const Point2D end{a.ex, a.ey};
  const Point2D centre{a.cx, a.cy};
  switch (s.mode) {
    case kSnapCentre:
    case kSnapPatternBase:
      take_by_pick(centre, s);
      break;
    case kSnapEnd:
      take_nearer_of_two(x, y, start, end, s);
      break;
    case kSnapMid: {
      Point2D mid;
      if (arc_mid_point(type, start, end, centre, mid)) take_if_nearer(x, y, mid, s);
      break;
    }
    case kSnapNearest:
      nearest_on_arc(x, y, type, start, end, centre, s);
      break;
    default:
      break;
  }
}

void circle_snap_candidates(double x, double y, const CircleData& c, SnapSearch& s) {
  const Point2D centre{c.cx, c.cy};
  switch (s.mode) {
    case kSnapCentre:
    case kSnapSingle:
    case kSnapPatternBase:
      take_by_pick(centre, s);
      break;
    case kSnapEnd:
      // End snap on a circle offers only its two horizontal extremes, (cx + r, cy) and (cx - r,
      // cy).
      take_nearer_of_two(x, y, {c.cx + c.r, c.cy}, {c.cx - c.r, c.cy}, s);
      break;
    case kSnapNearest:
      nearest_on_circle(x, y, centre, c.r, s);
      break;
    case kSnapQuadrant:
      circle_quadrant_points(x, y, centre, c.r, s);
      break;
    default:
      break;
  }
}

void point_snap_candidates(double x, double y, const PointData& p, SnapSearch& s) {
  // Points answer only the single mode; pick_point has already held them to tol.
  if (s.mode == kSnapSingle) take_if_nearer(x, y, {p.x, p.y}, s);
}

int snap_element_points(double x, double y, const ElementList& list, double tol, SnapSearch& s,
                        Point2D& out) {
  // best restarts for each search, but s.result is left as it was; reset_snap_result clears it.
  s.best = kNoSnapDistance;
  for (const ElementNode* e = list.head; e; e = e->next) {
    // Contours pass or fail on the line gate, and each member is gated again inside search_line or
    // search_arc.
    if (!snap_gate_passes(e->type, s.mode)) continue;
    switch (e->type) {
      case kElemLine:
        if (const LineData* l = e->as<LineData>()) search_line(x, y, *l, tol, s);
        break;
      case kElemArcCw:
      case kElemArcCcw:
        if (const ArcData* a = e->as<ArcData>()) search_arc(x, y, e->type, *a, tol, s);
        break;
      case kElemCircle:
        if (const CircleData* c = e->as<CircleData>()) {
          if (pick_circle(x, y, c->cx, c->cy, c->r, tol, s)) circle_snap_candidates(x, y, *c, s);
        }
        break;
      case kElemPoint:
        if (const PointData* p = e->as<PointData>()) {
          if (pick_point(x, y, p->x, p->y, tol, s)) point_snap_candidates(x, y, *p, s);
        }
        break;
      case kElemContour:
        if (const ContourData* c = e->as<ContourData>()) search_contour(x, y, *c, tol, s);
        break;
      default:
        break;
    }
  }
  // Only a best within kSnapFoundLimit counts; otherwise out is the cursor and the result is 0.
  if (s.best <= kSnapFoundLimit) {
    out = s.result.point;
    return 1;
  }
  out = {x, y};
  return 0;
}

int pick_element_at(double x, double y, const ElementList& list, double tol, SnapSearch& s) {
  for (const ElementNode* e = list.head; e; e = e->next) {
    // The first element hit in list order wins, even when a later one is nearer.
    if (pick_one(x, y, *e, tol, s)) return 1;
  }
  return 0;
}

int extension_intersection(const SnapHit& first, const SnapHit& second, Point2D& out) {
  // Both hits must be lines. fill_pick stored their ends in geometry[0..3], which define the two
  // infinite lines to intersect.
  if (first.element_type != kElemLine || second.element_type != kElemLine) return 0;
  const auto& g1 = first.geometry;
  const auto& g2 = second.geometry;
  Line2D l1, l2;
  if (!line_through_points(g1[0], g1[1], g1[2], g1[3], l1)) return 0;
  if (!line_through_points(g2[0], g2[1], g2[2], g2[3], l2)) return 0;
  return intersect_lines(l1.a, l1.b, l1.c, l2.a, l2.b, l2.c, out);
}

}  // namespace core
