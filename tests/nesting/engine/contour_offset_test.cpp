// Contour offset: shapes and corner kinds against the Clipper library's round offset as an oracle,
// holes that close or stay, circles, the left-out shrinking arc and the longest-entity start.
#include <gtest/gtest.h>

#include <clipper.hpp>
#include <functional>
#include <memory>
#include <string>

#include "nesting/engine/parts/contour_analysis.h"
#include "nesting/engine/parts/contour_offset.h"
#include "tests/nesting/engine/part_geometry_fixture.h"

namespace {

using nest::kContourOuter;
using namespace nest_test;

constexpr double kScale = 1e4;

// Area of the Clipper round offset of the contour flattened to 0.01 mm chords: outer contours grow
// by d, holes shrink by d.
double oracle_area(const nest::ContourNode& c, double d) {
  ClipperLib::Path path;
  for (const Pt& p : flatten(c.entities, 0.01))
    path.push_back({static_cast<ClipperLib::cInt>(std::llround(p.x * kScale)), static_cast<ClipperLib::cInt>(std::llround(p.y * kScale))});
  ClipperLib::ClipperOffset co(2.0, 0.0005 * kScale);
  co.AddPath(path, ClipperLib::jtRound, ClipperLib::etClosedPolygon);
  ClipperLib::Paths out;
  co.Execute(out, ((c.flags & kContourOuter) ? d : -d) * kScale);
  double area = 0;
  for (const auto& p : out) area += ClipperLib::Area(p);
  return std::fabs(area) / (kScale * kScale);
}

double box_of(const nest::EntityList& l, int i) {
  double b[4];
  nest::entity_list_extents(l, b[0], b[1], b[2], b[3]);
  return b[i];
}

// A clockwise disc of radius 50 with `teeth` narrow notches 5 deep and 1 wide: more than enough
// entities for the crossing scan's box index, and notches the offset closes over.
nest::ContourNode* notched_disc(int teeth) {
  std::vector<Pt> pts;
  for (int i = 0; i < teeth; ++i) {
    const double a = -2 * std::numbers::pi * i / teeth, w = 0.5 / 50;
    for (auto [r, da] : {std::pair{50.0, w}, {45.0, w}, {45.0, -w}, {50.0, -w}})
      pts.push_back({r * std::cos(a + da), r * std::sin(a + da)});
  }
  return polygon_contour(pts, kContourOuter);
}

struct OffsetCase {
  const char* caption;
  std::function<nest::ContourNode*()> source;
  double d;
  bool oracle;       // compare the area with Clipper's
  int entities;      // expected result count, -1 not checked
  double box[4];     // expected result box when entities > 0 and box[2] > box[0]
};

class ContourOffsetTest : public GeometryTest {};

TEST_F(ContourOffsetTest, ShapesAgainstTheRoundOffset) {
  const double s = std::sqrt(3.0);
  const std::vector<OffsetCase> cases = {
      {"clockwise square: square corners meet, sides longer by 2d", [] { return rect_cw(0, 0, 100, 100, kContourOuter); }, 2, true, 4,
       {-2, -2, 102, 102}},
      {"clockwise triangle: sharp corners extended and bridged into a hexagon",
       [s] { return polygon_contour({{0, 0}, {50, 50 * s}, {100, 0}}, kContourOuter); }, 2, true, 6, {}},
      {"L-shape: one inside corner where the lines meet",
       [] { return polygon_contour({{0, 0}, {0, 80}, {40, 80}, {40, 40}, {120, 40}, {120, 0}}, kContourOuter); }, 3, true, 6,
       {-3, -3, 123, 83}},
      {"hole 40 x 40 shrinks to 30 x 30", [] { return rect_cw(0, 0, 40, 40); }, 5, true, 4, {5, 5, 35, 35}},
      {"hole 10 x 30 closes up: the result runs counter-clockwise and is emptied", [] { return rect_cw(0, 0, 10, 30); }, 6, false, 0, {}},
      {"hole 10 x 10 by 6 turns inside out twice and stays as a clockwise 2 x 2 square", [] { return rect_cw(0, 0, 10, 10); }, 6,
       false, 4, {4, 4, 6, 6}},
      {"two collinear lines along one side: the first goes on unchanged",
       [] { return polygon_contour({{0, 0}, {0, 50}, {0, 100}, {100, 100}, {100, 0}}, kContourOuter); }, 2, true, -1,
       {-2, -2, 102, 102}},
      {"rounded rectangle: convex arcs grow by d",
       [] {
         return contour_of({0, 10}, {{1, {0, 50}, {}}, {2, {10, 60}, {10, 50}}, {1, {90, 60}, {}}, {2, {100, 50}, {90, 50}},
                                     {1, {100, 10}, {}}, {2, {90, 0}, {90, 10}}, {1, {10, 0}, {}}, {2, {0, 10}, {10, 10}}},
                           kContourOuter);
       },
       3, true, 8, {-3, -3, 103, 63}},
      {"slot hole: half circles and lines shrink",
       [] { return contour_of({30, 14}, {{2, {30, 26}, {30, 20}}, {1, {70, 26}, {}}, {2, {70, 14}, {70, 20}}, {1, {30, 14}, {}}}); }, 2,
       true, 4, {26, 16, 74, 24}},
      {"concave notch of radius 8 in an outer contour shrinks to radius 5",
       [] {
         return contour_of({0, 0}, {{1, {0, 60}, {}}, {1, {42, 60}, {}}, {3, {58, 60}, {50, 60}}, {1, {100, 60}, {}}, {1, {100, 0}, {}},
                                    {1, {0, 0}, {}}},
                           kContourOuter);
       },
       3, true, -1, {-3, -3, 103, 63}},
      {"disc with 40 narrow notches: the notches close", [] { return notched_disc(40); }, 2, true, -1, {}},
  };
  for (const OffsetCase& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<nest::ContourNode> src(c.source());
    nest::ContourNode result;
    ASSERT_EQ(nest::offset_contour(result, *src, (src->flags & kContourOuter) ? nest::kOffsetLeft : nest::kOffsetRight, c.d), 1);
    if (c.entities >= 0) {
      EXPECT_EQ(result.entities.count, c.entities);
    }
    if (c.entities == 0) continue;
    if (c.box[2] > c.box[0]) {
      for (int i = 0; i < 4; ++i) EXPECT_NEAR(box_of(result.entities, i), c.box[i], 1e-9) << i;
    }
    EXPECT_EQ(nest::contour_direction(result), nest::kDirectionClockwise);
    if (c.oracle) {
      // The inside-out hole above is the one result nearer than d; the envelope drops such holes.
      EXPECT_GE(sampled_distance(result.entities, src->entities), c.d - 1e-6);
      const double ours = std::fabs(ring_area(flatten(result.entities)));
      const double theirs = oracle_area(*src, c.d);
      EXPECT_NEAR(ours / theirs, 1.0, 0.005) << ours << " against " << theirs;
    }
  }
}

TEST_F(ContourOffsetTest, CirclesChangeTheirRadiusOrClose) {
  struct Case {
    const char* caption;
    std::uint32_t flags;
    double d;
    double radius;  // 0: closed up
  };
  const Case cases[] = {{"hole of radius 5 by 2.49 keeps radius 2.51", 0, 2.49, 2.51},
                        {"hole of radius 5 by 2.5 closes", 0, 2.5, 0},
                        {"outer circle of radius 5 by 2.5 becomes 7.5", kContourOuter, 2.5, 7.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    std::unique_ptr<nest::ContourNode> src(circle_contour(3, 4, 5, c.flags));
    nest::ContourNode result;
    EXPECT_EQ(nest::offset_contour(result, *src, 1, c.d), 1);
    if (c.radius == 0) {
      EXPECT_EQ(result.entities.count, 0);
    } else {
      ASSERT_EQ(result.entities.count, 1);
      const auto* circle = result.entities.head->as<core::CircleData>();
      ASSERT_NE(circle, nullptr);
      EXPECT_DOUBLE_EQ(circle->r, c.radius);
      EXPECT_DOUBLE_EQ(circle->cx, 3);
    }
  }
}

TEST_F(ContourOffsetTest, ShrinkingArcOfTheDistanceIsLeftOutAndItsNeighboursJoin) {
  // A notch of radius 2 offset by 2 would become a point: the lines either side meet instead.
  std::unique_ptr<nest::ContourNode> src(contour_of(
      {0, 0}, {{1, {0, 60}, {}}, {1, {48, 60}, {}}, {3, {52, 60}, {50, 60}}, {1, {100, 60}, {}}, {1, {100, 0}, {}}, {1, {0, 0}, {}}},
      kContourOuter));
  nest::ContourNode result;
  ASSERT_EQ(nest::offset_contour(result, *src, nest::kOffsetLeft, 2), 1);
  for (const nest::EntityNode* e = result.entities.head; e; e = e->next) EXPECT_EQ(nest::entity_kind(e->type), nest::kEntityLine);
  EXPECT_NEAR(box_of(result.entities, 3), 62, 1e-9);
  EXPECT_GE(sampled_distance(result.entities, src->entities), 2 - 1e-6);
}

TEST_F(ContourOffsetTest, NothingToOffsetGivesZero) {
  std::unique_ptr<nest::ContourNode> src(contour_of({0, 0}, {{1, {0, 0}, {}}}, kContourOuter));
  nest::ContourNode result;
  EXPECT_EQ(nest::offset_contour(result, *src, nest::kOffsetLeft, 2), 0);
  EXPECT_EQ(result.entities.count, 0);
}

TEST_F(ContourOffsetTest, SingleOffsettableEntityStaysAlone) {
  // One real line and a zero-length one: the closing join has nothing to join the line to.
  std::unique_ptr<nest::ContourNode> src(contour_of({0, 0}, {{1, {0, 50}, {}}, {1, {0, 50}, {}}}, kContourOuter));
  nest::ContourNode result;
  ASSERT_EQ(nest::offset_contour(result, *src, nest::kOffsetLeft, 2), 1);
  ASSERT_EQ(result.entities.count, 1);
  const auto* l = result.entities.head->as<core::LineData>();
  EXPECT_DOUBLE_EQ(l->x1, -2);
  EXPECT_DOUBLE_EQ(l->y1, 0);
  EXPECT_DOUBLE_EQ(l->y2, 50);
}

TEST_F(ContourOffsetTest, LongestEntityStartFollowsTheSetting) {
  // A 100 x 20 rectangle starting on its short left side.
  for (int setting : {0, 1}) {
    SCOPED_TRACE(setting);
    nest::settings().env.auto_select_long_entity = setting;
    std::unique_ptr<nest::ContourNode> src(rect_cw(0, 0, 100, 20, kContourOuter));
    nest::ContourNode result;
    ASSERT_EQ(nest::offset_contour(result, *src, nest::kOffsetLeft, 1), 1);
    const auto* head = result.entities.head->as<core::LineData>();
    if (setting == 1) {
      EXPECT_DOUBLE_EQ(head->y1, 21);  // the top side, 100 long
      EXPECT_DOUBLE_EQ(head->y2, 21);
      EXPECT_EQ(src->entities.head->as<core::LineData>()->y1, 20);  // the source was rotated
    } else {
      EXPECT_DOUBLE_EQ(head->x1, -1);  // the left side
      EXPECT_DOUBLE_EQ(head->x2, -1);
    }
    EXPECT_NEAR(std::fabs(ring_area(flatten(result.entities))), 102.0 * 22.0, 1e-6);
  }
}

TEST_F(ContourOffsetTest, PointNearSegment) {
  EXPECT_EQ(nest::point_near_segment(5, 0.009, 0, 0, 10, 0), 1);
  EXPECT_EQ(nest::point_near_segment(5, 0.011, 0, 0, 10, 0), 0);
  EXPECT_EQ(nest::point_near_segment(10.001, 0, 0, 0, 10, 0), 0);  // beyond the end
  EXPECT_EQ(nest::point_near_segment(10, 0, 0, 0, 10, 0), 1);
}

}  // namespace
