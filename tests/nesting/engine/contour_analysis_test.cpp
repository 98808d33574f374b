// Part contour analysis: open and closed contours, direction and reversal, outer contours against
// holes, and the principal axis, each through a part finished as the reader finishes it.
#include <gtest/gtest.h>

#include <memory>

#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/grp_part_reader.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using namespace nest_test;

// Builds a part with rotate set to 1 and appends the contours in the order given, so contour_head
// is the first and contour_tail the last. The returned unique_ptr owns the part.
std::unique_ptr<nest::PartRecord> part_of(std::vector<nest::ContourNode*> contours) {
  auto p = std::make_unique<nest::PartRecord>();
  p->rotate = 1;
  for (nest::ContourNode* c : contours) nest::append_contour(*p, c);
  return p;
}

// Turns each point counter-clockwise about the origin by the standard rotation matrix. For
// example, (250, 0) at 90 degrees becomes about (0, 250).
std::vector<Pt> turned(const std::vector<Pt>& pts, double degrees) {
  const double a = degrees * std::numbers::pi / 180;
  std::vector<Pt> out;
  for (const Pt& p : pts) out.push_back({p.x * std::cos(a) - p.y * std::sin(a), p.x * std::sin(a) + p.y * std::cos(a)});
  return out;
}

class ContourAnalysisTest : public GeometryTest {};

TEST_F(ContourAnalysisTest, GapBetweenLastEndAndFirstStartDecidesOpen) {
  struct Case {
    double gap;
    int kind;
  };
  // The first contour starts at (0, 0) and ends at (gap, 0), so a gap of 0.3 still counts as
  // closed and 0.4 as open: the closing tolerance lies between the two. The rectangle beside it is
  // closed either way, and mark_open_contours returns 1 in both cases.
  for (const Case c : {Case{0.3, nest::kContourClosed}, Case{0.4, nest::kContourOpen}}) {
    SCOPED_TRACE(c.gap);
    auto part = part_of({contour_of({0, 0}, {{1, {0, 10}, {}}, {1, {10, 10}, {}}, {1, {10, 0}, {}}, {1, {c.gap, 0}, {}}}),
                         rect_cw(20, 0, 30, 10)});
    EXPECT_EQ(nest::mark_open_contours(*part), 1);
    EXPECT_EQ(nest::field_10_12(part->contour_head->flags), c.kind);
  }
}

TEST_F(ContourAnalysisTest, OnlyOpenContoursLeaveNothingToNest) {
  // Neither contour returns to its start: one is a single line and the other is two lines.
  // mark_open_contours finds no closed contour, and finish_part then also returns 0.
  auto part = part_of({contour_of({0, 0}, {{1, {10, 0}, {}}}), contour_of({0, 0}, {{1, {10, 0}, {}}, {1, {10, 10}, {}}})});
  EXPECT_EQ(nest::mark_open_contours(*part), 0);
  EXPECT_EQ(nest::finish_part(*part), 0);
}

TEST_F(ContourAnalysisTest, WithoutClosedContoursTheLargerPointContourIsTaken) {
  // Two contours of points: the second spans more, and its box is measured before the comparison.
  auto part = part_of({nest::new_contour(), nest::new_contour()});
  // Each pair gives a contour and the x values of its points on y = 0. The head spans 0..1 and the
  // tail spans 0..40.
  for (auto [c, xs] : {std::pair{part->contour_head, std::vector<double>{0, 1}}, {part->contour_tail, {0, 40}}}) {
    // The contour kind field is set on otherwise empty flags, marking both contours as point
    // contours before analysis.
    c->flags = nest::with_field_10_12(0, nest::kContourPoint);
    for (double x : xs) {
      nest::EntityNode* e = nest::new_entity(nest::kEntityPoint);
      *e->as<core::PointData>() = {x, 0};
      nest::append_entity(*c, e);
    }
  }
  // With no closed contour the wider tail is turned into a closed one and the head stays a point
  // contour. The call returns 2 here.
  EXPECT_EQ(nest::mark_open_contours(*part), 2);
  EXPECT_EQ(nest::field_10_12(part->contour_head->flags), nest::kContourPoint);
  EXPECT_EQ(nest::field_10_12(part->contour_tail->flags), nest::kContourClosed);
}

TEST_F(ContourAnalysisTest, DirectionAndReversal) {
  struct Case {
    const char* caption;
    // The contour is built inside a lambda so each iteration gets a fresh one, which the
    // unique_ptr in the loop then owns and frees.
    std::function<nest::ContourNode*()> contour;
    int direction;
  };
  const std::vector<Case> cases = {
      {"clockwise square", [] { return rect_cw(0, 0, 10, 10); }, nest::kDirectionClockwise},
      {"counter-clockwise square", [] { return polygon_contour({{0, 0}, {10, 0}, {10, 10}, {0, 10}}); }, nest::kDirectionCounterClockwise},
      {"counter-clockwise square starting at its top", [] { return polygon_contour({{10, 10}, {0, 10}, {0, 0}, {10, 0}}); },
       nest::kDirectionCounterClockwise},
      {"clockwise diamond (no horizontal line at the bottom)", [] { return polygon_contour({{0, 0}, {-5, 5}, {0, 10}, {5, 5}}); },
       nest::kDirectionClockwise},
      {"circle of two counter-clockwise half arcs", [] { return contour_of({0, 0}, {{3, {0, 10}, {0, 5}}, {3, {0, 0}, {0, 5}}}); },
       nest::kDirectionCounterClockwise},
      {"a circle", [] { return circle_contour(0, 0, 5); }, nest::kDirectionClockwise},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<nest::ContourNode> contour(c.contour());
    EXPECT_EQ(nest::contour_direction(*contour), c.direction);
  }

  // Reversal swaps every entity's ends and arc sense and the list order.
  std::unique_ptr<nest::ContourNode> c(contour_of({0, 0}, {{1, {10, 0}, {}}, {3, {10, 10}, {10, 5}}, {1, {0, 0}, {}}}));
  nest::reverse_contour(*c);
  EXPECT_TRUE(c->flags & nest::kContourReversed);
  const nest::EntityNode* e = c->entities.head;
  // Reads an entity as line data and returns its two ends as one vector, so a whole line is
  // compared in a single expectation.
  const auto ends = [](const nest::EntityNode* n) {
    const auto* l = n->as<core::LineData>();
    return std::vector<double>{l->x1, l->y1, l->x2, l->y2};
  };
  EXPECT_EQ(ends(e), (std::vector<double>{0, 0, 10, 10}));
  e = e->next;
  EXPECT_EQ(e->type, nest::kEntityArcCw);
  EXPECT_EQ(e->as<core::ArcData>()->sx, 10);
  EXPECT_EQ(e->as<core::ArcData>()->sy, 10);
  e = e->next;
  EXPECT_EQ(ends(e), (std::vector<double>{10, 0, 0, 0}));
  EXPECT_EQ(e->next, nullptr);
  EXPECT_EQ(c->entities.tail, e);
  EXPECT_EQ(c->entities.head->prev, nullptr);
  // The contour ran counter-clockwise before reversal, so after reversal it reports clockwise.
  EXPECT_EQ(nest::contour_direction(*c), nest::kDirectionClockwise);
}

TEST_F(ContourAnalysisTest, FinishedPartsClassifyOuterContoursAndHoles) {
  struct Case {
    const char* caption;
    std::function<std::unique_ptr<nest::PartRecord>()> part;
    std::vector<bool> outer;
    bool several;
  };
  // outer holds one expectation per contour, in list order. several is true only where two outer
  // contours stand side by side.
  const std::vector<Case> cases = {
      {"rectangle with a circle inside", [] { return part_of({rect_cw(0, 0, 100, 50), circle_contour(50, 25, 10)}); }, {true, false}, false},
      {"circle hole listed before its rectangle, drawn counter-clockwise",
       [] { return part_of({circle_contour(50, 25, 10), polygon_contour({{0, 0}, {100, 0}, {100, 50}, {0, 50}})}); }, {false, true}, false},
      {"rectangle with a square hole", [] { return part_of({rect_cw(0, 0, 100, 50), rect_cw(40, 15, 60, 35)}); }, {true, false}, false},
      {"two rectangles side by side", [] { return part_of({rect_cw(0, 0, 40, 40), rect_cw(50, 0, 90, 40)}); }, {true, true}, true},
      {"a big circle round a square", [] { return part_of({circle_contour(0, 0, 50), rect_cw(-10, -10, 10, 10)}); }, {true, false}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto part = c.part();
    ASSERT_EQ(nest::finish_part(*part), 1);
    std::size_t i = 0;
    for (const nest::ContourNode* k = part->contour_head; k; k = k->next, ++i) {
      EXPECT_EQ((k->flags & nest::kContourOuter) != 0, c.outer[i]) << i;
      // Circles skip the direction check. Every other contour must come out clockwise after
      // finishing, including the rectangle that was drawn counter-clockwise.
      if (!(k->flags & nest::kContourCircle)) {
        EXPECT_EQ(nest::contour_direction(*k), nest::kDirectionClockwise) << i;
      }
    }
    EXPECT_EQ((part->flags & nest::kPartSeveralOuters) != 0, c.several);
  }
}

TEST_F(ContourAnalysisTest, PrincipalAxisTurnsLongDiagonalParts) {
  struct Case {
    const char* caption;
    std::vector<Pt> outline;
    int axis_flag;
    double angle, width, height;
  };
  // The bar is 250 x 50, a 5:1 ratio, and the square is 50 x 50. Both are rotated by turned() in
  // the cases below.
  const std::vector<Pt> bar{{0, 0}, {0, 50}, {250, 50}, {250, 0}};
  const std::vector<Pt> square{{0, 0}, {0, 50}, {50, 50}, {50, 0}};
  // Width and height of -1 mark values that are not checked when axis_flag is 0.
  const std::vector<Case> cases = {
      {"bar 5:1 at 45 degrees is turned upright", turned(bar, 45), 1, 45, 250, 50},
      {"the same bar at 5 degrees keeps its box", turned(bar, 5), 0, 0, -1, -1},
      {"a square at 45 degrees has no major axis worth turning", turned(square, 45), 0, 0, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto part = part_of({polygon_contour(c.outline)});
    ASSERT_EQ(nest::finish_part(*part), 1);
    EXPECT_EQ(part->axis_flag, c.axis_flag);
    if (c.axis_flag) {
      // axis_angle is in radians and is converted to degrees for the comparison. The 45-degree bar
      // reports width 250 and height 50 once turned upright.
      EXPECT_NEAR(part->axis_angle * 180 / std::numbers::pi, c.angle, 1e-6);
      EXPECT_NEAR(part->width, c.width, 1e-6);
      EXPECT_NEAR(part->height, c.height, 1e-6);
      // The major axis direction must be a unit vector, whatever its sign.
      EXPECT_NEAR(std::hypot(part->major_x, part->major_y), 1, 1e-12);
    }
  }
}

}  // namespace
