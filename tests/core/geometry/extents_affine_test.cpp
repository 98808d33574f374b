// Extents of each element type, exact arc bounds, Affine2D compositions, the palette and the
// contour area and centroid.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "core/geometry/angles.h"
#include "core/geometry/colours.h"
#include "core/geometry/contour_area.h"
#include "core/geometry/elements.h"
#include "core/geometry/extents.h"
#include "platform/global_state.h"

namespace {

using core::ElementList;
using core::kPi;

// Resets the platform's global state before and after every test in this fixture, so no global
// state left by one test reaches the next.
class ExtentsTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

// Expected bounding box, with its fields in the same order as the four output arguments of the
// extents calls.
struct Box {
  double xmin, ymin, xmax, ymax;
};

// Every case is checked twice: element_list_extents gives the shallow box and
// element_list_extents_deep the deep one. The two expected boxes differ only for the contour.
// There the shallow call returns the contour's stored box, while the deep call measures the
// contour's start and members. Both calls return 0 when they found a box.
TEST_F(ExtentsTest, EachElementTypeAddsItsBounds) {
  // shallow and deep hold what each of the two calls must give for the list that build fills.
  struct Case {
    const char* caption;
    std::function<void(ElementList&)> build;
    Box shallow;
    Box deep;
  };
  const auto contour = [](ElementList& l) {
    // A closed slot: line along the bottom, half circle on the right, back along the top. Its
    // stored box is deliberately wider than the members.
    core::ElementNode* c = core::add_contour_element(l, 0, 0, 1);
    auto* d = c->as<core::ContourData>();
    core::add_contour_line(d->members, 10, 0);
    // This arc runs counter-clockwise (type 3) from (10, 0) to (10, 4) about (10, 2), with radius
    // 2. Its sweep passes angle 0 at (12, 2), which gives the deep xmax of 12. Add the start (0,
    // 0) and the top line back to (0, 4), and the deep box is {0, 0, 12, 4}.
    core::add_contour_arc(d->members, 10, 4, 10, 2, 3);
    core::add_contour_line(d->members, 0, 4);
    // The shallow call must return exactly these four values, even though they lie outside the
    // members on every side.
    d->xmin = -5;
    d->xmax = 20;
    d->ymin = -1;
    d->ymax = 9;
  };
  // The arc calls here pass start, end, centre and type, with 3 counter-clockwise and 2 clockwise.
  // Clockwise from (1, 0) to (0, 1), the arc passes (0, -1) and (-1, 0), giving {-1, -1, 1, 1}.
  // Identical ends at (3, 1) about (1, 1) give the whole circle of radius 2.
  const std::vector<Case> cases = {
      {"line", [](ElementList& l) { core::add_line_element(l, 3, -1, -2, 4); }, {-2, -1, 3, 4}, {-2, -1, 3, 4}},
      {"circle", [](ElementList& l) { core::add_circle_element(l, 1, 2, 3); }, {-2, -1, 4, 5}, {-2, -1, 4, 5}},
      {"point", [](ElementList& l) { core::add_point_element(l, 7, 8); }, {7, 8, 7, 8}, {7, 8, 7, 8}},
      {"counter-clockwise quarter arc",
       [](ElementList& l) { core::add_arc_element(l, 1, 0, 0, 1, 0, 0, 3); }, {0, 0, 1, 1}, {0, 0, 1, 1}},
      {"clockwise arc over the same points sweeps three quarters",
       [](ElementList& l) { core::add_arc_element(l, 1, 0, 0, 1, 0, 0, 2); }, {-1, -1, 1, 1}, {-1, -1, 1, 1}},
      {"arc whose ends coincide is a full circle",
       [](ElementList& l) { core::add_arc_element(l, 3, 1, 3, 1, 1, 1, 2); }, {-1, -1, 3, 3}, {-1, -1, 3, 3}},
      {"short arc across 0 degrees adds xmax only",
       [](ElementList& l) {
         // Both ends lie at x = 10 cos 0.2, about 9.80, which becomes xmin. The counter-clockwise
         // sweep from -0.2 to 0.2 rad crosses angle 0 and adds (10, 0) as xmax. ymin and ymax stay
         // at the ends.
         core::add_arc_element(l, 10 * std::cos(-0.2), 10 * std::sin(-0.2), 10 * std::cos(0.2),
                               10 * std::sin(0.2), 0, 0, 3);
       },
       {10 * std::cos(0.2), 10 * std::sin(-0.2), 10, 10 * std::sin(0.2)},
       {10 * std::cos(0.2), 10 * std::sin(-0.2), 10, 10 * std::sin(0.2)}},
      {"contour: stored box, or start and members", contour, {-5, -1, 20, 9}, {0, 0, 12, 4}},
      {"texts and hits add nothing beside a line",
       [](ElementList& l) {
         // The text and the tool hit at (100, 100) add nothing, so the box comes only from the
         // line between (0, 0) and (1, 1).
         core::add_text_element(l, core::TextRecord{}, "A");
         core::add_tool_hit_element(l, 100, 100, 1, 5, 5, 0, 0);
         core::add_line_element(l, 0, 0, 1, 1);
       },
       {0, 0, 1, 1}, {0, 0, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ElementList list;
    c.build(list);
    Box got{};
    // ASSERT ends this case at once if no box was found, so the checks below never compare against
    // the zeroed Box.
    ASSERT_EQ(core::element_list_extents(list, got.xmin, got.ymin, got.xmax, got.ymax), 0);
    EXPECT_NEAR(got.xmin, c.shallow.xmin, 1e-9);
    EXPECT_NEAR(got.ymin, c.shallow.ymin, 1e-9);
    EXPECT_NEAR(got.xmax, c.shallow.xmax, 1e-9);
    EXPECT_NEAR(got.ymax, c.shallow.ymax, 1e-9);
    ASSERT_EQ(core::element_list_extents_deep(list, got.xmin, got.ymin, got.xmax, got.ymax), 0);
    EXPECT_NEAR(got.xmin, c.deep.xmin, 1e-9);
    EXPECT_NEAR(got.ymin, c.deep.ymin, 1e-9);
    EXPECT_NEAR(got.xmax, c.deep.xmax, 1e-9);
    EXPECT_NEAR(got.ymax, c.deep.ymax, 1e-9);
  }
}

// When nothing in the list has bounds, both calls return -1 and leave all four outputs alone.
// Texts, tool hits and Bezier curves add no bounds here, and neither does a point whose
// coordinates are NaN.
TEST_F(ExtentsTest, NoExtentsLeaveTheOutputsAlone) {
  struct Case {
    const char* caption;
    std::function<void(ElementList&)> build;
  };
  const std::vector<Case> cases = {
      {"empty list", [](ElementList&) {}},
      {"only a text", [](ElementList& l) { core::add_text_element(l, core::TextRecord{}, "A"); }},
      {"only tool hits and a Bezier",
       [](ElementList& l) {
         core::add_tool_hit_element(l, 1, 1, 1, 5, 5, 0, 0);
         core::add_bezier_element(l, {0, 0}, {1, 1}, {2, 1}, {3, 0});
       }},
      {"a point with NaN coordinates", [](ElementList& l) { core::add_point_element(l, NAN, NAN); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ElementList list;
    c.build(list);
    // The four sentinels are distinct, so a write to any one output shows up as a mismatch below.
    double xmin = 11, ymin = 12, xmax = 13, ymax = 14;
    EXPECT_EQ(core::element_list_extents(list, xmin, ymin, xmax, ymax), -1);
    EXPECT_EQ(core::element_list_extents_deep(list, xmin, ymin, xmax, ymax), -1);
    EXPECT_EQ(xmin, 11);
    EXPECT_EQ(ymin, 12);
    EXPECT_EQ(xmax, 13);
    EXPECT_EQ(ymax, 14);
  }
}

// Each case puts both ends on the circle of radius 2 about (1, 1). The expected box is the box of
// the ends, widened by every axis point (0, 90, 180 or 270 degrees) the sweep passes. For 300 to
// 60 counter-clockwise, the ends are (2, 1 - sqrt 3) and (2, 1 + sqrt 3). Only 0 degrees is
// crossed, adding (3, 1), so the box is {2, 1 - sqrt 3, 3, 1 + sqrt 3}. A start exactly on an
// axis, as at 90 degrees, is covered by the end point itself.
TEST_F(ExtentsTest, ArcBoundsFromQuadrantCrossings) {
  struct Case {
    const char* caption;
    int type;
    double from_deg, to_deg;  // start and end angle on the circle r = 2 about (1, 1)
    Box box;
  };
  const double s = std::sqrt(2.0);  // 2 sin 45
  const std::vector<Case> cases = {
      {"45 to 135 ccw crosses the top", 3, 45, 135, {1 - s, 1 + s, 1 + s, 3}},
      {"45 to 135 cw crosses the other three", 2, 45, 135, {-1, -1, 3, 1 + s}},
      {"135 to 315 ccw", 3, 135, 315, {-1, -1, 1 + s, 1 + s}},
      {"300 to 60 ccw crosses 0 only", 3, 300, 60, {2, 1 - s * std::sqrt(1.5), 3, 1 + s * std::sqrt(1.5)}},
      {"starting on an axis: 90 to 180 ccw", 3, 90, 180, {-1, 1, 1, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    const double a = c.from_deg * kPi / 180, b = c.to_deg * kPi / 180;
    // Clearing the running box first makes it hold only this arc. extend_extents_arc returns 1
    // when the arc has a radius and its axis crossings were added.
    core::reset_extents();
    EXPECT_EQ(core::extend_extents_arc(c.type, 1 + 2 * std::cos(a), 1 + 2 * std::sin(a),
                                       1 + 2 * std::cos(b), 1 + 2 * std::sin(b), 1, 1),
              1);
    const auto& e = core::running_extents();
    EXPECT_NEAR(e.xmin, c.box.xmin, 1e-9);
    EXPECT_NEAR(e.ymin, c.box.ymin, 1e-9);
    EXPECT_NEAR(e.xmax, c.box.xmax, 1e-9);
    EXPECT_NEAR(e.ymax, c.box.ymax, 1e-9);
  }
  core::reset_extents();
  // The start equals the centre (1, 1), so the radius is 0. The call returns 0 but still adds the
  // end points, as xmax = 5 from the end (5, 5) shows.
  EXPECT_EQ(core::extend_extents_arc(3, 1, 1, 5, 5, 1, 1), 0) << "radius 0: only the end points";
  EXPECT_EQ(core::running_extents().xmax, 5);
  // Infinite points make NaN angles; the quadrant walk must not run on them.
  core::reset_extents();
  const double inf = std::numeric_limits<double>::infinity();
  // With the start at (inf, 0) and the end at (0, inf), the call returns 0, the same code as in
  // the zero-radius case.
  EXPECT_EQ(core::extend_extents_arc(2, inf, 0, 0, inf, 0, 0), 0);
}

// Where a matrix sends a point.
core::Point2D apply(const core::Affine2D& m, double x, double y) {
  core::Point2D p;
  core::matrix_apply(x, y, m, p);
  return p;
}

// Each case starts from the identity, and its builder appends transforms, each acting after those
// already in m. matrix_multiply(m, r) makes r follow m. Translating by (1, 0) and then rotating by
// 90 degrees sends (0, 0) to (1, 0) and then to (0, 1). Rotating first and then translating sends
// (1, 0) to (0, 1) and then to (1, 1). The mirror-line cases take the line as a x + b y + c = 0 in
// any scaling, so (0, -2, 4) is y = 2, which sends (3, 5) to (3, -1).
TEST(Affine2DTest, CompositionsMapPointsWhereExpected) {
  struct Case {
    const char* caption;
    std::function<void(core::Affine2D&)> build;
    double x, y;
    double ex, ey;
  };
  const std::vector<Case> cases = {
      {"rotate about (1,1) by 90 degrees", [](core::Affine2D& m) { core::matrix_rotate_about(1, 1, kPi / 2, m); }, 2, 1, 1, 2},
      {"mirror about x - y = 0", [](core::Affine2D& m) { EXPECT_EQ(core::matrix_mirror_line(1, -1, 0, m), 1); }, 2, 0, 0, 2},
      {"mirror about x = 3", [](core::Affine2D& m) { core::matrix_mirror_line(1, 0, -3, m); }, 5, 1, 1, 1},
      {"mirror about y = 2 (line given scaled)", [](core::Affine2D& m) { core::matrix_mirror_line(0, -2, 4, m); }, 3, 5, 3, -1},
      {"translate then rotate: m1 followed by m2",
       [](core::Affine2D& m) {
         core::matrix_translate(1, 0, m);
         core::Affine2D r;
         core::matrix_rotate(kPi / 2, r);
         core::matrix_multiply(m, r);
       },
       0, 0, 0, 1},
      {"rotate then translate",
       [](core::Affine2D& m) {
         core::matrix_rotate(kPi / 2, m);
         core::matrix_translate(1, 0, m);
       },
       1, 0, 1, 1},
      {"mirror in the X axis after a shift",
       [](core::Affine2D& m) {
         core::matrix_translate(0, 3, m);
         core::matrix_mirror_x(m);
       },
       2, 1, 2, -4},
      {"mirror in the Y axis after a shift",
       [](core::Affine2D& m) {
         core::matrix_translate(3, 0, m);
         core::matrix_mirror_y(m);
       },
       2, 1, -5, 1},
      {"negate after a turn: a point mirror through the origin",
       [](core::Affine2D& m) {
         core::matrix_rotate(kPi / 2, m);
         core::matrix_negate(m);
       },
       1, 0, 0, -1},
      {"point mirror through (2, 1) after a shift",
       [](core::Affine2D& m) {
         core::matrix_translate(1, 1, m);
         // The shift moves (5, 3) to (6, 4). The point mirror through (2, 1) then gives (4 - 6, 2
         // - 4) = (-2, -2).
         core::matrix_mirror_point(2, 1, m);
       },
       5, 3, -2, -2},
      {"scale by multiply, then identity resets",
       [](core::Affine2D& m) {
         core::matrix_multiply(m, core::Affine2D{3, 0, 0, 3, 0, 0});
         // matrix_identity discards the scaling by 3, so (2, 5) comes back unchanged.
         core::matrix_identity(m);
       },
       2, 5, 2, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    core::Affine2D m;
    core::matrix_identity(m);
    c.build(m);
    const core::Point2D p = apply(m, c.x, c.y);
    EXPECT_NEAR(p.x, c.ex, 1e-12);
    EXPECT_NEAR(p.y, c.ey, 1e-12);
  }
}

// With a and b both 4e-7, the line counts as degenerate. The call returns 0, and the matrix keeps
// scaling by 2 and shifting by (5, 6), so (1, 1) still lands on (7, 8).
TEST(Affine2DTest, DegenerateMirrorLineLeavesTheMatrix) {
  core::Affine2D m{2, 0, 0, 2, 5, 6};
  EXPECT_EQ(core::matrix_mirror_line(4e-7, 4e-7, 1, m), 0);
  const core::Point2D p = apply(m, 1, 1);
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(p.y, 8);
  core::Affine2D copy;
  // matrix_copy takes the destination first: copy receives m, as its fields a = 2 and e = 5 show.
  core::matrix_copy(copy, m);
  EXPECT_EQ(copy.e, 5);
  EXPECT_EQ(copy.a, 2);
}

// color_index_to_rgb maps indices 0 to 15 onto a fixed palette, and larger indices wrap modulo 15,
// so 16 acts as 1 and 30 as 0. A negative index comes back as its own value sign-extended to 32
// bits: -1 gives 0xFFFFFFFF, and 0x8000 (-32768 as int16) gives 0xFFFF8000.
TEST(ColourIndexTest, PaletteIndicesAndColours) {
  struct Case {
    const char* caption;
    std::int16_t index;
    plat::Color colour;
  };
  const std::vector<Case> cases = {
      {"black", 0, plat::rgb(0, 0, 0)},
      {"index 1 is blue 128", 1, plat::rgb(0, 0, 128)},
      {"index 4 is red 128", 4, plat::rgb(128, 0, 0)},
      {"index 7 is light grey", 7, plat::rgb(192, 192, 192)},
      {"index 14 is yellow", 14, plat::rgb(255, 255, 0)},
      {"index 15 is white", 15, plat::rgb(255, 255, 255)},
      {"16 wraps modulo 15 to 1", 16, plat::rgb(0, 0, 128)},
      {"30 wraps to 0", 30, 0},
      {"negative comes back as the value", -1, 0xFFFFFFFFu},
      {"the by-layer word comes back unchanged", static_cast<std::int16_t>(0x8000), 0xFFFF8000u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::color_index_to_rgb(c.index), c.colour);
  }
  // The round trip holds for every index from 0 to 15, so the 16 palette colours are distinct.
  // rgb_to_color_index gives 0 for a colour outside the palette, and also for red with an extra
  // high byte set.
  for (std::int16_t i = 0; i < 16; ++i) EXPECT_EQ(core::rgb_to_color_index(core::color_index_to_rgb(i)), i);
  EXPECT_EQ(core::rgb_to_color_index(plat::rgb(18, 52, 86)), 0);
  EXPECT_EQ(core::rgb_to_color_index(0x01000000 | plat::rgb(255, 0, 0)), 0) << "exact word only";
}

// Area and centroid of a polygon by fan triangles from the origin: an independent sum.
void fan_centroid(const std::vector<core::Point2D>& v, double& cx, double& cy) {
  double area = 0, sx = 0, sy = 0;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const auto& p = v[i];
    const auto& q = v[(i + 1) % v.size()];
    // This is the signed area of the triangle formed by the origin, p and q. That triangle's
    // centroid is (p + q) / 3, because the origin adds nothing, and each centroid is weighted by
    // its area. For the unit square the four areas are 0, 0.5, 0.5 and 0, giving area 1 and sx =
    // 1/3 + 1/6 = 0.5. A clockwise order makes every area negative, which cancels in the division.
    const double a = (p.x * q.y - q.x * p.y) / 2;
    area += a;
    sx += a * (p.x + q.x) / 3;
    sy += a * (p.y + q.y) / 3;
  }
  cx = sx / area;
  cy = sy / area;
}

// polygon_area_centroid returns 0 and fills all three outputs for the square. For collinear
// vertices it returns 2, sets area to 0 and leaves the centroid alone. For only two vertices it
// returns 1 without touching area.
TEST(ContourAreaTest, PolygonAreaCentroidCodes) {
  double cx = -9, cy = -9, area = -9;
  const std::vector<core::Point2D> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  ASSERT_EQ(core::polygon_area_centroid(square, cx, cy, area), 0);
  EXPECT_NEAR(area, 1, 1e-12);
  EXPECT_NEAR(cx, 0.5, 1e-12);
  EXPECT_NEAR(cy, 0.5, 1e-12);

  cx = cy = area = -9;
  const std::vector<core::Point2D> collinear = {{0, 0}, {1, 1}, {2, 2}};
  EXPECT_EQ(core::polygon_area_centroid(collinear, cx, cy, area), 2);
  EXPECT_EQ(area, 0);
  EXPECT_EQ(cx, -9);
  area = -9;
  EXPECT_EQ(core::polygon_area_centroid(std::span(square).first(2), cx, cy, area), 1);
  EXPECT_EQ(area, -9);
}

// The contour runs from (-1, 0) along a line to (1, 0) and returns by an arc about the origin:
// type 3 goes over the top, type 2 underneath. The expected centroid is that of the five-vertex
// polygon through the arc points at 45-degree steps, and contour_area_centroid must agree with it
// to 1e-9.
TEST_F(ExtentsTest, ContourCentroidFollowsArcDirection) {
  const double h = std::sqrt(0.5);
  struct Case {
    const char* caption;
    int arc_type;
    std::vector<core::Point2D> polygon;  // what the contour stands for
  };
  const std::vector<Case> cases = {
      {"upper half disc", 3, {{-1, 0}, {1, 0}, {h, h}, {0, 1}, {-h, h}}},
      {"lower half disc", 2, {{-1, 0}, {1, 0}, {h, -h}, {0, -1}, {-h, -h}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ElementList list;
    core::ElementNode* node = core::add_contour_element(list, -1, 0, 1);
    auto& m = node->as<core::ContourData>()->members;
    core::add_contour_line(m, 1, 0);
    core::add_contour_arc(m, -1, 0, 0, 0, c.arc_type);
    double cx = 0, cy = 0, ex = 0, ey = 0;
    // A return of 1 means a centroid was found and written.
    ASSERT_EQ(core::contour_area_centroid(*node, cx, cy), 1);
    fan_centroid(c.polygon, ex, ey);
    EXPECT_NEAR(cx, ex, 1e-9);
    EXPECT_NEAR(cy, ey, 1e-9);
  }
}

// A contour that goes out to (5, 0) and straight back encloses no area, and a contour with a
// single line has only two vertices. contour_area_centroid returns 0 for both, and the first call
// leaves cx and cy as they were.
TEST_F(ExtentsTest, ContourWithoutAreaReportsFailure) {
  ElementList list;
  core::ElementNode* node = core::add_contour_element(list, 0, 0, 1);
  auto& m = node->as<core::ContourData>()->members;
  core::add_contour_line(m, 5, 0);
  core::add_contour_line(m, 0, 0);
  double cx = 42, cy = 43;
  EXPECT_EQ(core::contour_area_centroid(*node, cx, cy), 0);
  EXPECT_EQ(cx, 42);
  EXPECT_EQ(cy, 43);

  ElementList short_list;
  core::ElementNode* one = core::add_contour_element(short_list, 0, 0, 1);
  core::add_contour_line(one->as<core::ContourData>()->members, 5, 0);
  EXPECT_EQ(core::contour_area_centroid(*one, cx, cy), 0) << "two vertices";
}

}  // namespace
