// Picking and object snap over placed parts and division lines, and the walk along an entity.
#include "nesting/engine/drawing/picking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>

#include "nesting/engine/graphics/nest_expression.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/fixtures/nest_parts.h"

namespace {

using core::Point2D;
// The pick tolerance for every hit and snap call below; the table cases 0.9 and 1.1 off the line
// sit on either side of it.
constexpr double kTol = 1.0;
// The coordinate of the 45-degree point on a circle of radius 10: 10·cos 45° = 10/√2 ≈ 7.071. The
// expected mid, nearest and perpendicular points on the quarter arcs are built from it.
const double kR45 = 10 / std::sqrt(2.0);

// Each test starts from cleared global state and an empty sheet list, then places five
// single-contour parts on the current sheet. The sheet's nests keep the order line, arc, full
// circle arc, circle, point, and NestAtPointFiltersAndMirrors walks that order.
class Picking : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    nest::reset_sheet_list();
    // A line, a counter-clockwise quarter arc, a full-circle arc, a circle and a point, each its
    // own part, placed 100 apart along X.
    nest_fixture::add_line(*nest_fixture::add_contour(*line_, 0), 0, 0, 10, 0);
    // The arguments are kind, start (10, 0), end (0, 10) and centre (0, 0), so the arc covers the
    // first quadrant only.
    nest_fixture::add_arc(*nest_fixture::add_contour(*arc_, 0), nest::kEntityArcCcw, 10, 0, 0, 10, 0, 0);
    // A clockwise arc whose start and end are both (10, 0) is taken as a full circle; SnapOnArcs
    // relies on this for its mid, quadrant and end cases.
    nest_fixture::add_arc(*nest_fixture::add_contour(*full_, 0), nest::kEntityArcCw, 10, 0, 10, 0, 0, 0);
    nest_fixture::add_circle(*nest_fixture::add_contour(*circle_, 0), 0, 0, 10);
    // The point entity is built by hand at the part's origin and appended to a contour of its own.
    nest::EntityNode* p = nest::new_entity(nest::kEntityPoint);
    p->data = core::PointData{0, 0};
    nest::append_entity(*nest_fixture::add_contour(*point_, 0), p);
    // Parts are 100 apart, so with radius 10 and tolerance 1 no cursor near one part can reach
    // another.
    nest_fixture::place(*line_, 0, 0);
    nest_fixture::place(*arc_, 100, 0);
    nest_fixture::place(*full_, 200, 0);
    nest_fixture::place(*circle_, 300, 0);
    nest_fixture::place(*point_, 400, 0);
  }
  // The sheets refer to the parts owned by the members below, so they are cleared here before
  // those members are destroyed.
  void TearDown() override {
    nest::reset_sheet_list();
    plat::reset_all_state();
  }
  plat::ScopedScriptedUi ui_;
  // The parts are owned by the fixture, and place() makes nests that point into them.
  std::unique_ptr<nest::PartRecord> line_ = std::make_unique<nest::PartRecord>(),
                                    arc_ = std::make_unique<nest::PartRecord>(),
                                    full_ = std::make_unique<nest::PartRecord>(),
                                    circle_ = std::make_unique<nest::PartRecord>(),
                                    point_ = std::make_unique<nest::PartRecord>();
};

// Kinds are 1 line, 2 clockwise arc, 3 counter-clockwise arc and 4 circle; the result is 1 on a
// hit and 0 otherwise. The point (10.5, 0) is only 0.5 past the line's end yet misses, so the ends
// are not widened by the tolerance. A zero-length line never hits, even at its own point. The
// point (7, 7) lies at radius 9.9 and hits, while (5, 5) lies at radius 7.07 and misses. From the
// same ends, clockwise goes the long way round through (−7, −7).
TEST(PointOnEntity, Table) {
  const struct {
    const char* caption;
    int kind;
    double x1, y1, x2, y2, cx, cy, px, py;
    int result;
  } cases[] = {
      {"on a line", 1, 0, 0, 10, 0, 0, 0, 5, 0.9, 1},
      {"beyond the tolerance", 1, 0, 0, 10, 0, 0, 0, 5, 1.1, 0},
      {"beyond the end, within the tolerance of the line", 1, 0, 0, 10, 0, 0, 0, 10.5, 0, 0},
      {"a line of no length", 1, 3, 3, 3, 3, 0, 0, 3, 3, 0},
      {"on a counter-clockwise quarter", 3, 10, 0, 0, 10, 0, 0, 7, 7, 1},
      {"the other side of its circle", 3, 10, 0, 0, 10, 0, 0, -7, -7, 0},
      {"clockwise the other way round", 2, 10, 0, 0, 10, 0, 0, -7, -7, 1},
      {"full circle stored with equal ends", 2, 10, 0, 10, 0, 0, 0, -7.07, -7.07, 1},
      {"off the circle", 3, 10, 0, 0, 10, 0, 0, 5, 5, 0},
      {"circles are not entities here", 4, 10, 0, 0, 10, 0, 0, 10, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nest::point_on_entity(c.kind, c.x1, c.y1, c.x2, c.y2, c.cx, c.cy, c.px, c.py, kTol), c.result)
        << c.caption;
}

// reference is used only by the perpendicular mode; point is compared only when result is 1.
struct SnapCase {
  const char* caption;
  double px, py;
  int mode;
  Point2D reference;
  int result;
  Point2D point;
};

void check_snaps(const SnapCase* begin, const SnapCase* end) {
  for (const SnapCase* c = begin; c != end; ++c) {
    // Preset to −999 so that a reported hit which never writes out fails the comparison.
    Point2D out{-999, -999};
    ASSERT_EQ(nest::snap_on_nests(out, c->px, c->py, c->mode, kTol, c->reference), c->result) << c->caption;
    if (c->result == 1) {
      EXPECT_NEAR(out.x, c->point.x, 1e-9) << c->caption;
      EXPECT_NEAR(out.y, c->point.y, 1e-9) << c->caption;
    }
  }
}

// The line part runs from (0, 0) to (10, 0). The cursor at x 3 is nearer (0, 0); at x 5 the ends
// tie and the second one wins. Perpendicular drops the foot from the reference (7, 40), not from
// the cursor, giving (7, 0). With no snap the cursor point comes back even over empty space.
TEST_F(Picking, SnapOnLines) {
  const SnapCase cases[] = {
      {"none: the cursor point over empty space", 50, 50, nest::kSnapNone, {}, 1, {50, 50}},
      {"end: the nearer end", 3, 0.5, nest::kSnapEnd, {}, 1, {0, 0}},
      {"end: the second on a tie", 5, 0.5, nest::kSnapEnd, {}, 1, {10, 0}},
      {"mid", 3, 0.5, nest::kSnapMid, {}, 1, {5, 0}},
      {"nearest: the foot from the cursor", 3, 0.5, nest::kSnapNearest, {}, 1, {3, 0}},
      {"perpendicular: the foot from the reference", 3, 0.5, nest::kSnapPerpendicular, {7, 40}, 1, {7, 0}},
      {"centre: nothing on a line", 3, 0.5, nest::kSnapCentre, {}, 0, {}},
      {"quadrant: nothing on a line", 3, 0.5, nest::kSnapQuadrant, {}, 0, {}},
      {"beyond the end", 10.5, 0, nest::kSnapEnd, {}, 0, {}},
  };
  check_snaps(std::begin(cases), std::end(cases));
}

// The cursor (107.5, 7.5) sits at 45° on the quarter arc, so it ties between the ends and between
// the quadrants, and the start (110, 0) wins both ties. Perpendicular from (120, 20) runs along
// the 45° line through the centre (100, 0). On the full circle arc at 200, mid is opposite its
// start, and end gives the start even with the cursor at the bottom.
TEST_F(Picking, SnapOnArcs) {
  const SnapCase cases[] = {
      {"centre", 107.5, 7.5, nest::kSnapCentre, {}, 1, {100, 0}},
      {"end: the start on a tie", 107.5, 7.5, nest::kSnapEnd, {}, 1, {110, 0}},
      {"end: the nearer", 101, 9.8, nest::kSnapEnd, {}, 1, {100, 10}},
      {"mid of a counter-clockwise quarter", 107.5, 7.5, nest::kSnapMid, {}, 1, {100 + kR45, kR45}},
      {"nearest", 107.5, 7.5, nest::kSnapNearest, {}, 1, {100 + kR45, kR45}},
      {"quadrant: the first on a tie", 107.5, 7.5, nest::kSnapQuadrant, {}, 1, {110, 0}},
      {"perpendicular from the reference through the centre", 107.5, 7.5, nest::kSnapPerpendicular,
       {120, 20}, 1, {100 + kR45, kR45}},
      {"full circle: mid is opposite the start", 200, 10.3, nest::kSnapMid, {}, 1, {190, 0}},
      {"full circle: every quadrant lies on it", 200, 10.3, nest::kSnapQuadrant, {}, 1, {200, 10}},
      {"full circle: the end is the start", 200, -10.3, nest::kSnapEnd, {}, 1, {210, 0}},
  };
  check_snaps(std::begin(cases), std::end(cases));
}

// On a circle, end is the +X point (310, 0) and mid is the −X point (290, 0). Perpendicular from
// (300, −50) gives (300, 10), not (300, −10), which faces the reference. A reference at the centre
// gives no direction, so the result is 0.
TEST_F(Picking, SnapOnCirclesAndPoints) {
  const SnapCase cases[] = {
      {"centre", 300, 9.6, nest::kSnapCentre, {}, 1, {300, 0}},
      {"end: the right-hand point", 300, 9.6, nest::kSnapEnd, {}, 1, {310, 0}},
      {"mid: the left-hand point", 300, 9.6, nest::kSnapMid, {}, 1, {290, 0}},
      {"nearest", 300, 9.6, nest::kSnapNearest, {}, 1, {300, 10}},
      {"quadrant", 300, 9.6, nest::kSnapQuadrant, {}, 1, {300, 10}},
      {"perpendicular", 300, 9.6, nest::kSnapPerpendicular, {300, -50}, 1, {300, 10}},
      {"perpendicular from the centre itself gives nothing", 300, 9.6, nest::kSnapPerpendicular, {300, 0}, 0, {}},
      {"a point: nearest only", 400.5, 0, nest::kSnapNearest, {}, 1, {400, 0}},
      {"a point gives no end", 400.5, 0, nest::kSnapEnd, {}, 0, {}},
  };
  check_snaps(std::begin(cases), std::end(cases));
}

// The cursor lies at 45° on both the 30–60° arc and the circle. The arc comes first in the
// contour, and none of its quadrant points (0°, 90°, …) lies within its span, so the snap returns
// 0 without falling through to the circle's (510, 0) or (500, 10).
TEST_F(Picking, QuadrantMissOnAShortArcEndsTheSnap) {
  auto part = std::make_unique<nest::PartRecord>();
  nest::ContourNode* k = nest_fixture::add_contour(*part, 0);
  const double a = std::numbers::pi / 6, b = std::numbers::pi / 3;  // 30 to 60 degrees
  nest_fixture::add_arc(*k, nest::kEntityArcCcw, 10 * std::cos(a), 10 * std::sin(a), 10 * std::cos(b),
                        10 * std::sin(b), 0, 0);
  nest_fixture::add_circle(*k, 0, 0, 10);  // would give a quadrant point
  nest_fixture::place(*part, 500, 0);
  Point2D out;
  EXPECT_EQ(nest::snap_on_nests(out, 500 + kR45, kR45, nest::kSnapQuadrant, kTol, {}), 0);
  nest::reset_sheet_list();  // while the part is still there
}

// Filter kPickSelected (1) takes only selected nests, kPickUnselected takes only unselected ones,
// and 2 takes either. The circle is picked at (300, 10.5), 0.5 outside its radius, and point parts
// are never picked.
TEST_F(Picking, NestAtPointFiltersAndMirrors) {
  nest::NestRecord* line = nest::current_sheet()->nests.head;
  nest::NestRecord* arc = line->next;
  EXPECT_EQ(nest::nest_at_point(5, 0.5, nest::kPickUnselected, kTol), line);
  EXPECT_EQ(nest::nest_at_point(300, 10.5, nest::kPickUnselected, kTol), arc->next->next) << "the circle";
  EXPECT_EQ(nest::nest_at_point(400, 0, 2, kTol), nullptr) << "points are not picked";
  EXPECT_EQ(nest::nest_at_point(50, 50, 2, kTol), nullptr);
  nest::set_nest_draw_state(*line, nest::kDrawSelected);
  EXPECT_EQ(nest::nest_at_point(5, 0.5, nest::kPickUnselected, kTol), nullptr);
  EXPECT_EQ(nest::nest_at_point(5, 0.5, nest::kPickSelected, kTol), line);
  EXPECT_EQ(nest::nest_at_point(105, 8, nest::kPickSelected, kTol), nullptr) << "filter 1 skips normal nests";
  EXPECT_EQ(nest::nest_at_point(105, 8, 2, kTol), arc);

  // Mirrored in X, the counter-clockwise quarter from (10, 0) to (0, 10) becomes the clockwise one
  // from (10, 0) to (0, -10): picked below the axis, not above.
  auto part = std::make_unique<nest::PartRecord>();
  nest_fixture::add_arc(*nest_fixture::add_contour(*part, 0), nest::kEntityArcCcw, 10, 0, 0, 10, 0, 0);
  nest::NestRecord* m = nest_fixture::place(*part, 600, 0, true);
  // This point lies on the mirrored arc; its unmirrored twin in the next line does not.
  EXPECT_EQ(nest::nest_at_point(600 + kR45, -kR45, 2, kTol), m);
  EXPECT_EQ(nest::nest_at_point(600 - kR45, kR45, 2, kTol), nullptr);
  nest::reset_sheet_list();  // while the part is still there
}

// The polyline is linked by hand as the sheet's only division line, with count set to match. It is
// hit on its vertical leg at (80.5, 100), and division_hit() then reports that segment and the
// vertical flag. With no nest near (30, 50.5), mid gives the centre (40, 50) of the leg from (0,
// 50) to (80, 50). Perpendicular from (20, 0) gives (20, 50). Centre has nothing to offer on
// straight segments, so it returns 0.
TEST_F(Picking, DivisionLines) {
  auto* d = new nest::DivisionPolyline;
  d->segments = {{0, 50, 80, 50}, {80, 50, 80, 150}};
  nest::current_sheet()->division_lines.head = nest::current_sheet()->division_lines.tail = d;
  nest::current_sheet()->division_lines.count = 1;
  EXPECT_EQ(nest::division_line_at_point(80.5, 100, kTol, true), d);
  EXPECT_EQ(nest::division_hit().vertical, 1);
  EXPECT_EQ(nest::division_hit().segment.y2, 150);
  EXPECT_EQ(nest::division_line_at_point(40, 52, kTol, false), nullptr);
  // No nest near: the snap falls to the division lines.
  Point2D out;
  ASSERT_EQ(nest::snap_on_nests(out, 30, 50.5, nest::kSnapMid, kTol, {}), 1);
  EXPECT_EQ(out, (Point2D{40, 50}));
  ASSERT_EQ(nest::snap_on_nests(out, 30, 50.5, nest::kSnapPerpendicular, kTol, {20, 0}), 1);
  EXPECT_EQ(out, (Point2D{20, 50}));
  EXPECT_EQ(nest::snap_on_nests(out, 30, 50.5, nest::kSnapCentre, kTol, {}), 0);
}

// Typed text: empty text gives 0, "1," gives 1 and a lone "1" gives −1. "@2,3" is taken relative
// to last, so (5 + 2, 5 + 3) = (7, 8).
TEST(InputPoint, TypedOrCursor) {
  core::ViewTransform v;
  v.scale_x = v.scale_y = 1;
  nest::NestViewState view;
  view.cursor = {30, 900};
  const Point2D last{5, 5};
  double x = 0, y = 0;
  EXPECT_EQ(nest::input_point(nest::kEventTypedText, "", last, view, v, {}, x, y), 0);
  EXPECT_EQ(nest::input_point(nest::kEventTypedText, "1,", last, view, v, {}, x, y), 1);
  EXPECT_EQ(nest::input_point(nest::kEventTypedText, "1", last, view, v, {}, x, y), -1);
  EXPECT_EQ(nest::input_point(nest::kEventTypedText, "@2,3", last, view, v, {}, x, y), 1);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 8);
  EXPECT_EQ(nest::input_point(1, "ignored", last, view, v, {true, 20, 0}, x, y), 1);
  EXPECT_EQ(x, 40) << "the cursor's world point, snapped";
  EXPECT_EQ(y, 100);
}

// Flags 1 is a line, 17 a marked line, 3 a counter-clockwise arc, 2 a clockwise arc and 4 a
// circle, all centred at (0, 0). The walk goes back d from the end; dx and dy run from the found
// point to the end. Example: on the line from (0, 0) to (5, 0), going back 2 gives (3, 0) and (2,
// 0). Landing exactly on the start, or running past it, returns −1 at the start. The arc angle is
// the signed sweep back from the end, for instance −π/2 for the whole counter-clockwise quarter. A
// negative d on a full circle returns −2 and goes forward: −1/10 rad gives angle 0.1.
TEST(PointAlongEntity, Table) {
  const double pi = std::numbers::pi;
  const struct {
    const char* caption;
    int flags;
    double x1, y1, x2, y2, d;
    int result;
    double x, y, dx, dy, angle;
  } cases[] = {
      {"line: 2 back from the end", 1, 0, 0, 5, 0, 2, 1, 3, 0, 2, 0, 0},
      {"line of 5, distance 5: the start", 1, 0, 0, 5, 0, 5, -1, 0, 0, 5, 0, 0},
      {"marked line", 17, 0, 0, 0, 10, 4, 1, 0, 6, 0, 4, 0},
      {"counter-clockwise quarter, 45 degrees back", 3, 10, 0, 0, 10, 10 * pi / 4, 1, kR45, kR45, -kR45,
       10 - kR45, -pi / 4},
      {"clockwise quarter, 45 degrees back", 2, 0, 10, 10, 0, 10 * pi / 4, 1, kR45, kR45, 10 - kR45, -kR45,
       pi / 4},
      {"arc too short: the start", 3, 10, 0, 0, 10, 20, -1, 10, 0, -10, 10, -pi / 2},
      {"full circle walked backwards", 3, 10, 0, 10, 0, -1, -2, 10 * std::cos(0.1), 10 * std::sin(0.1),
       10 - 10 * std::cos(0.1), -10 * std::sin(0.1), 0.1},
  };
  for (const auto& c : cases) {
    nest::PointAlong out;
    ASSERT_EQ(nest::point_along_entity(c.flags, c.x1, c.y1, c.x2, c.y2, 0, 0, c.d, out), c.result) << c.caption;
    EXPECT_NEAR(out.x, c.x, 1e-9) << c.caption;
    EXPECT_NEAR(out.y, c.y, 1e-9) << c.caption;
    EXPECT_NEAR(out.dx, c.dx, 1e-9) << c.caption;
    EXPECT_NEAR(out.dy, c.dy, 1e-9) << c.caption;
    EXPECT_NEAR(out.angle, c.angle, 1e-9) << c.caption;
  }
  // For a circle the call returns 1 but leaves the output as it was, so the preset values are
  // checked.
  nest::PointAlong untouched{1, 2, 3, 4, 5};
  EXPECT_EQ(nest::point_along_entity(4, 0, 0, 1, 1, 0, 0, 1, untouched), 1) << "circles are left alone";
  EXPECT_EQ(untouched.x, 1);
}

}  // namespace
