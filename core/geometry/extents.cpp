// Running extents of points, segments, circles, arcs, contours and element lists.
#include "core/geometry/extents.h"

#include <cmath>
#include <numbers>

#include "core/geometry/angles.h"
#include "core/geometry/geom2d.h"
#include "platform/global_state.h"

namespace core {
namespace {

// One quadrant of the sweep; the arc box counts how many multiples of it the sweep passes.
constexpr double kHalfPi = std::numbers::pi / 2;

void widen_x(ExtentsBox& b, double x) {
  if (x < b.xmin) b.xmin = x;
  if (x > b.xmax) b.xmax = x;
}

void widen_y(ExtentsBox& b, double y) {
  if (y < b.ymin) b.ymin = y;
  if (y > b.ymax) b.ymax = y;
}

void widen_box(ExtentsBox& b, double x, double y) {
  widen_x(b, x);
  widen_y(b, y);
}

// Resets the shared running box before widening it, so any extents a caller was gathering there
// are lost. When the count is zero or negative, returns -1 before the reset and leaves the outputs
// untouched.
int list_extents(const ElementList& list, bool deep, double& xmin, double& ymin, double& xmax,
                 double& ymax) {
  if (list.count <= 0) return -1;
  reset_extents();
  const ElementNode* n = list.head;
  for (int i = 0; i < list.count && n; ++i, n = n->next) {
    switch (n->type) {
      case kElemLine:
        if (const LineData* d = n->as<LineData>()) extend_extents_segment(d->x1, d->y1, d->x2, d->y2);
        break;
      case kElemArcCw:
      case kElemArcCcw:
        if (const ArcData* d = n->as<ArcData>())
          extend_extents_arc(n->type, d->sx, d->sy, d->ex, d->ey, d->cx, d->cy);
        break;
      case kElemCircle:
        if (const CircleData* d = n->as<CircleData>()) extend_extents_circle(d->cx, d->cy, d->r);
        break;
      case kElemPoint:
        if (const PointData* d = n->as<PointData>()) extend_extents_point(d->x, d->y);
        break;
      // With deep set, a contour adds its start and its members' swept extents. Otherwise it adds
      // only its stored box, which is the provisional box until a reader or builder sets the real
      // one.
      case kElemContour:
        if (deep) {
          extend_extents_contour(*n);
        } else if (const ContourData* d = n->as<ContourData>()) {
          extend_extents_point(d->xmin, d->ymin);
          extend_extents_point(d->xmax, d->ymax);
        }
        break;
      default:
        break;
    }
  }
  const ExtentsBox& b = running_extents();
  // Nothing contributed (or only NaN values did): there are no extents to report.
  if (!(b.xmin <= b.xmax && b.ymin <= b.ymax)) return -1;
  xmin = b.xmin;
  ymin = b.ymin;
  xmax = b.xmax;
  ymax = b.ymax;
  return 0;
}

}  // namespace

// One process-wide box that every extend_extents_* call widens; reset_extents restarts it.
ExtentsBox& running_extents() { return plat::state<ExtentsBox>(); }

void reset_extents() { running_extents() = ExtentsBox{}; }

void extend_extents_point(double x, double y) {
  widen_box(running_extents(), x, y);
}

void extend_extents_segment(double x1, double y1, double x2, double y2) {
  extend_extents_point(x1, y1);
  extend_extents_point(x2, y2);
}

void extend_extents_circle(double cx, double cy, double r) {
  extend_extents_point(cx - r, cy - r);
  extend_extents_point(cx + r, cy + r);
}

// Example: start (1,0), end (0,1), centre (0,0). For type 3, phi1 = 0 and phi2 = pi/2, so q = 0
// and k_end = 1; only k = 1 runs, adding y = 1. For type 2, phi1 = pi/2 and phi2 = 0 + 2pi, so q =
// 1 and k_end = 4; k = 2, 3, 4 add x = -1, y = -1 and x = 1.
ArcBoxResult widen_box_by_arc(int type, double sx, double sy, double ex, double ey, double cx, double cy,
                              const ArcBoxRules& rules, ExtentsBox& box) {
  const double r = vector_length(sx - cx, sy - cy);
  // With the simulator's full_circle_sq of 0 this test can never pass, so meeting ends fall
  // through to the angle sweep instead.
  if (vector_length_sq(sx - ex, sy - ey) < rules.full_circle_sq) {
    widen_box(box, cx - r, cy - r);
    widen_box(box, cx + r, cy + r);
    return ArcBoxResult::full_circle;
  }
  widen_box(box, sx, sy);
  widen_box(box, ex, ey);
  // The negated test also sends a NaN radius here.
  if (!(r >= rules.min_radius)) return ArcBoxResult::tiny_radius;
  if (std::fabs(ex - cx) + std::fabs(ey - cy) < rules.centre_end_tolerance) return ArcBoxResult::end_on_centre;
  const double alpha = angle_0_2pi(sy - cy, sx - cx);
  const double beta = angle_0_2pi(ey - cy, ex - cx);
  // Swapping the angles for a clockwise arc lets one counter-clockwise sweep from phi1 to phi2
  // serve both types.
  double phi1 = type == kElemArcCw ? beta : alpha;
  double phi2 = type == kElemArcCw ? alpha : beta;
  if (phi2 <= phi1) phi2 += kTwoPi;  // equal angles: a full circle
  // Infinite coordinates give NaN angles, which must not reach the integer quadrant count.
  if (!std::isfinite(phi1) || !std::isfinite(phi2) || !std::isfinite(r)) return ArcBoxResult::tiny_radius;
  const long q = static_cast<long>(std::floor(phi1 / kHalfPi));
  const long k_end = static_cast<long>(std::floor(phi2 / kHalfPi));
  // Both angles are non-negative, so k stays non-negative and k % 4 picks +x, +y, -x, -y for
  // quadrants 0 to 3.
  for (long k = q + 1; k <= k_end; ++k) {
    switch (k % 4) {
      case 0: widen_x(box, cx + r); break;
      case 1: widen_y(box, cy + r); break;
      case 2: widen_x(box, cx - r); break;
      default: widen_y(box, cy - r); break;
    }
  }
  return ArcBoxResult::swept;
}

int extend_extents_arc(int type, double sx, double sy, double ex, double ey, double cx, double cy) {
  const ArcBoxResult r = widen_box_by_arc(type, sx, sy, ex, ey, cx, cy, kArcBoxRulesRund, running_extents());
  // Full-circle and end-on-centre arcs still widened the box and count as 1.
  return r == ArcBoxResult::tiny_radius ? 0 : 1;
}

void extend_extents_contour(const ElementNode& contour) {
  const ContourData* d = contour.as<ContourData>();
  if (!d) return;
  extend_extents_point(d->sx, d->sy);
  double px = d->sx, py = d->sy;
  const ElementNode* m = d->members.head;
  // Each member is taken to start where the previous one ended. A line contributes only its end
  // point, and an arc is measured from the tracked pen point rather than from its own stored
  // start.
  for (int i = 0; i < d->members.count && m; ++i, m = m->next) {
    if (const LineData* l = m->as<LineData>()) {
      extend_extents_point(l->x2, l->y2);
      px = l->x2;
      py = l->y2;
    } else if (const ArcData* a = m->as<ArcData>()) {
      extend_extents_arc(m->type, px, py, a->ex, a->ey, a->cx, a->cy);
      px = a->ex;
      py = a->ey;
    }
  }
}

// Uses the stored contour boxes.
int element_list_extents(const ElementList& list, double& xmin, double& ymin, double& xmax,
                         double& ymax) {
  return list_extents(list, false, xmin, ymin, xmax, ymax);
}

int element_list_extents_deep(const ElementList& list, double& xmin, double& ymin, double& xmax,
                              double& ymax) {
  return list_extents(list, true, xmin, ymin, xmax, ymax);
}

}  // namespace core
