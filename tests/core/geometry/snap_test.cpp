// Object snap over element lists: gates per mode, pick tests, the candidates of every mode, the
// contour box skip and the extension intersection, with the degenerate figures that find nothing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "core/geometry/elements.h"
#include "core/geometry/snap.h"

namespace {

using core::Point2D;
using core::SnapSearch;

// Pick tolerance in world units, shared by most cases. Distances exactly equal to it are accepted.
constexpr double kTol = 1.0;
const double kC45 = std::cos(std::numbers::pi / 4);

// One round hit, one square hit, a quarter arc and a point, as the hits of a program become them:
//   circle centre (0, 0) radius 10;
//   square (20..30, -5..5) as four lines: bottom, right, top, left;
//   counter-clockwise arc from (50, 0) to (40, 10) about (40, 0);
//   point (60, 0).
core::ElementList sample_elements() {
  // Element order matters: when candidates tie, the earlier element keeps the snap, and
  // pick_element_at takes the first element in tolerance.
  core::ElementList list;
  core::add_circle_element(list, 0, 0, 10);
  core::add_line_element(list, 20, -5, 30, -5);
  core::add_line_element(list, 30, -5, 30, 5);
  core::add_line_element(list, 30, 5, 20, 5);
  core::add_line_element(list, 20, 5, 20, -5);
  core::add_arc_element(list, 50, 0, 40, 10, 40, 0, core::kElemArcCcw);
  core::add_point_element(list, 60, 0);
  return list;
}

TEST(SnapGates, ModeBitsAreTheTableValuesNotShiftedModes) {
  // Mode index to bit: modes 1 and 2 map to 1 and 2, and mode 3 onward map to 8, 16, ... 256, so
  // bit 4 is never used. Indexes outside 0..8 give 0.
  const std::vector<std::uint32_t> bits = {0, 1, 2, 8, 16, 32, 64, 128, 256};
  for (int mode = 0; mode < core::kSnapModeCount; ++mode) {
    EXPECT_EQ(core::snap_mode_bit(mode), bits[static_cast<std::size_t>(mode)]) << "mode " << mode;
  }
  EXPECT_EQ(core::snap_mode_bit(-1), 0u);
  EXPECT_EQ(core::snap_mode_bit(9), 0u);

  struct Case {
    const char* caption;
    int type;
    const char* passes;  // one character per mode 0..8
  };
  // Each string holds one character per mode 0..8 and says whether snap_gate_passes lets that
  // element type into that mode's search. Mode 0 admits no type, and text and tool hits are never
  // admitted.
  const std::vector<Case> cases = {
      {"line: every mode but 0", core::kElemLine, "011111111"},
      {"clockwise arc: 1 2 3 4 8", core::kElemArcCw, "011110001"},
      {"counter-clockwise arc: 1 2 3 4 8", core::kElemArcCcw, "011110001"},
      {"circle: 1 to 6 and 8", core::kElemCircle, "011111101"},
      {"point: 5 only", core::kElemPoint, "000001000"},
      {"contour: its line members pass every mode", core::kElemContour, "011111111"},
      {"text is never looked at", core::kElemText, "000000000"},
      {"tool hit record is never looked at", core::kElemToolHit, "000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    for (int mode = 0; mode < core::kSnapModeCount; ++mode) {
      EXPECT_EQ(core::snap_gate_passes(c.type, mode), c.passes[mode] == '1') << "mode " << mode;
    }
  }
}

// Each case resets the search at the cursor and runs one mode over the sample list. A hit writes
// the point to out and to the result along with the mode and element type (1 line, 3 arc, 4
// circle, 5 point). A miss returns 0 and leaves the cursor in out.
TEST(SnapElementPoints, EveryModeOverOneRoundAndOneSquareHit) {
  const core::ElementList list = sample_elements();
  struct Case {
    const char* caption;
    int mode;
    double x, y;
    std::optional<Point2D> expected;  // nullopt: not found
    int element_type = 0;             // of the element that offered the point
  };
  const double c30 = std::cos(std::numbers::pi / 6);
  // The cases cover the tie rules. Between equally far ends the first end wins. At the square's
  // corner the bottom line, listed earlier, keeps (30, -5). At the circle's top, (-10, 0) and (10,
  // 0) are equally far and (cx + r, cy) wins. In mode 4, though, the right line at 0.3 beats the
  // earlier bottom line at 0.5.
  const std::vector<Case> cases = {
      {"0 searches nothing in a list", 0, 10, 0, std::nullopt},
      {"1 centre of the circle from its rim", 1, 10.5, 0, Point2D{0, 0}, 4},
      {"1 the centre of a large circle itself finds nothing", 1, 0, 0, std::nullopt},
      {"1 centre of the arc from its rim", 1, 40 + 10.3 * kC45, 10.3 * kC45, Point2D{40, 0}, 3},
      {"1 lines offer no centre", 1, 25, -5.2, std::nullopt},
      {"2 nearer end of a line", 2, 26, -5.5, Point2D{30, -5}, 1},
      {"2 equal ends: the first end", 2, 25, -5.2, Point2D{20, -5}, 1},
      {"2 corner of two lines: the earlier line keeps it", 2, 29.8, -4.8, Point2D{30, -5}, 1},
      {"2 circle: the nearer of its left and right points", 2, -9.8, 0.5, Point2D{-10, 0}, 4},
      {"2 circle top: both as far, (cx + r, cy) first", 2, 0, 10.2, Point2D{10, 0}, 4},
      {"2 arc: the nearer end", 2, 40.5, 9.6, Point2D{40, 10}, 3},
      {"3 mid point of a line", 3, 24, -5.3, Point2D{25, -5}, 1},
      {"3 mid point of the arc", 3, 41, 9.9, Point2D{40 + 10 * kC45, 10 * kC45}, 3},
      {"3 circles offer no mid point", 3, 10.5, 0, std::nullopt},
      {"4 foot on a line", 4, 24, -5.3, Point2D{24, -5}, 1},
      {"4 nearer of two lines wins over the earlier", 4, 29.7, -4.5, Point2D{30, -4.5}, 1},
      {"4 nearest on the circle", 4, 0, 10.5, Point2D{0, 10}, 4},
      {"4 nearest on the arc", 4, 40 + 10.5 * c30, 5.25, Point2D{40 + 10 * c30, 5}, 3},
      {"5 the point element", 5, 60.5, 0.3, Point2D{60, 0}, 5},
      {"5 a circle gives its centre", 5, 10.5, 0, Point2D{0, 0}, 4},
      {"5 lines give nothing", 5, 25, -5.2, std::nullopt},
      {"5 the point beyond the tolerance", 5, 61.2, 0, std::nullopt},
      {"6 nearest quadrant point of the circle", 6, 10.3 * std::cos(1.4), 10.3 * std::sin(1.4),
       Point2D{0, 10}, 4},
      {"6 arcs offer no quadrant", 6, 40 + 10.3 * kC45, 10.3 * kC45, std::nullopt},
      {"7 a line marks the figure at the cursor", 7, 25, -5.3, Point2D{25, -5.3}, 1},
      {"7 near a circle finds nothing", 7, 10.5, 0, std::nullopt},
      {"7 near an arc finds nothing", 7, 40 + 10.3 * kC45, 10.3 * kC45, std::nullopt},
      {"8 line: the nearer end", 8, 26, -5.5, Point2D{30, -5}, 1},
      {"8 circle: its centre", 8, 0, -10.4, Point2D{0, 0}, 4},
      {"8 arc: its centre", 8, 49.6, 1, Point2D{40, 0}, 3},
      {"nothing within the tolerance", 4, 15, 0, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SnapSearch s;
    s.mode = c.mode;
    core::reset_snap_result(c.x, c.y, s);
    Point2D out{-1, -1};
    const int found = core::snap_element_points(c.x, c.y, list, kTol, s, out);
    if (!c.expected) {
      EXPECT_EQ(found, 0);
      // On a miss out holds the cursor and not the -1,-1 it started with, so callers can use out
      // either way.
      EXPECT_EQ(out, (Point2D{c.x, c.y})) << "not found leaves the cursor";
      continue;
    }
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(out.x, c.expected->x, 1e-9);
    EXPECT_NEAR(out.y, c.expected->y, 1e-9);
    EXPECT_EQ(s.result.point, out);
    EXPECT_EQ(s.result.snap_mode, c.mode);
    EXPECT_EQ(s.result.element_type, c.element_type);
  }
}

TEST(SnapPickTests, LinesArcsCirclesAndPointsAgainstTheTolerance) {
  struct Case {
    const char* caption;
    // A plain function pointer, so each capture-free lambda below is turned into one with a unary
    // plus.
    int (*test)(double x, double y, SnapSearch& s);
    double x, y;
    int accepted;
    double pick_distance;  // checked when accepted
  };
  const auto line = [](double x, double y, SnapSearch& s) {
    return core::pick_line(x, y, 20, -5, 30, -5, kTol, s);
  };
  const auto arc = [](double x, double y, SnapSearch& s) {
    return core::pick_arc(x, y, core::kElemArcCcw, {50, 0}, {40, 10}, {40, 0}, kTol, s);
  };
  const auto cw_arc = [](double x, double y, SnapSearch& s) {
    // The same quarter walked clockwise from (40, 10) to (50, 0).
    return core::pick_arc(x, y, core::kElemArcCw, {40, 10}, {50, 0}, {40, 0}, kTol, s);
  };
  const auto circle = [](double x, double y, SnapSearch& s) {
    return core::pick_circle(x, y, 0, 0, 10, kTol, s);
  };
  const auto point = [](double x, double y, SnapSearch& s) {
    return core::pick_point(x, y, 60, 0, kTol, s);
  };
  // An accepted pick stores the distance it measured, the cursor and snap mode 0. Past a line's
  // end the distance is taken to that end, so (30.6, -5.3) is hypot(0.6, 0.3) ≈ 0.67 away. Just
  // outside an arc's sweep near its start, the distance is the radial one, hypot(10.3, 0.4) - 10 ≈
  // 0.31. Far outside the sweep the pick is refused even on the circle.
  const std::vector<Case> cases = {
      {"line: beside the segment", +line, 25, -4.4, 1, 0.6},
      {"line: at the tolerance itself", +line, 25, -6, 1, 1.0},
      {"line: beyond the tolerance", +line, 25, -6.01, 0, 0},
      {"line: on its extension, far from the end", +line, 31.5, -5, 0, 0},
      {"line: beyond the end but near it measures to the end", +line, 30.6, -5.3, 1,
       std::hypot(0.6, 0.3)},
      {"arc: on its circle within the sweep", +arc, 40 + 10.4 * kC45, 10.4 * kC45, 1, 0.4},
      {"arc: on its circle outside the sweep", +arc, 30.2, 0, 0, 0},
      {"arc: near the start, just outside the sweep", +arc, 50.3, -0.4, 1,
       std::hypot(10.3, 0.4) - 10},
      {"arc clockwise: within the sweep", +cw_arc, 40 + 9.7 * kC45, 9.7 * kC45, 1, 0.3},
      {"arc clockwise: outside the sweep", +cw_arc, 40 - 9.7 * kC45, -9.7 * kC45, 0, 0},
      {"circle: inside the rim", +circle, 0, -9.2, 1, 0.8},
      {"circle: the centre is not the rim", +circle, 0, 0, 0, 0},
      {"point: within the tolerance", +point, 60.6, 0.7, 1, std::hypot(0.6, 0.7)},
      {"point: beyond", +point, 61, 0.1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SnapSearch s;
    EXPECT_EQ(c.test(c.x, c.y, s), c.accepted);
    if (c.accepted) {
      EXPECT_NEAR(s.last_pick_distance, c.pick_distance, 1e-9);
      EXPECT_EQ(s.pick.cursor, (Point2D{c.x, c.y}));
      EXPECT_EQ(s.pick.snap_mode, 0);
    } else {
      // element_type 0 means the pick record was never filled.
      EXPECT_EQ(s.pick.element_type, 0) << "a refused test leaves the pick record alone";
    }
  }
}

TEST(SnapPickTests, DegenerateFiguresAreNeverAcceptedAndOfferNoPoint) {
  SnapSearch s;
  s.mode = core::kSnapNearest;
  // A length of 1e-9 counts as no length, so a cursor lying on the line is still refused.
  EXPECT_EQ(core::pick_line(5, 5, 5, 5, 5 + 1e-9, 5, kTol, s), 0) << "a line of no length";
  EXPECT_EQ(core::pick_arc(5, 5, core::kElemArcCcw, {5, 5}, {5, 5}, {5, 5}, kTol, s), 0)
      << "an arc of no radius";
  EXPECT_EQ(core::pick_arc(0, 0, core::kElemArcCcw, {0.5, 0}, {0, 0.5}, {0, 0}, kTol, s), 0)
      << "a cursor on the arc's centre";

  // Candidate routines handed a degenerate figure directly leave the search as it was.
  s.best = core::kNoSnapDistance;
  s.last_pick_distance = 0.2;
  core::nearest_on_line(1, 1, {3, 3}, {3, 3}, s);
  core::nearest_on_arc(1, 1, core::kElemArcCcw, {3, 3}, {3, 3}, {3, 3}, s);
  core::arc_snap_candidates(1, 1, core::kElemArcCcw, core::ArcData{3, 3, 3, 3, 3, 3}, s);
  s.mode = core::kSnapMid;
  core::arc_snap_candidates(1, 1, core::kElemArcCcw, core::ArcData{3, 3, 3, 3, 3, 3}, s);
  EXPECT_EQ(s.best, core::kNoSnapDistance);
  EXPECT_EQ(s.result.element_type, 0);

  // A small arc with the cursor a hair off its centre: the nearest point is the arc's mid point.
  SnapSearch near_centre;
  near_centre.mode = core::kSnapNearest;
  core::ElementList arc;
  core::add_arc_element(arc, 0.5, 0, 0, 0.5, 0, 0, core::kElemArcCcw);
  Point2D out;
  // The cursor is 5e-7 from the centre of a radius-0.5 arc. Nearest still finds a point, the arc's
  // mid point at angle pi/4, and not the start at (0.5, 0) that the cursor's direction points to.
  ASSERT_EQ(core::snap_element_points(5e-7, 0, arc, kTol, near_centre, out), 1);
  EXPECT_NEAR(out.x, 0.5 * kC45, 1e-12);
  EXPECT_NEAR(out.y, 0.5 * kC45, 1e-12);
}

// The members are searched only when the cursor is inside the contour's stored box grown by the
// tolerance. The box is taken as stored, not worked out from the members, which is why each case
// overwrites it.
TEST(SnapContours, MembersAreSearchedOnlyWhenTheCursorIsInTheGrownBox) {
  // An L of two lines and a quarter arc, starting at (0, 0).
  core::ElementList list;
  core::ElementNode* node = core::add_contour_element(list, 0, 0, 0);
  ASSERT_NE(node, nullptr);
  core::ContourData* contour = node->as<core::ContourData>();
  core::add_contour_line(contour->members, 10, 0);
  core::add_contour_arc(contour->members, 20, 10, 10, 10, core::kElemArcCcw);
  core::add_contour_line(contour->members, 20, 20);

  struct Case {
    const char* caption;
    // A cursor at x 9.5 misses a box ending at 8.6 by 0.9, under the tolerance, so it is searched.
    // A box ending at 5 misses by 4.5 and is skipped.
    double box[4];  // xmin, xmax, ymin, ymax as the contour stores them
    int mode;
    double x, y;
    std::optional<Point2D> expected;
  };
  // The members run (0,0)-(10,0), then a counter-clockwise arc about (10,10) to (20,10), then
  // (20,10)-(20,20). The last line's mid point is therefore (20, 15).
  const std::vector<Case> cases = {
      {"true box: end of the first member", {0, 20, 0, 20}, 2, 9.5, 0.4, Point2D{10, 0}},
      {"true box: centre of the arc member", {0, 20, 0, 20}, 1, 10 + 10.2 * kC45,
       10 - 10.2 * kC45, Point2D{10, 10}},
      {"true box: the last member continues from the arc's end", {0, 20, 0, 20}, 3, 20.3, 15,
       Point2D{20, 15}},
      {"a box that misses the cursor by more than the tolerance", {0, 5, 0, 5}, 2, 9.5, 0.4,
       std::nullopt},
      {"a box missed by less than the tolerance still counts", {0, 8.6, 0, 20}, 2, 9.5, 0.4,
       Point2D{10, 0}},
      {"arc members stay out of mode 6", {0, 20, 0, 20}, 6, 10 + 10.2 * kC45, 10 - 10.2 * kC45,
       std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    contour->xmin = c.box[0];
    contour->xmax = c.box[1];
    contour->ymin = c.box[2];
    contour->ymax = c.box[3];
    SnapSearch s;
    s.mode = c.mode;
    Point2D out;
    const int found = core::snap_element_points(c.x, c.y, list, kTol, s, out);
    ASSERT_EQ(found, c.expected ? 1 : 0);
    if (c.expected) {
      EXPECT_NEAR(out.x, c.expected->x, 1e-9);
      EXPECT_NEAR(out.y, c.expected->y, 1e-9);
    }
  }
}

// pick_element_at stops at the first element within tolerance, not at the nearest one.
TEST(SnapPickElement, TheFirstElementWithinTheToleranceDecides) {
  const core::ElementList list = sample_elements();
  SnapSearch s;
  // (29.7, -4.5) lies within 1 of the bottom line (0.5) and of the right line (0.3).
  ASSERT_EQ(core::pick_element_at(29.7, -4.5, list, kTol, s), 1);
  EXPECT_EQ(s.pick.element_type, core::kElemLine);
  // geometry holds the line as x1, y1, x2, y2, so 20 and -5 identify the bottom line
  // (20,-5)-(30,-5).
  EXPECT_EQ(s.pick.geometry[0], 20) << "the bottom line, not the nearer right one";
  EXPECT_EQ(s.pick.geometry[3], -5);

  // With tolerance 0.8 the point at (60, 0) is missed from 0.9 away and found from 0.7 away.
  EXPECT_EQ(core::pick_element_at(60.9, 0, list, 0.8, s), 0) << "beyond the small tolerance";
  EXPECT_EQ(core::pick_element_at(60.7, 0, list, 0.8, s), 1);
  EXPECT_EQ(s.pick.element_type, core::kElemPoint);
}

TEST(SnapExtension, IntersectionOfTwoPickedLinesOrNone) {
  // Builds a picked line hit. The two trailing geometry slots are unused by lines.
  const auto line = [](double x1, double y1, double x2, double y2) {
    core::SnapHit h;
    h.element_type = core::kElemLine;
    h.geometry = {x1, y1, x2, y2, 0, 0};
    return h;
  };
  core::SnapHit circle;
  circle.element_type = core::kElemCircle;
  circle.geometry = {0, 0, 5, 0, 0, 0};

  struct Case {
    const char* caption;
    core::SnapHit a, b;
    std::optional<Point2D> expected;
  };
  // The intersection is taken between the infinite lines through the two picked segments, so
  // (0,0)-(1,0) and (5,3)-(5,4) meet at (5, 0), outside both. Parallel or identical lines, a
  // zero-length figure or a non-line hit give 0.
  const std::vector<Case> cases = {
      {"crossing segments", line(0, 0, 10, 10), line(0, 10, 10, 0), Point2D{5, 5}},
      {"on the extensions, outside both segments", line(0, 0, 1, 0), line(5, 3, 5, 4),
       Point2D{5, 0}},
      {"parallel lines", line(0, 0, 10, 0), line(0, 5, 10, 5), std::nullopt},
      {"the same line twice", line(0, 0, 10, 0), line(2, 0, 8, 0), std::nullopt},
      {"a first figure of no length", line(3, 3, 3, 3), line(0, 0, 0, 10), std::nullopt},
      {"a second figure of no length", line(0, 0, 0, 10), line(3, 3, 3, 3), std::nullopt},
      {"a circle is no figure", circle, line(0, 0, 0, 10), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D out{-7, -7};
    const int found = core::extension_intersection(c.a, c.b, out);
    ASSERT_EQ(found, c.expected ? 1 : 0);
    if (c.expected) {
      EXPECT_NEAR(out.x, c.expected->x, 1e-9);
      EXPECT_NEAR(out.y, c.expected->y, 1e-9);
    } else {
      // When there is no intersection, out keeps whatever the caller put there.
      EXPECT_EQ(out, (Point2D{-7, -7})) << "no point is written when there is none";
    }
  }
}

}  // namespace
