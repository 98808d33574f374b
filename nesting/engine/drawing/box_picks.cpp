// Window and crossing picks of nests.
#include "nesting/engine/drawing/box_picks.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "core/geometry/angles.h"
#include "nesting/engine/drawing/placed_curves.h"
#include "nesting/engine/graphics/nest_primitives.h"

namespace nest {
namespace {

enum Outcode : int { kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

// A code of 0 means inside or on an edge, since the bounds are inclusive.
int outcode(const plat::IRect& r, std::int64_t x, std::int64_t y) {
  int code = 0;
  if (x < r.left) code |= kLeft;
  else if (x > r.right) code |= kRight;
  if (y < r.top) code |= kTop;
  else if (y > r.bottom) code |= kBottom;
  return code;
}

// The other coordinate where the segment crosses the edge, truncated as integer division does.
std::int64_t interpolate(std::int64_t a1, std::int64_t a2, std::int64_t b1, std::int64_t b2, std::int64_t b) {
  // Guards the division; the 128-bit product keeps large device coordinates from overflowing.
  // Example: a from 0 to 10, b from 0 to 4, at b 1 gives 10 times 1 over 4, truncated to 2.
  if (b2 == b1) return a1;
  const __int128 num = static_cast<__int128>(a2 - a1) * static_cast<__int128>(b - b1);
  return a1 + static_cast<std::int64_t>(num / (b2 - b1));
}

plat::IPoint device(const core::Point2D& p, const core::ViewTransform& v) {
  return {core::world_to_device_x(p.x, v), core::world_to_device_y(p.y, v)};
}

int chord_meets_rect(const plat::IRect& r, const core::Point2D& a, const core::Point2D& b,
                     const core::ViewTransform& v) {
  const plat::IPoint p = device(a, v), q = device(b, v);
  return segment_meets_rect(r, p.x, p.y, q.x, q.y);
}

}  // namespace

// A box dragged with its first x greater than its second is a crossing box; the order of the two y
// values changes nothing.
PickBox pick_box(const core::Point2D& p1, const core::Point2D& p2) {
  PickBox b{p1.x, p1.y, p2.x, p2.y, false};
  if (b.x0 > b.x1) {
    std::swap(b.x0, b.x1);
    b.crossing = true;
  }
  if (b.y0 > b.y1) std::swap(b.y0, b.y1);
  return b;
}

int segment_meets_rect(const plat::IRect& r, std::int64_t x1, std::int64_t y1, std::int64_t x2, std::int64_t y2) {
  // Each pass moves an end onto an edge it lay beyond; an end needs at most two such moves.
  for (int pass = 0; pass < 8; ++pass) {
    const int c1 = outcode(r, x1, y1), c2 = outcode(r, x2, y2);
    // Both ends inside means the segment meets; both beyond the same edge means it cannot.
    if ((c1 | c2) == 0) return 1;
    if (c1 & c2) return 0;
    // An end lying outside is moved along the segment onto the edge, the first end before the
    // second.
    const bool first = c1 != 0;
    const int c = first ? c1 : c2;
    std::int64_t x = 0, y = 0;
    if (c & kLeft) {
      x = r.left;
      y = interpolate(y1, y2, x1, x2, x);
    } else if (c & kRight) {
      x = r.right;
      y = interpolate(y1, y2, x1, x2, x);
    } else if (c & kTop) {
      y = r.top;
      x = interpolate(x1, x2, y1, y2, y);
    } else {
      y = r.bottom;
      x = interpolate(x1, x2, y1, y2, y);
    }
    if (first) {
      x1 = x;
      y1 = y;
    } else {
      x2 = x;
      y2 = y;
    }
  }
  // Eight passes without an answer count as no meeting.
  return 0;
}

int arc_pick_chords(double sweep, double radius, const core::ViewTransform& v) {
  // Example: a radius over scale_x of 24 gives a step of 2π/24, so a full turn becomes 24 chords.
  // Fewer than 12, or a NaN count, gives 12, and the count is capped at 360.
  const double step = core::kTwoPi / (radius / v.scale_x * 0.5 + 12);
  const double n = std::fabs(sweep / step);
  if (!(n >= 12)) return 12;
  return n >= 360 ? 360 : static_cast<int>(n);
}

int arc_meets_rect(const plat::IRect& r, int direction, const core::Point2D& start, const core::Point2D& end,
                   const core::Point2D& centre, const core::ViewTransform& v) {
  const double radius = std::hypot(end.x - centre.x, end.y - centre.y);
  double sweep = core::kTwoPi;
  const double ds = (start.x - end.x) * (start.x - end.x) + (start.y - end.y) * (start.y - end.y);
  // Ends closer than a squared distance of 1e-10 are taken as a full circle.
  if (ds >= 1e-10) {
    double t = core::arc_point_angle(start.x - centre.x, start.y - centre.y);
    double e = core::arc_point_angle(end.x - centre.x, end.y - centre.y);
    if (std::fabs(t - e) < 1e-6) t = e;
    if (direction == kArcCwDirection) {
      if (!(t > e - 1e-8)) t += core::kTwoPi;
    } else if (!(e > t + 1e-8)) {
      e += core::kTwoPi;
    }
    // Clockwise sweeps come out negative and counterclockwise ones positive, and rotate_point
    // turns by the signed step.
    sweep = e - t;
  }
  const int chords = arc_pick_chords(sweep, radius, v);
  const double turn = sweep / chords;
  core::Point2D p = start;
  // Each chord runs from the previous end to that point turned by one step about the centre; the
  // first chord that meets the rectangle decides.
  for (int i = 0; i < chords; ++i) {
    const core::Point2D q = rotate_point(p, centre, turn);
    if (chord_meets_rect(r, p, q, v)) return 1;
    p = q;
  }
  return 0;
}

// A window pick takes a nest only when its whole box lies inside, edges included.
int nest_inside_box(const NestRecord& n, const PickBox& b) {
  return b.x0 <= n.xmin && n.xmax <= b.x1 && b.y0 <= n.ymin && n.ymax <= b.y1 ? 1 : 0;
}

int nest_crosses_box(const NestRecord& n, const PickBox& b, const core::ViewTransform& v) {
  // The world boxes are compared first, so curves are walked only for nests whose box overlaps the
  // pick box; a nest without a part never crosses.
  if (!(n.xmax >= b.x0 && n.xmin <= b.x1 && n.ymax >= b.y0 && n.ymin <= b.y1) || !n.part) return 0;
  // Device top comes from the box's upper world y and device bottom from its lower world y.
  const plat::IRect r{core::world_to_device_x(b.x0, v), core::world_to_device_y(b.y1, v),
                      core::world_to_device_x(b.x1, v), core::world_to_device_y(b.y0, v)};
  const bool mirrored = (n.flags & kNestMirrored) != 0;
  for (const ContourNode* k = n.part->contour_head; k; k = k->next) {
    for (const EntityNode* e = k->entities.head; e; e = e->next) {
      bool touched = false;
      map_curve(
          *e, n.placement, mirrored, [&](core::Point2D s, core::Point2D t) { touched = chord_meets_rect(r, s, t, v); },
          [&](core::Point2D s, core::Point2D t, core::Point2D o, int cw) {
            touched = arc_meets_rect(r, cw ? kArcCwDirection : kArcCcwDirection, s, t, o, v) != 0;
          },
          [&](core::Point2D o, double radius) {
            // A circle is tested as an arc that starts and ends at its rightmost point, which
            // arc_meets_rect takes as a full turn.
            const core::Point2D s{o.x + radius, o.y};
            touched = arc_meets_rect(r, kArcCcwDirection, s, s, o, v) != 0;
          });
      if (touched) return 1;
    }
  }
  return 0;
}

int nest_taken_by_box(const NestRecord& n, const PickBox& b, const core::ViewTransform& v) {
  // The curves are checked only for crossing boxes, and only when the nest is not already inside.
  return nest_inside_box(n, b) || (b.crossing && nest_crosses_box(n, b, v)) ? 1 : 0;
}

}  // namespace nest
