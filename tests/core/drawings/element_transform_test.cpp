// Element transform: lines, arcs, circles and contours moved through a matrix, checked against
// coordinates worked out by hand.
#include "core/geometry/element_transform.h"

#include <gtest/gtest.h>

#include <functional>
#include <numbers>

#include "core/geometry/extents.h"
#include "platform/global_state.h"
#include "tests/core/drawings/element_dump.h"

namespace {

using core::Affine2D;
using core::ElementList;

// rotation_about takes degrees, while matrix_rotate_about is given radians.
constexpr double kDeg = std::numbers::pi / 180;

Affine2D translation(double dx, double dy) {
  Affine2D m;
  core::matrix_translate(dx, dy, m);
  return m;
}

Affine2D rotation_about(double px, double py, double degrees) {
  Affine2D m;
  core::matrix_rotate_about(px, py, degrees * kDeg, m);
  return m;
}

// A contour from (0, 0): a line to (10, 0), a quarter arc to (0, 10) about the origin, a line back.
void quarter_disc(ElementList& list) {
  // The last argument 1 is what dump_node shows as "closed"; the one-arc contour in the test
  // passes 0 and shows "open". The arc runs counter-clockwise from (10, 0) to (0, 10) about the
  // origin.
  core::ElementNode* k = core::add_contour_element(list, 0, 0, 1);
  auto& members = k->as<core::ContourData>()->members;
  core::add_contour_line(members, 10, 0);
  core::add_contour_arc(members, 0, 10, 0, 0, core::kElemArcCcw);
  core::add_contour_line(members, 0, 0);
}

struct Case {
  const char* caption;
  Affine2D matrix;
  std::function<void(ElementList&)> build;
  std::string expected;
};

TEST(ElementTransform, MovesEachTypeAsTheMatrixSays) {
  // Worked ends: turning (0, 10) by 90 degrees about the origin gives (-10, 0), and (10, 0) gives
  // (0, 10). The circle centre (10, 0) sits at offset (-90, 0) from (100, 0); turned, the offset
  // becomes (0, -90), so the centre lands at (100, -90).
  const Case cases[] = {
      {"a translation moves both ends of a line", translation(5, -3),
       [](ElementList& l) { core::add_line_element(l, 0, 0, 10, 0); }, "L 5,-3 15,-3"},
      {"an arc keeps its direction under a translation", translation(5, -3),
       [](ElementList& l) { core::add_arc_element(l, 10, 0, 0, 10, 0, 0, core::kElemArcCcw); },
       "A3 15,-3 5,7 c5,-3"},
      {"a clockwise arc turned by 90 degrees stays clockwise", rotation_about(0, 0, 90),
       [](ElementList& l) { core::add_arc_element(l, 0, 10, 10, 0, 0, 0, core::kElemArcCw); },
       "A2 -10,0 0,10 c0,0"},
      {"a circle moves its centre", translation(5, -3),
       [](ElementList& l) { core::add_circle_element(l, 1, 1, 2.5); }, "C 6,-2 r2.5"},
      {"a circle turned about another point keeps its radius", rotation_about(100, 0, 90),
       [](ElementList& l) { core::add_circle_element(l, 10, 0, 3); }, "C 100,-90 r3"},
      {"a scaled circle takes the mapped radius", Affine2D{2, 0, 0, 2, 0, 0},
       [](ElementList& l) { core::add_circle_element(l, 1, 1, 3); }, "C 2,2 r6"},
      {"a translated contour moves its members and its box", translation(5, -3), quarter_disc,
       "K closed 5,-3 [L 5,-3 15,-3 A3 15,-3 5,7 c5,-3 L 5,7 5,-3] box 5,15 -3,7"},
      {"a contour of one arc turned by 45 degrees boxes the arc's top, not only its ends",
       rotation_about(0, 0, 45),
       [](ElementList& l) {
         // Turned by 45 degrees, the ends land at (7.071068, 7.071068) and (-7.071068, 7.071068).
         // The arc passes through (0, 10) between them, so the box's ymax is 10 rather than
         // 7.071068.
         core::ElementNode* k = core::add_contour_element(l, 10, 0, 0);
         core::add_contour_arc(k->as<core::ContourData>()->members, 0, 10, 0, 0, core::kElemArcCcw);
       },
       "K open 7.071068,7.071068 [A3 7.071068,7.071068 -7.071068,7.071068 c0,0] box "
       "-7.071068,7.071068 7.071068,10"},
      {"a point is not a type the transform handles", translation(5, -3),
       [](ElementList& l) { core::add_point_element(l, 1, 2); }, "P 1,2"},
  };
  for (const Case& c : cases) {
    // Each case starts from reset global state, because transforming a contour leaves its box in
    // the running extents.
    plat::reset_all_state();
    ElementList list;
    c.build(list);
    // transform_element answers 0 for every case, including the point, which comes back unchanged.
    EXPECT_EQ(core::transform_element(list.head, c.matrix), 0) << c.caption;
    EXPECT_EQ(testdump::dump_node(*list.head), c.expected) << c.caption;
  }
}

TEST(ElementTransform, NoNodeGivesOne) { EXPECT_EQ(core::transform_element(nullptr, Affine2D{}), 1); }

// Repeated placements must not let a radius drift by rounding.
TEST(ElementTransform, RadiusKeptExactlyWhenTheMappingBarelyChangesIt) {
  ElementList list;
  core::add_circle_element(list, 3.3, -7.1, 0.7);
  // The same rotation is applied a hundred times, and the radius is compared with ==, so even one
  // rounding step would fail.
  for (int i = 0; i < 100; ++i) core::transform_element(list.head, rotation_about(12.5, 40.25, 37));
  EXPECT_EQ(list.head->as<core::CircleData>()->r, 0.7);
}

TEST(ElementTransform, ContourBoxIsLeftInTheRunningExtents) {
  plat::reset_all_state();
  ElementList list;
  quarter_disc(list);
  // Turned by 180 degrees, the quarter disc covers x and y from -10 to 0, printed as xmin,xmax
  // then ymin,ymax. The running extents hold the same numbers as the contour's own box.
  core::transform_element(list.head, rotation_about(0, 0, 180));
  const core::ExtentsBox& b = core::running_extents();
  const core::ContourData* k = list.head->as<core::ContourData>();
  EXPECT_EQ(testdump::pt(b.xmin, b.xmax) + " " + testdump::pt(b.ymin, b.ymax), "-10,0 -10,0");
  EXPECT_EQ(k->xmin, b.xmin);
  EXPECT_EQ(k->ymax, b.ymax);
}

}  // namespace
