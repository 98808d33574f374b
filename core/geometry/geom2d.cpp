// Plane geometry on doubles: signs, vectors, lines, circles, segments and arcs.
#include "core/geometry/geom2d.h"

#include <cmath>
#include <numbers>

#include "core/geometry/angles.h"

namespace core {
namespace {

// Returns 1 above tol, -1 below -tol and 0 inside [-tol, tol] with both bounds included; a NaN
// fails both tests and gives 0.
int three_way(double v, double tol) {
  if (v > tol) return 1;
  if (v < -tol) return -1;
  return 0;
}

// Keeps the points that pass a test, filling out1 first, in the order they came.
template <class Keep>
int keep_points(int n, const Point2D& p1, const Point2D& p2, Point2D& out1, Point2D& out2,
                Keep keep) {
  const Point2D found[2] = {p1, p2};
  int kept = 0;
  // n is the count from an intersection routine (0, 1 or 2). A point that fails the test leaves
  // its output untouched, so if only the second point passes it lands in out1 and out2 keeps its
  // old value.
  for (int i = 0; i < n; ++i) {
    if (!keep(found[i])) continue;
    (kept == 0 ? out1 : out2) = found[i];
    ++kept;
  }
  return kept;
}

// The radius is taken from the start point alone; the end point is never checked against it.
double arc_radius(const Point2D& s, const Point2D& centre) {
  return vector_length(s.x - centre.x, s.y - centre.y);
}

// The cross-sign part of point_on_arc: the point lies on the arc's side of the chord.
bool on_arc_side(const Point2D& p, int type, const Point2D& s, const Point2D& e) {
  // This tests only which side of the chord's line p lies on, so it means something only for
  // points already on the circle. Type 2 takes m >= 0 and type 3 takes m <= 0; collinear points,
  // the two ends included, pass for either type, and any other type rejects every point.
  const int m = cross_sign(s.x - p.x, s.y - p.y, e.x - p.x, e.y - p.y);
  if (type == 2) return m >= 0;
  if (type == 3) return -m >= 0;
  return false;
}

}  // namespace

// ---- Vectors and signs ----

int dot_sign(double ax, double ay, double bx, double by) { return three_way(ax * bx + ay * by, 1e-8); }

// The z of a x b is positive when b lies counter-clockwise of a. The 1e-8 tolerance applies to the
// raw product and is not scaled by the vectors' lengths.
int cross_sign(double ax, double ay, double bx, double by) { return three_way(ax * by - ay * bx, 1e-8); }

double vector_length(double x, double y) { return std::sqrt(x * x + y * y); }

double vector_length_sq(double x, double y) { return x * x + y * y; }

int normalize_vector(double x, double y, Point2D& out) {
  const double len = vector_length(x, y);
  // Written as !(len >= 1e-8) so that a NaN length also takes this branch, returning 0 with the
  // (1, 0) fallback.
  if (!(len >= 1e-8)) {
    out = {1, 0};
    return 0;
  }
  out = {x / len, y / len};
  return 1;
}

Point2D unit_vector(double x, double y) {
  Point2D u;
  normalize_vector(x, y, u);
  return u;
}

// Mode 1 turns the vector 90 degrees counter-clockwise, so (1, 0) becomes (0, 1); mode 2 turns it
// clockwise. Any other mode copies it unchanged and returns 0.
int perpendicular_vector(double x, double y, int mode, Point2D& out) {
  if (mode == 1) {
    out = {-y, x};
    return 1;
  }
  if (mode == 2) {
    out = {y, -x};
    return 1;
  }
  out = {x, y};
  return 0;
}

double angle_0_2pi(double y, double x) {
  double a = std::atan2(y, x);
  if (a < 0) a += kTwoPi;
  return a;
}

double arc_point_angle(double dx, double dy) {
  // The snaps use absolute tolerances and dx is tested first, so a vector with both parts under
  // 1e-5 gives pi/2 (or 3pi/2 if dy < 0). For example (1e-6, -3) gives 3pi/2.
  if (std::fabs(dx) < 0.00001) return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  if (std::fabs(dy) < 0.00001) return dx >= 0 ? 0.0 : std::numbers::pi;
  const double a = std::atan2(dy, dx);
  return a < 0 ? a + 2 * std::numbers::pi : a;
}

Point2D rotate_point(const Point2D& p, const Point2D& centre, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

// The signed angle from a to b lies in (0, pi) when b is counter-clockwise of a and in (-pi, 0)
// when clockwise; collinear vectors give 0 or pi. For example a = (1, 0), b = (0, -1): cross is -1
// and r = 3pi/2 - 0 > 0, so the result is -pi/2. A zero vector falls in the collinear case with
// dot 0 and gives pi.
double vector_angle(double ax, double ay, double bx, double by) {
  const int cross = cross_sign(ax, ay, bx, by);
  if (cross == 0) return dot_sign(ax, ay, bx, by) == 1 ? 0.0 : kPi;
  double r = angle_0_2pi(by, bx) - angle_0_2pi(ay, ax);
  if (cross == 1 && r < 0) r += kTwoPi;
  if (cross == -1 && r > 0) r -= kTwoPi;
  return r;
}

// ---- Lines ----

int line_through_points(double x1, double y1, double x2, double y2, Line2D& out) {
  // (a, b) is the direction turned by 90 degrees, so it is the line's normal. When the points
  // coincide, a and b are written but c is left as it was, and the call returns 0.
  double a = y2 - y1;
  double b = x1 - x2;
  if (std::fabs(a) < 1e-8 && std::fabs(b) < 1e-8) {
    out.a = a;
    out.b = b;
    return 0;
  }
  // Dividing by the larger coefficient makes it exactly 1, so c is not a Euclidean distance. For
  // example (0,0)-(2,4): a = 4, b = -2, m = 4, giving (1, -0.5, 0).
  const double m = std::fabs(a) >= std::fabs(b) ? a : b;
  a /= m;
  b /= m;
  out = {a, b, -(x1 * a + y1 * b)};
  return 1;
}

int normalized_line_through_point(double a, double b, double px, double py, Line2D& out) {
  // Uses the same scaling as line_through_points, and c is set so that the line passes through p.
  // On a return of 0, out is not written.
  const double m = std::fabs(a) >= std::fabs(b) ? a : b;
  if (!(std::fabs(m) >= 1e-8)) return 0;
  const double na = a / m;
  const double nb = b / m;
  out = {na, nb, -na * px - nb * py};
  return 1;
}

int line_through_point_at_angle(double px, double py, double angle, Line2D& out) {
  // Only angles within 1e-6 of pi/2 or 3pi/2 take the vertical form x = px. Every other angle uses
  // the tangent.
  if (std::fabs(angle - kPi / 2) < 1e-6 || std::fabs(angle - 3 * kPi / 2) < 1e-6) {
    out = {1, 0, -px};
    return 1;
  }
  const double t = std::tan(angle);
  const double c0 = py - px * t;
  // The line y = t x + c0 is written as t x - y + c0 = 0 and divided by t or by -1 so that its
  // larger coefficient becomes 1. For example at pi/4 the result is (1, -1, py - px).
  const double m = std::fabs(t) >= 1 ? t : -1.0;
  out = {t / m, -1 / m, c0 / m};
  return 1;
}

int line_at_angle_to_line(double px, double py, double angle, double a, double b, double /*c*/,
                          Line2D& out) {
  // (b, -a) is the direction of a x + b y + c = 0, and atan2(-a, b) is its angle; |b| < 1e-6
  // counts as vertical. For example, for x + y = 0 the direction is -pi/4, so an angle of pi/2
  // gives a line at pi/4.
  const double direction = std::fabs(b) < 1e-6 ? kPi / 2 : std::atan2(-a, b);
  double theta = angle + direction;
  // A single wrap brings theta into [0, 2pi) only while angle + direction stays within one turn of
  // that range.
  if (theta < 0) theta += kTwoPi;
  if (theta >= kTwoPi) theta -= kTwoPi;
  return line_through_point_at_angle(px, py, theta, out);
}

int parallel_line_through_point(double px, double py, double a, double b, double /*c*/,
                                Line2D& out) {
  // Keeps the same normal without rescaling it; only c changes, so that the line passes through p.
  out = {a, b, -a * px - b * py};
  return 1;
}

int perpendicular_line_through_point(double px, double py, double a, double b, double /*c*/,
                                     Line2D& out) {
  // The normal (b, -a) is perpendicular to (a, b). The value of c makes b px - a py + c vanish.
  out = {b, -a, a * py - b * px};
  return 1;
}

int foot_of_perpendicular(double px, double py, double a, double b, double c, Point2D& out) {
  const double h = a * a + b * b;
  // Returns 0 for a normal whose squared length is under 1e-10, or NaN, and then out is not
  // written.
  if (!(h >= 1e-10)) return 0;
  const double l = a * py - b * px;
  out = {(-b * l - a * c) / h, (a * l - b * c) / h};
  return 1;
}

double point_line_distance(double px, double py, double a, double b, double c) {
  // Dividing by the normal's length makes the result a true distance for any scaling of (a, b, c).
  return std::fabs(a * px + b * py + c) / std::sqrt(a * a + b * b);
}

int intersect_lines(double a1, double b1, double c1, double a2, double b2, double c2, Point2D& out) {
  // This is Cramer's rule, and g is minus the determinant. Parallel or coincident lines give a g
  // near zero and return 0 with out untouched.
  const double g = b1 * a2 - a1 * b2;
  if (!(std::fabs(g) >= 1e-8)) return 0;
  out = {(b2 * c1 - b1 * c2) / g, (a1 * c2 - a2 * c1) / g};
  return 1;
}

double line_y_at_x(double a, double b, double c, double cx, double cy, double r, double x) {
  // When the line is steep (|b| <= 0.01), y comes from the circle instead: the branch cy + m is
  // kept when it satisfies the line within 1e-6, otherwise cy - m is taken.
  if (std::fabs(b) > 0.01) return (-a * x - c) / b;
  const double m = std::sqrt(r * r - (x - cx) * (x - cx));
  if (std::fabs(a * x + b * (cy + m) + c) >= 1e-6) return cy - m;
  return cy + m;
}

// ---- Circles ----

int intersect_line_circle(double a, double b, double c, double cx, double cy, double r, Point2D& p1,
                          Point2D& p2) {
  if (std::fabs(a) < 1e-8 && std::fabs(b) < 1e-8) return 0;
  // A line too small to have a foot point has no usable tangency test either.
  Point2D foot;
  if (!foot_of_perpendicular(cx, cy, a, b, c, foot)) return 0;
  p1 = foot;
  // p1 already holds the foot, and it stays there even when the call returns 0. e is the
  // centre-to-line distance minus r. The tangent band is asymmetric: from 1e-8 inside to 1e-6
  // outside.
  const double e = vector_length(foot.x - cx, foot.y - cy) - r;
  if (e >= -1e-8 && e <= 1e-6) return 1;
  if (e > 1e-6) return 0;

  if (std::fabs(a) < 1e-8) {  // horizontal
    const double y = -c / b;
    // cy + c/b is the same as cy - y, so u = r^2 - (cy - y)^2. With two roots, p1 takes the larger
    // x.
    const double u = r * r - (cy + c / b) * (cy + c / b);
    if (std::fabs(u) < 1e-8) {
      p1 = {cx, y};
      return 1;
    }
    if (u >= 0) {
      p1 = {cx + std::sqrt(u), y};
      p2 = {cx - std::sqrt(u), y};
      return 2;
    }
    return 0;
  }
  if (std::fabs(b) < 1e-8) {  // vertical
    const double x = -c / a;
    // The mirror of the horizontal case: u = r^2 - (cx - x)^2, and p1 takes the larger y.
    const double u = r * r - (cx + c / a) * (cx + c / a);
    if (std::fabs(u) < 1e-8) {
      p1 = {x, cy};
      return 1;
    }
    if (u >= 0) {
      p1 = {x, cy + std::sqrt(u)};
      p2 = {x, cy - std::sqrt(u)};
      return 2;
    }
    return 0;
  }
  if (std::fabs(b / a) < 0.0524) {
    // Near-vertical: solve the problem turned by 90 degrees about the centre, where the line is
    // near-horizontal, and turn the points back.
    Point2D cross;
    // Finds where the line crosses the horizontal through the centre; that crossing exists because
    // |a| >= 1e-8 here. Turning it 90 degrees counter-clockwise about the centre gives (cx, cy +
    // (cross.x - cx)), and perp is the original line turned that way.
    intersect_lines(a, b, c, 0, 1, -cy, cross);
    Line2D perp;
    perpendicular_line_through_point(cx, cy + (cross.x - cx), a, b, c, perp);
    Point2D f;
    if (!foot_of_perpendicular(cx, cy, perp.a, perp.b, perp.c, f)) return 0;
    Point2D q1, q2;
    // Shifting by f puts the turned line through the origin, so c = 0. Its coefficients are (b,
    // -a), so its |b/a| is the reciprocal of the outer one, above 1/0.0524, and the call cannot
    // come back to this branch.
    const int n = intersect_line_circle(perp.a, perp.b, 0, cx - f.x, cy - f.y, r, q1, q2);
    const auto back = [&](const Point2D& q) {
      return Point2D{cx + (f.y + q.y - cy), cy - (f.x + q.x - cx)};
    };
    if (n >= 1) p1 = back(q1);
    if (n >= 2) p2 = back(q2);
    return n;
  }
  // Substituting y = (-a x - c) / b into the circle equation and multiplying by b^2 gives q x^2 +
  // bq x + cq = 0.
  const double bq = 2 * (a * (b * cy + c) - cx * b * b);
  const double q = a * a + b * b;
  const double cq = b * (b * (cx * cx + cy * cy - r * r) + 2 * cy * c) + c * c;
  const double disc = bq * bq - 4 * q * cq;
  // A discriminant within an absolute 1e-8 of zero counts as one touching point.
  if (std::fabs(disc) < 1e-8) {
    const double x = -bq / (2 * q);
    p1 = {x, line_y_at_x(a, b, c, cx, cy, r, x)};
    return 1;
  }
  if (disc >= 0) {
    // x1 takes the + root; since q > 0, p1 has the larger x.
    const double x1 = (std::sqrt(disc) - bq) / (2 * q);
    const double x2 = (-bq - std::sqrt(disc)) / (2 * q);
    // For |b| <= 0.01, line_y_at_x recovers y from the circle rather than from the line.
    p1 = {x1, line_y_at_x(a, b, c, cx, cy, r, x1)};
    p2 = {x2, line_y_at_x(a, b, c, cx, cy, r, x2)};
    return 2;
  }
  return 0;
}

int intersect_circles(double c1x, double c1y, double r1, double c2x, double c2y, double r2,
                      Point2D& p1, Point2D& p2) {
  const double d = vector_length(c2x - c1x, c2y - c1y);
  // Rejects concentric circles, circles too far apart, and one circle inside the other, each with
  // 1e-8 of slack.
  if (d < 1e-8 || d > r1 + r2 + 1e-8 || d + 1e-8 < std::fabs(r1 - r2)) return 0;
  const double dx = c2x - c1x;
  const double dy = c2y - c1y;
  const double m = std::fabs(dx) >= std::fabs(dy) ? dx : dy;
  if (std::fabs(m) < 1e-8) return 0;
  const double k = (c1x * c1x + c1y * c1y - r1 * r1) - (c2x * c2x + c2y * c2y - r2 * r2);
  return intersect_line_circle(2 * dx / (2 * m), 2 * dy / (2 * m), k / (2 * m), c1x, c1y, r1, p1, p2);
}

int tangent_points(double px, double py, double cx, double cy, double r, Point2D& t1, Point2D& t2) {
  const double d2 = vector_length_sq(cx - px, cy - py);
  const double r2 = r * r;
  // A point inside the circle has no tangents.
  if (r2 > d2) return 0;
  // A point on the circle is its own single tangent point, except when the circle is a point.
  if (std::fabs(d2 - r2) < 1e-6) {
    if (r2 < 1e-6) return 0;
    t1 = {px, py};
    return 1;
  }
  // A near-zero radius with p away from it makes both tangent points the centre.
  if (std::fabs(r) < 1e-8) {
    t1 = t2 = {cx, cy};
    return 1;
  }
  // The unit vector u toward the centre is turned by the angle whose sine is r/d, and is scaled by
  // the tangent length. For example p = (0,0), c = (5,0), r = 3: len = 4, so t1 = (3.2, 2.4) and
  // t2 = (3.2, -2.4).
  const double d = std::sqrt(d2);
  const double len = std::sqrt(d2 - r2);
  const double ux = (cx - px) / d;
  const double uy = (cy - py) / d;
  const double cos_t = len / d;
  const double sin_t = r / d;
  t1 = {px + len * (ux * cos_t - uy * sin_t), py + len * (ux * sin_t + uy * cos_t)};
  t2 = {px + len * (ux * cos_t + uy * sin_t), py + len * (-ux * sin_t + uy * cos_t)};
  return 2;
}

int circle_through_points(double x1, double y1, double x2, double y2, double x3, double y3,
                          Point2D& out) {
  // Solves 2u.o = |u|^2 and 2v.o = |v|^2 for the centre relative to p1, where w is 4 cross(u, v).
  // For example (0,0), (2,0), (0,2): w = 16, the centre is (1,1), and the turn is
  // counter-clockwise, so the result is 3.
  const double ux = x2 - x1, uy = y2 - y1;
  const double vx = x3 - x1, vy = y3 - y1;
  const int turn = cross_sign(ux, uy, vx, vy);
  if (turn == 0) return 0;
  const double u2 = ux * ux + uy * uy;
  const double v2 = vx * vx + vy * vy;
  const double w = 2 * vy * 2 * ux - 2 * uy * 2 * vx;
  out = {x1 + (u2 * 2 * vy - v2 * 2 * uy) / w, y1 + (v2 * 2 * ux - u2 * 2 * vx) / w};
  return turn == 1 ? 3 : 2;
}

// ---- Bounded pieces ----

int point_on_segment(double px, double py, double sx, double sy, double ex, double ey,
                     double end_tol_sq) {
  // p is assumed to lie on the segment's line; its distance from the line is never checked. The
  // start is tested before the end, so a segment shorter than the tolerance reports 1.
  if (vector_length_sq(px - sx, py - sy) < end_tol_sq) return 1;
  if (vector_length_sq(px - ex, py - ey) < end_tol_sq) return 2;
  // The vectors to the two ends point apart (dot <= 0) only between the ends; a dot within 1e-8 of
  // zero also passes.
  if (dot_sign(sx - px, sy - py, ex - px, ey - py) <= 0) return 3;
  return 0;
}

int point_on_arc(double px, double py, int type, double sx, double sy, double ex, double ey,
                 double end_tol_sq) {
  if (vector_length_sq(px - sx, py - sy) < end_tol_sq) return 1;
  if (vector_length_sq(px - ex, py - ey) < end_tol_sq) return 2;
  // For a type other than 2 or 3, only the end hits can be reported.
  return on_arc_side({px, py}, type, {sx, sy}, {ex, ey}) ? 3 : 0;
}

int intersect_segments(const Point2D& s1, const Point2D& e1, const Point2D& s2, const Point2D& e2,
                       Point2D& out, double end_tol_sq) {
  Line2D l1, l2;
  // A segment shorter than the line tolerance gives 0, even when it touches the other segment.
  if (!line_through_points(s1.x, s1.y, e1.x, e1.y, l1)) return 0;
  if (!line_through_points(s2.x, s2.y, e2.x, e2.y, l2)) return 0;
  Point2D p;
  if (intersect_lines(l1.a, l1.b, l1.c, l2.a, l2.b, l2.c, p)) {
    // Only results outside a segment (0) reject the point, so an end hit counts.
    if (point_on_segment(p.x, p.y, s1.x, s1.y, e1.x, e1.y, end_tol_sq) == 0) return 0;
    if (point_on_segment(p.x, p.y, s2.x, s2.y, e2.x, e2.y, end_tol_sq) == 0) return 0;
    out = p;
    return 1;
  }
  // The lines are parallel or coincident here. Only a shared end within 1e-5 counts, with s1 tried
  // before e1. Overlapping collinear segments with no shared end give 0.
  const auto near = [](const Point2D& a, const Point2D& b) {
    return vector_length(a.x - b.x, a.y - b.y) < 0.00001;
  };
  if (near(s1, e2) || near(s1, s2)) {
    out = s1;
    return 1;
  }
  if (near(e1, s2) || near(e1, e2)) {
    out = e1;
    return 1;
  }
  return 0;
}

int intersect_segment_circle(const Point2D& s, const Point2D& e, double cx, double cy, double r,
                             Point2D& out1, Point2D& out2, double end_tol_sq) {
  Line2D l;
  if (!line_through_points(s.x, s.y, e.x, e.y, l)) return 0;
  Point2D p1, p2;
  const int n = intersect_line_circle(l.a, l.b, l.c, cx, cy, r, p1, p2);
  // The kept points stay in the order intersect_line_circle gave them.
  return keep_points(n, p1, p2, out1, out2, [&](const Point2D& p) {
    return point_on_segment(p.x, p.y, s.x, s.y, e.x, e.y, end_tol_sq) != 0;
  });
}

int intersect_line_arc(double a, double b, double c, int type, const Point2D& s, const Point2D& e,
                       const Point2D& centre, Point2D& out1, Point2D& out2) {
  // There is no end tolerance here. A point near an end passes only through on_arc_side, where the
  // ends themselves have a cross sign of zero.
  const double r = arc_radius(s, centre);
  if (r < 1e-10) return 0;
  Point2D p1, p2;
  const int n = intersect_line_circle(a, b, c, centre.x, centre.y, r, p1, p2);
  return keep_points(n, p1, p2, out1, out2,
                     [&](const Point2D& p) { return on_arc_side(p, type, s, e); });
}

int intersect_segment_arc(const Point2D& s, const Point2D& e, int type, const Point2D& as,
                          const Point2D& ae, const Point2D& centre, Point2D& out1, Point2D& out2,
                          double end_tol_sq) {
  Line2D l;
  if (!line_through_points(s.x, s.y, e.x, e.y, l)) return 0;
  const double r = arc_radius(as, centre);
  if (r < 1e-10) return 0;
  Point2D p1, p2;
  const int n = intersect_line_circle(l.a, l.b, l.c, centre.x, centre.y, r, p1, p2);
  // A point must pass both the arc test and the segment test, each with its end tolerance.
  return keep_points(n, p1, p2, out1, out2, [&](const Point2D& p) {
    return point_on_arc(p.x, p.y, type, as.x, as.y, ae.x, ae.y, end_tol_sq) != 0 &&
           point_on_segment(p.x, p.y, s.x, s.y, e.x, e.y, end_tol_sq) != 0;
  });
}

int intersect_arc_circle(int type, const Point2D& s, const Point2D& e, const Point2D& centre,
                         double c2x, double c2y, double r2, Point2D& out1, Point2D& out2,
                         double end_tol_sq) {
  const double r = arc_radius(s, centre);
  if (r < 1e-10) return 0;
  Point2D p1, p2;
  // intersect_circles returns 0 for concentric circles, so an arc on the second circle itself
  // gives no points.
  const int n = intersect_circles(centre.x, centre.y, r, c2x, c2y, r2, p1, p2);
  return keep_points(n, p1, p2, out1, out2, [&](const Point2D& p) {
    return point_on_arc(p.x, p.y, type, s.x, s.y, e.x, e.y, end_tol_sq) != 0;
  });
}

int intersect_arcs(int type1, const Point2D& s1, const Point2D& e1, const Point2D& centre1,
                   int type2, const Point2D& s2, const Point2D& e2, const Point2D& centre2,
                   Point2D& out1, Point2D& out2, double end_tol_sq) {
  const double r1 = arc_radius(s1, centre1);
  const double r2 = arc_radius(s2, centre2);
  if (r1 < 1e-10 || r2 < 1e-10) return 0;
  Point2D p1, p2;
  const int n = intersect_circles(centre1.x, centre1.y, r1, centre2.x, centre2.y, r2, p1, p2);
  return keep_points(n, p1, p2, out1, out2, [&](const Point2D& p) {
    return point_on_arc(p.x, p.y, type1, s1.x, s1.y, e1.x, e1.y, end_tol_sq) != 0 &&
           point_on_arc(p.x, p.y, type2, s2.x, s2.y, e2.x, e2.y, end_tol_sq) != 0;
  });
}

int arc_mid_point(int type, const Point2D& s, const Point2D& e, const Point2D& c, Point2D& out) {
  // a is the end the counter-clockwise walk starts from.
  const Point2D& a = type == 2 ? e : s;
  const Point2D& b = type == 2 ? s : e;
  const double r = vector_length(a.x - c.x, a.y - c.y);
  if (r < 1e-6) return 0;
  if (std::fabs(b.x - c.x) + std::fabs(b.y - c.y) < 1e-6) return 0;
  const double alpha = std::atan2(a.y - c.y, a.x - c.x);
  const double beta = std::atan2(b.y - c.y, b.x - c.x);
  // atan2 gives angles in (-pi, pi]. Raising beta by 2pi when it is not above alpha makes the
  // counter-clockwise span from a to b fall in (0, 2pi]; equal ends give the full circle. For
  // example s = (1,0), e = (0,1) and c = origin: type 3 gives pi/4, while type 2 walks from e
  // through 2pi and gives 5pi/4.
  const double gamma = alpha < beta ? beta : beta + kTwoPi;
  const double mu = (alpha + gamma) / 2;
  out = {c.x + r * std::cos(mu), c.y + r * std::sin(mu)};
  return 1;
}

}  // namespace core
