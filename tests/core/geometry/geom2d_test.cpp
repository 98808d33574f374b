// The 2D geometry library: signs, angles, lines, intersections, end-point tests and tolerances.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/geometry/angles.h"
#include "core/geometry/geom2d.h"

namespace {

using core::Line2D;
using core::Point2D;
using core::kPi;

// The tolerance defaults to 1e-9; callers pass 0 where the value must be exact.
void expect_point(const Point2D& p, double x, double y, double tol = 1e-9) {
  EXPECT_NEAR(p.x, x, tol);
  EXPECT_NEAR(p.y, y, tol);
}

// dot_sign and cross_sign return -1, 0 or 1 and count a value smaller in size than 1e-8 as zero.
// For a = (1, 0) and b = (1e-9, 1), the dot product 1e-9 gives 0, while the cross product 1*1 -
// 0*1e-9 = 1 gives 1. For a = (0, 1) and b = (1, 0), the cross product is 0*0 - 1*1 = -1.
TEST(Geom2dSigns, DotAndCrossSignsUseTheTolerance) {
  struct Case {
    const char* caption;
    double ax, ay, bx, by;
    int dot, cross;
  };
  const std::vector<Case> cases = {
      {"dot below 1e-8 counts as zero", 1, 0, 1e-9, 1, 0, 1},
      {"dot above 1e-8 is positive", 1, 0, 1e-7, 1, 1, 1},
      {"opposite vectors", 1, 0, -1, 0, -1, 0},
      {"b clockwise of a", 0, 1, 1, 0, 0, -1},
      {"cross below 1e-8 counts as parallel", 1, 0, 2, 5e-9, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::dot_sign(c.ax, c.ay, c.bx, c.by), c.dot);
    EXPECT_EQ(core::cross_sign(c.ax, c.ay, c.bx, c.by), c.cross);
  }
}

// vector_angle gives the signed turn from a to b, with counter-clockwise positive. An exact
// reversal gives +pi, as does a zero vector. The seam cases show the result is the short turn even
// when the two directions lie on either side of angle 0 or of pi: from (1, -0.1) to (1, 0.1) the
// turn is +2 atan 0.1, about 0.199.
TEST(Geom2dSigns, VectorAngleIsSignedAndWrapsThroughZero) {
  struct Case {
    const char* caption;
    double ax, ay, bx, by;
    double angle;
  };
  const std::vector<Case> cases = {
      {"opposite gives pi", 1, 0, -1, 0, kPi},
      {"quarter clockwise is negative", 1, 0, 0, -1, -kPi / 2},
      {"zero vector gives pi", 0, 0, 1, 1, kPi},
      {"same direction gives 0", 2, 0, 1, 0, 0},
      {"small counter-clockwise turn across the 0/2pi seam", 1, -0.1, 1, 0.1, 2 * std::atan(0.1)},
      {"small clockwise turn across the seam", 1, 0.1, 1, -0.1, -2 * std::atan(0.1)},
      {"turn across pi", -1, 0.1, -1, -0.1, 2 * std::atan(0.1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_NEAR(core::vector_angle(c.ax, c.ay, c.bx, c.by), c.angle, 1e-12);
  }
}

// normalize_vector returns 1 and the unit vector, so (3, 4) gives (0.6, 0.8). For a length of 5e-9
// it returns 0 and sets out to exactly (1, 0). perpendicular_vector with mode 1 turns (2, 1)
// counter-clockwise to (-1, 2), and mode 2 turns it clockwise to (1, -2). Mode 7 returns 0 and
// gives the vector back unchanged.
TEST(Geom2dVectors, NormalizeAndPerpendicular) {
  Point2D out;
  EXPECT_EQ(core::normalize_vector(3, 4, out), 1);
  expect_point(out, 0.6, 0.8);
  EXPECT_EQ(core::normalize_vector(5e-9, 0, out), 0);
  expect_point(out, 1, 0, 0);
  EXPECT_EQ(core::perpendicular_vector(2, 1, 1, out), 1);
  expect_point(out, -1, 2, 0);
  EXPECT_EQ(core::perpendicular_vector(2, 1, 2, out), 1);
  expect_point(out, 1, -2, 0);
  EXPECT_EQ(core::perpendicular_vector(2, 1, 7, out), 0);
  expect_point(out, 2, 1, 0);
}

TEST(Geom2dLines, LineThroughPointsIsNormalisedToUnitLargestCoefficient) {
  struct Case {
    const char* caption;
    double x1, y1, x2, y2;
    int result;
    Line2D line;
  };
  const std::vector<Case> cases = {
      {"through (0,0) and (2,1)", 0, 0, 2, 1, 1, {-0.5, 1, 0}},
      {"vertical at x=1", 1, 1, 1, 5, 1, {1, 0, -1}},
      {"horizontal at y=3, drawn right to left", 4, 3, -2, 3, 1, {0, 1, -3}},
      {"steep, larger coefficient negative", 0, 0, -1, -3, 1, {1, -1.0 / 3, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Line2D l;
    ASSERT_EQ(core::line_through_points(c.x1, c.y1, c.x2, c.y2, l), c.result);
    EXPECT_NEAR(l.a, c.line.a, 1e-12);
    EXPECT_NEAR(l.b, c.line.b, 1e-12);
    EXPECT_NEAR(l.c, c.line.c, 1e-12);
    // This invariant holds on every success: the larger coefficient is exactly 1 in size.
    EXPECT_EQ(std::max(std::fabs(l.a), std::fabs(l.b)), 1.0);
  }
  Line2D l;
  EXPECT_EQ(core::line_through_points(1, 1, 1 + 5e-9, 1 - 5e-9, l), 0) << "points closer than 1e-8";
}

// Traced for slope 2 through (1, 2): in 2x - y = 0 the larger coefficient is on x, so a = 1, b =
// -0.5 and c = 0. Slope 0.5 instead gives b = 1, a = -0.5 and c = -1.5. An angle within 1e-6 of
// vertical gives an exact vertical line, so 3 pi / 2 + 5e-7 through (3, 4) yields exactly x - 3 =
// 0.
TEST(Geom2dLines, LinesFromAnglesNormalsAndFeet) {
  Line2D l;
  ASSERT_EQ(core::line_through_point_at_angle(1, 2, std::atan(2.0), l), 1);
  EXPECT_NEAR(l.a, 1, 1e-12) << "steep: divided by the slope";
  EXPECT_NEAR(l.b, -0.5, 1e-12);
  EXPECT_NEAR(l.c, 0, 1e-12);
  ASSERT_EQ(core::line_through_point_at_angle(1, 2, std::atan(0.5), l), 1);
  EXPECT_NEAR(l.a, -0.5, 1e-12) << "flat: b becomes 1";
  EXPECT_EQ(l.b, 1);
  EXPECT_NEAR(l.a * 1 + l.b * 2 + l.c, 0, 1e-12) << "passes the point";
  ASSERT_EQ(core::line_through_point_at_angle(3, 4, 0, l), 1);
  EXPECT_NEAR(l.a, 0, 1e-12);
  EXPECT_NEAR(l.b, 1, 1e-12);
  EXPECT_NEAR(l.c, -4, 1e-12);
  ASSERT_EQ(core::line_through_point_at_angle(3, 4, 3 * kPi / 2 + 5e-7, l), 1);
  EXPECT_EQ(l.a, 1);
  EXPECT_EQ(l.b, 0);
  EXPECT_EQ(l.c, -3) << "within 1e-6 of the vertical angle";

  // 90 degrees to the line y = x (direction 45 degrees) through (1, 0): the line x + y = 1.
  ASSERT_EQ(core::line_at_angle_to_line(1, 0, kPi / 2, 1, -1, 0, l), 1);
  EXPECT_NEAR(l.a * 0 + l.b * 1 + l.c, 0, 1e-12);
  EXPECT_NEAR(l.a * 1 + l.b * 0 + l.c, 0, 1e-12);

  // The normal (0, -4) is rescaled so that b = 1, and c is chosen so the line passes (2, 3),
  // giving y - 3 = 0. A normal of size 5e-9 returns 0.
  ASSERT_EQ(core::normalized_line_through_point(0, -4, 2, 3, l), 1);
  EXPECT_EQ(l.b, 1);
  EXPECT_NEAR(l.c, -3, 1e-12);
  EXPECT_EQ(core::normalized_line_through_point(5e-9, 0, 2, 3, l), 0);

  Point2D f;
  // The foot of the perpendicular from (3, 4) to x - y = 0 is (3.5, 3.5). point_line_distance
  // divides by the length of the normal, so 2y - 2 = 0 means y = 1, and the distance from (3, 4)
  // is 3.
  ASSERT_EQ(core::foot_of_perpendicular(3, 4, 1, -1, 0, f), 1);
  expect_point(f, 3.5, 3.5);
  EXPECT_EQ(core::foot_of_perpendicular(3, 4, 5e-6, 5e-6, 1, f), 0) << "a^2 + b^2 below 1e-10";
  EXPECT_NEAR(core::point_line_distance(3, 4, 0, 2, -2), 3, 1e-12) << "any scaling is accepted";

  Line2D par, perp;
  // Both lines are built through (1, 1) from 2x + 3y + 9 = 0. The checks require that each passes
  // the point and that their normals are orthogonal.
  core::parallel_line_through_point(1, 1, 2, 3, 9, par);
  core::perpendicular_line_through_point(1, 1, 2, 3, 9, perp);
  EXPECT_NEAR(par.a * 1 + par.b * 1 + par.c, 0, 1e-12);
  EXPECT_NEAR(perp.a * 1 + perp.b * 1 + perp.c, 0, 1e-12);
  EXPECT_NEAR(par.a * perp.a + par.b * perp.b, 0, 1e-12);
}

// intersect_lines takes two lines as (a, b, c) triples. x - 1 = 0 and y - 2 = 0 meet at (1, 2),
// and x - y = 0 and x + y - 4 = 0 meet at (2, 2). x + 2y + 3 = 0 and 2x + 4y + 1 = 0 are parallel,
// so the call returns 0.
TEST(Geom2dLines, IntersectLines) {
  Point2D p;
  ASSERT_EQ(core::intersect_lines(1, 0, -1, 0, 1, -2, p), 1);
  expect_point(p, 1, 2);
  ASSERT_EQ(core::intersect_lines(1, -1, 0, 1, 1, -4, p), 1);
  expect_point(p, 2, 2);
  EXPECT_EQ(core::intersect_lines(1, 2, 3, 2, 4, 1, p), 0) << "parallel";
}

// Each point returned lies on the line and on the circle.
void expect_on_line_and_circle(const Point2D& p, double a, double b, double c, double cx, double cy,
                               double r) {
  // The distance to the line is divided by hypot(a, b), so the unnormalised coefficients some
  // cases use are measured correctly.
  EXPECT_NEAR((a * p.x + b * p.y + c) / std::hypot(a, b), 0, 1e-9);
  EXPECT_NEAR(std::hypot(p.x - cx, p.y - cy), r, 1e-9);
}

TEST(Geom2dCircles, IntersectLineCircleCases) {
  struct Case {
    const char* caption;
    double a, b, c, cx, cy, r;
    int count;
    std::vector<Point2D> points;  // expected in order; empty: check only lying on both
  };
  const std::vector<Case> cases = {
      {"horizontal chord", 0, 1, -3, 0, 0, 5, 2, {{4, 3}, {-4, 3}}},
      {"vertical chord", 1, 0, -3, 0, 0, 5, 2, {{3, 4}, {3, -4}}},
      {"general slope through the centre", 1, -0.5, 0, 1, 2, 2, 2, {}},
      {"near-vertical line, solved turned", 1, 0.03, -1.2, 0.5, 0.5, 2, 2, {}},
      {"near-vertical, unnormalised", -20, -0.5, 30, 0, 0, 3, 2, {}},
      {"touches at r + 5e-7: the foot", 0, 1, -(5 + 5e-7), 0, 0, 5, 1, {{0, 5 + 5e-7}}},
      {"misses at r + 2e-6", 0, 1, -(5 + 2e-6), 0, 0, 5, 0, {}},
      {"far miss", 1, 1, -100, 0, 0, 1, 0, {}},
      {"degenerate line", 0, 0, 1, 0, 0, 1, 0, {}},
      {"tiny coefficients have no foot point", 5e-6, 5e-6, -5e-6, 0, 0, 1, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // The sentinels make an output that was never written stand out in a failure.
    Point2D p1{-777, -777}, p2{-777, -777};
    const int n = core::intersect_line_circle(c.a, c.b, c.c, c.cx, c.cy, c.r, p1, p2);
    ASSERT_EQ(n, c.count);
    const Point2D got[2] = {p1, p2};
    for (int i = 0; i < n; ++i) {
      if (!c.points.empty()) {
        expect_point(got[i], c.points[static_cast<std::size_t>(i)].x,
                     c.points[static_cast<std::size_t>(i)].y, 1e-9);
      } else {
        expect_on_line_and_circle(got[i], c.a, c.b, c.c, c.cx, c.cy, c.r);
      }
    }
    // Two returned points must lie more than 1e-6 apart, so a near tangent never comes back as a
    // doubled point.
    if (n == 2) {
      EXPECT_GT(std::hypot(p1.x - p2.x, p1.y - p2.y), 1e-6);
    }
  }
}

// intersect_circles returns 0 for concentric circles, circles too far apart, or one circle wholly
// inside the other. It returns 1 for circles touching from outside or inside, and 2 for crossing
// circles. Every returned point is checked against both radii to 1e-6.
TEST(Geom2dCircles, IntersectCircles) {
  struct Case {
    const char* caption;
    double c1x, c1y, r1, c2x, c2y, r2;
    int count;
  };
  const std::vector<Case> cases = {
      {"concentric", 0, 0, 1, 0, 0, 2, 0},
      {"touching from outside", 0, 0, 1, 2, 0, 1, 1},
      {"touching from inside", 0, 0, 3, 1, 0, 2, 1},
      {"two points", 0, 0, 5, 8, 0, 5, 2},
      {"two points, vertical centre line", 1, 1, 5, 1, -7, 5, 2},
      {"too far apart", 0, 0, 1, 3, 0, 1, 0},
      {"one inside the other", 0, 0, 5, 1, 0, 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D p1, p2;
    const int n = core::intersect_circles(c.c1x, c.c1y, c.r1, c.c2x, c.c2y, c.r2, p1, p2);
    ASSERT_EQ(n, c.count);
    const Point2D got[2] = {p1, p2};
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(std::hypot(got[i].x - c.c1x, got[i].y - c.c1y), c.r1, 1e-6);
      EXPECT_NEAR(std::hypot(got[i].x - c.c2x, got[i].y - c.c2y), c.r2, 1e-6);
    }
  }
  // For radius 5 about (0, 0) and (8, 0), the points are (4, 3) and (4, -3). The test fixes x and
  // requires p2 to be p1 mirrored in the line of centres, but not which point comes first.
  Point2D p1, p2;
  ASSERT_EQ(core::intersect_circles(0, 0, 5, 8, 0, 5, p1, p2), 2);
  EXPECT_NEAR(p1.x, 4, 1e-9);
  EXPECT_NEAR(std::fabs(p1.y), 3, 1e-9);
  EXPECT_NEAR(p2.y, -p1.y, 1e-9);
}

// A point inside gives 0, a point on the circle gives itself once, and a zero radius gives the
// centre once. From (2, 0) to the unit circle, the touch points lie at x = r*r/d = 0.5 and y =
// plus or minus sqrt(3)/2, with the lower one returned first.
TEST(Geom2dCircles, TangentPoints) {
  Point2D t1, t2;
  EXPECT_EQ(core::tangent_points(0.5, 0, 0, 0, 1, t1, t2), 0) << "inside";
  ASSERT_EQ(core::tangent_points(0, 1, 0, 0, 1, t1, t2), 1) << "on the circle";
  expect_point(t1, 0, 1, 0);
  ASSERT_EQ(core::tangent_points(5, 5, 1, 1, 0, t1, t2), 1) << "zero radius";
  expect_point(t1, 1, 1, 0);
  ASSERT_EQ(core::tangent_points(2, 0, 0, 0, 1, t1, t2), 2);
  expect_point(t1, 0.5, -std::sqrt(3.0) / 2);
  expect_point(t2, 0.5, std::sqrt(3.0) / 2);
}

// circle_through_points returns 3 when the three points turn counter-clockwise, 2 when they turn
// clockwise and 0 when they are collinear; in the first two cases it writes the centre. (5, 2),
// (2, 5) and (-1, 2) lie on radius 3 about (2, 2) and turn counter-clockwise.
TEST(Geom2dCircles, CircleThroughThreePointsGivesCentreAndTurn) {
  Point2D c;
  EXPECT_EQ(core::circle_through_points(1, 0, 0, 1, -1, 0, c), 3);
  expect_point(c, 0, 0);
  EXPECT_EQ(core::circle_through_points(-1, 0, 0, 1, 1, 0, c), 2);
  expect_point(c, 0, 0);
  EXPECT_EQ(core::circle_through_points(5, 2, 2, 5, -1, 2, c), 3);
  expect_point(c, 2, 2);
  EXPECT_EQ(core::circle_through_points(0, 0, 1, 1, 2, 2, c), 0) << "collinear";
}

// point_on_segment returns 1 near the start, 2 near the end, 3 between the ends and 0 outside. The
// tolerance decides how far past an end still counts: here kEndToleranceRund accepts 0.09 beyond
// an end but not 0.2, while kEndToleranceKloma rejects 0.05.
TEST(Geom2dBounded, PointOnSegmentAndArcWithEachProgramsTolerance) {
  struct Case {
    const char* caption;
    double px, py;
    double tol;
    int segment;  // against the segment (0,0)-(10,0)
  };
  const std::vector<Case> cases = {
      {"0.05 before the start is the start", -0.05, 0, core::kEndToleranceRund, 1},
      {"0.05 before the start is outside with the tight tolerance", -0.05, 0,
       core::kEndToleranceKloma, 0},
      {"near the end", 10.09, 0, core::kEndToleranceRund, 2},
      {"between the ends", 4, 0, core::kEndToleranceRund, 3},
      {"beyond the end", 10.2, 0, core::kEndToleranceRund, 0},
      {"exactly the start, tight tolerance", 0, 0, core::kEndToleranceKloma, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::point_on_segment(c.px, c.py, 0, 0, 10, 0, c.tol), c.segment);
  }

  // Quarter arc from (1,0) to (0,1) about the origin: counter-clockwise is the short way.
  const double h = std::sqrt(0.5);
  EXPECT_EQ(core::point_on_arc(h, h, 3, 1, 0, 0, 1), 3);
  EXPECT_EQ(core::point_on_arc(h, h, 2, 1, 0, 0, 1), 0);
  EXPECT_EQ(core::point_on_arc(-1, 0, 3, 1, 0, 0, 1), 0);
  EXPECT_EQ(core::point_on_arc(-1, 0, 2, 1, 0, 0, 1), 3);
  // The point 0.05 rad counter-clockwise of (1, 0) lies just outside the clockwise arc, beside its
  // start. The default tolerance reports it as the start (1), while the Kloma tolerance reports it
  // as outside.
  EXPECT_EQ(core::point_on_arc(std::cos(0.05), std::sin(0.05), 2, 1, 0, 0, 1), 1);
  EXPECT_EQ(core::point_on_arc(std::cos(0.05), std::sin(0.05), 2, 1, 0, 0, 1,
                               core::kEndToleranceKloma),
            0);
}

TEST(Geom2dBounded, IntersectSegments) {
  struct Case {
    const char* caption;
    Point2D s1, e1, s2, e2;
    int result;
    Point2D point;
  };
  const std::vector<Case> cases = {
      {"crossing", {0, 0}, {2, 2}, {0, 2}, {2, 0}, 1, {1, 1}},
      {"lines cross outside both", {0, 0}, {1, 1}, {3, 0}, {4, -1}, 0, {}},
      {"crossing 0.08 past the end counts", {0, 0}, {1, 0}, {1.08, -1}, {1.08, 1}, 1, {1.08, 0}},
      {"crossing 0.2 past the end does not", {0, 0}, {1, 0}, {1.2, -1}, {1.2, 1}, 0, {}},
      {"parallel, touching end to end", {0, 0}, {1, 0}, {1, 0}, {2, 0}, 1, {1, 0}},
      {"parallel, start of the first on the end of the second", {1, 0}, {2, 0}, {0, 0}, {1, 0}, 1,
       {1, 0}},
      {"collinear overlap without a shared end", {0, 0}, {2, 0}, {1, 0}, {3, 0}, 0, {}},
      {"degenerate first segment", {1, 1}, {1, 1}, {0, 0}, {2, 2}, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D out{-1, -1};
    ASSERT_EQ(core::intersect_segments(c.s1, c.e1, c.s2, c.e2, out), c.result);
    if (c.result) expect_point(out, c.point.x, c.point.y);
  }
}

// The short segment from (0, 0) to (1, 0) stays inside radius 5 and so meets nothing.
TEST(Geom2dBounded, SegmentArcAndCircleIntersections) {
  Point2D o1, o2;
  // The segment from the centre outwards meets the circle once.
  ASSERT_EQ(core::intersect_segment_circle({0, 0}, {10, 0}, 0, 0, 5, o1, o2), 1);
  expect_point(o1, 5, 0);
  ASSERT_EQ(core::intersect_segment_circle({-10, 3}, {10, 3}, 0, 0, 5, o1, o2), 2);
  expect_point(o1, 4, 3);
  expect_point(o2, -4, 3);
  EXPECT_EQ(core::intersect_segment_circle({0, 0}, {1, 0}, 0, 0, 5, o1, o2), 0);

  // Upper half circle (counter-clockwise from (5,0) to (-5,0)) against the line y = 3 and x = 3.
  const Point2D s{5, 0}, e{-5, 0}, c{0, 0};
  // y = 3 meets the upper half at (4, 3) and (-4, 3). x = 3 meets the full circle at (3, 4) and
  // (3, -4), and the arc type decides which of the two lies on the arc.
  ASSERT_EQ(core::intersect_line_arc(0, 1, -3, 3, s, e, c, o1, o2), 2);
  EXPECT_EQ(core::intersect_line_arc(0, 1, 3, 3, s, e, c, o1, o2), 0) << "y = -3 is the lower half";
  ASSERT_EQ(core::intersect_line_arc(1, 0, -3, 3, s, e, c, o1, o2), 1);
  expect_point(o1, 3, 4);
  ASSERT_EQ(core::intersect_line_arc(1, 0, -3, 2, s, e, c, o1, o2), 1) << "clockwise: lower half";
  expect_point(o1, 3, -4);

  // The segment from (-10, 3) to (0, 3) reaches only the left crossing (-4, 3); the right one at
  // (4, 3) lies past the segment's end.
  ASSERT_EQ(core::intersect_segment_arc({-10, 3}, {0, 3}, 3, s, e, c, o1, o2), 1);
  expect_point(o1, -4, 3);
  EXPECT_EQ(core::intersect_segment_arc({2, 2}, {2, 2}, 3, s, e, c, o1, o2), 0) << "no segment";

  // The circle of radius 5 about (8, 0) meets the full circle at (4, 3) and (4, -3), and only (4,
  // 3) lies on the upper half.
  ASSERT_EQ(core::intersect_arc_circle(3, s, e, c, 8, 0, 5, o1, o2), 1);
  expect_point(o1, 4, 3);
  EXPECT_EQ(core::intersect_arc_circle(3, {0, 0}, {0, 0}, c, 8, 0, 5, o1, o2), 0) << "radius 0";

  // The lower half circle about (8, 0) meets the upper half about the origin nowhere, the upper
  // half at (4, 3).
  ASSERT_EQ(core::intersect_arcs(3, s, e, c, 3, {13, 0}, {3, 0}, {8, 0}, o1, o2), 1);
  expect_point(o1, 4, 3);
  EXPECT_EQ(core::intersect_arcs(3, s, e, c, 2, {13, 0}, {3, 0}, {8, 0}, o1, o2), 0);
}

// arc_mid_point gives the point halfway along the sweep. Counter-clockwise from 0 to 90 degrees
// the middle is at 45 degrees. Clockwise, the sweep covers 270 degrees and the middle is at 225
// degrees. When start and end coincide, the middle of the full circle lies opposite the start.
TEST(Geom2dBounded, ArcMidPoint) {
  const double h = std::sqrt(0.5);
  Point2D m;
  ASSERT_EQ(core::arc_mid_point(3, {1, 0}, {0, 1}, {0, 0}, m), 1);
  expect_point(m, h, h);
  ASSERT_EQ(core::arc_mid_point(2, {1, 0}, {0, 1}, {0, 0}, m), 1) << "clockwise: the long way";
  expect_point(m, -h, -h);
  ASSERT_EQ(core::arc_mid_point(3, {1, 0}, {1, 0}, {0, 0}, m), 1) << "full circle";
  expect_point(m, -1, 0);
  EXPECT_EQ(core::arc_mid_point(3, {0, 0}, {1, 0}, {0, 0}, m), 0) << "radius 0";
  EXPECT_EQ(core::arc_mid_point(3, {1, 0}, {0, 0}, {0, 0}, m), 0) << "end on the centre";
}

}  // namespace
