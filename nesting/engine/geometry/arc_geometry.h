// Arc sweep, length and box of the nesting program, the 2 x 2 determinant, and the plane-geometry
// position tests bound to the nesting program's end-point tolerance.
#pragma once

#include "core/geometry/geom2d.h"

namespace nest {

// Arc kinds: 2 clockwise, 3 counter-clockwise from start to end.
constexpr int kArcClockwise = 2;
constexpr int kArcCounterClockwise = 3;

inline bool is_arc_kind(int kind) { return kind == kArcClockwise || kind == kArcCounterClockwise; }

// Direction of travel of an arc at a point of its circle.
inline core::Point2D arc_tangent(int kind, double cx, double cy, double px, double py) {
  const double rx = px - cx, ry = py - cy;
  return kind == kArcClockwise ? core::Point2D{ry, -rx} : core::Point2D{-ry, rx};
}

double det2(double a, double b, double c, double d);

// Sweep in (0, 2pi]; an arc whose end angles meet sweeps the whole circle.
double arc_sweep(int kind, double sx, double sy, double ex, double ey, double cx, double cy);
// 0 when the end lies within 0.00001 of the centre, else radius x sweep (radius measured to the end).
double arc_length(int kind, double sx, double sy, double ex, double ey, double cx, double cy);
// The arc's box: 1; -1 for a radius below 1e-8 and -2 for an end on the centre, each with the box of
// the two end points. Ends closer than 1e-5 make the whole circle.
int arc_extents(int kind, double sx, double sy, double ex, double ey, double cx, double cy, double& xmin,
                double& ymin, double& xmax, double& ymax);

// The position and intersection tests with the nesting program's end tolerance (1e-10, squared),
// so no caller falls back to the simulator's.
inline int point_on_segment(double px, double py, double sx, double sy, double ex, double ey) {
  return core::point_on_segment(px, py, sx, sy, ex, ey, core::kEndToleranceKloma);
}
inline int point_on_arc(double px, double py, int kind, double sx, double sy, double ex, double ey) {
  return core::point_on_arc(px, py, kind, sx, sy, ex, ey, core::kEndToleranceKloma);
}
inline int intersect_segments(const core::Point2D& s1, const core::Point2D& e1, const core::Point2D& s2,
                              const core::Point2D& e2, core::Point2D& out) {
  return core::intersect_segments(s1, e1, s2, e2, out, core::kEndToleranceKloma);
}
inline int intersect_segment_circle(const core::Point2D& s, const core::Point2D& e, double cx, double cy, double r,
                                    core::Point2D& out1, core::Point2D& out2) {
  return core::intersect_segment_circle(s, e, cx, cy, r, out1, out2, core::kEndToleranceKloma);
}
inline int intersect_arc_circle(int kind, const core::Point2D& s, const core::Point2D& e, const core::Point2D& centre,
                                double c2x, double c2y, double r2, core::Point2D& out1, core::Point2D& out2) {
  return core::intersect_arc_circle(kind, s, e, centre, c2x, c2y, r2, out1, out2, core::kEndToleranceKloma);
}
inline int intersect_segment_arc(const core::Point2D& s, const core::Point2D& e, int kind,
                                 const core::Point2D& as, const core::Point2D& ae,
                                 const core::Point2D& centre, core::Point2D& out1, core::Point2D& out2) {
  return core::intersect_segment_arc(s, e, kind, as, ae, centre, out1, out2, core::kEndToleranceKloma);
}
inline int intersect_arcs(int kind1, const core::Point2D& s1, const core::Point2D& e1,
                          const core::Point2D& centre1, int kind2, const core::Point2D& s2,
                          const core::Point2D& e2, const core::Point2D& centre2, core::Point2D& out1,
                          core::Point2D& out2) {
  return core::intersect_arcs(kind1, s1, e1, centre1, kind2, s2, e2, centre2, out1, out2,
                              core::kEndToleranceKloma);
}

}  // namespace nest
