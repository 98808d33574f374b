// Hits as geometry: each shape's entities, their box against the punch's computed corners and
// their closure; the pattern walks against the expansion cases they share with the drawing, with
// the twin's own counts; special shapes; and the extents sink measuring what the list would hold.
#include "simulator/drawing/hit_entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/extents.h"
#include "core/tooling/special_shapes.h"
#include "platform/global_state.h"
#include "tests/simulator/drawing/pattern_cases.h"

namespace {

using namespace test_patterns;

std::unique_ptr<core::ToolRecord> tool_of(int code, double length, double width = 0, double radius = 0,
                                          const char* type_text = "") {
  auto t = make_tool(code, length, width);
  t->radius = radius;
  t->type_text = type_text;
  return t;
}

// "L" line, "W" clockwise arc, "A" counter-clockwise arc, "C" circle, "P" point, one per element.
std::string types_of(const core::ElementList& list) {
  std::string s;
  const core::ElementNode* n = list.head;
  for (int i = 0; i < list.count; ++i, n = n->next) {
    switch (n->type) {
      case core::kElemLine: s += 'L'; break;
      case core::kElemArcCw: s += 'W'; break;
      case core::kElemArcCcw: s += 'A'; break;
      case core::kElemCircle: s += 'C'; break;
      case core::kElemPoint: s += 'P'; break;
      default: s += '?'; break;
    }
  }
  return s;
}

// Start and end of a line or arc.
bool ends_of(const core::ElementNode& n, Point2D& s, Point2D& e) {
  if (const auto* l = n.as<core::LineData>()) {
    s = {l->x1, l->y1};
    e = {l->x2, l->y2};
    return true;
  }
  if (const auto* a = n.as<core::ArcData>()) {
    s = {a->sx, a->sy};
    e = {a->ex, a->ey};
    return true;
  }
  return false;
}

// Every edge starts where the one before ended, and the last closes on the first.
void expect_closed(const core::ElementList& list) {
  std::vector<std::pair<Point2D, Point2D>> edges;
  const core::ElementNode* n = list.head;
  for (int i = 0; i < list.count; ++i, n = n->next) {
    Point2D s, e;
    if (ends_of(*n, s, e)) edges.push_back({s, e});
  }
  for (std::size_t i = 0; i < edges.size(); ++i) {
    const Point2D& end = edges[i].second;
    const Point2D& next = edges[(i + 1) % edges.size()].first;
    EXPECT_NEAR(end.x, next.x, 1e-9) << "edge " << i;
    EXPECT_NEAR(end.y, next.y, 1e-9) << "edge " << i;
  }
}

class HitEntitiesTest : public ::testing::Test {
 protected:
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }
};

TEST_F(HitEntitiesTest, EachShapeGivesItsOutline) {
  struct Case {
    const char* caption;
    int code;
    double length, width, radius;
    double x, y, angle;
    const char* types;
    double xmin, ymin, xmax, ymax;  // the punch's box at the hit
    bool closed;
  };
  const double r2 = 5 * std::sqrt(2.0);
  const Case cases[] = {
      {"RO 8: a circle of radius 4, never turned", core::kShapeRO, 8, 0, 0, 100, 50, 30, "C", 96, 46, 104, 54, false},
      {"SQ 10", core::kShapeSQ, 10, 0, 0, 0, 0, 0, "LLLL", -5, -5, 5, 5, true},
      {"SQ 10 at 45 degrees", core::kShapeSQ, 10, 0, 0, 0, 0, 45, "LLLL", -r2, -r2, r2, r2, true},
      {"RE 20 x 10 at 90 degrees stands 10 wide and 20 high", core::kShapeRE, 20, 10, 0, 0, 0, 90, "LLLL", -5, -10, 5,
       10, true},
      {"SD 10 flat at 3: the flat, then the clockwise arc under it", core::kShapeSD, 10, 8, 0, 0, 0, 0, "LW", -5, -5, 5,
       3, true},
      {"DD 10 flats at +-3", core::kShapeDD, 10, 6, 0, 0, 0, 0, "ALAL", -5, -3, 5, 3, true},
      {"RR 20 x 10 corner 2", core::kShapeRR, 20, 10, 2, 10, 20, 0, "ALALALAL", 0, 15, 20, 25, true},
      {"OB 20 x 10", core::kShapeOB, 20, 10, 0, 0, 0, 0, "LALA", -10, -5, 10, 5, true},
      {"TR 10 x 8: apex on +X", core::kShapeTR, 10, 8, 0, 0, 0, 0, "LLL", -5, -4, 5, 4, true},
      {"CR 10 corners cut by 2", core::kShapeCR, 10, 0, 2, 0, 0, 0, "WLWLWLWL", -5, -5, 5, 5, true},
      {"CP: the hit's point", core::kShapeCP, 10, 0, 0, 7, 8, 0, "P", 7, 8, 7, 8, false},
      {"SD whose flat misses the circle: the round punch, as drawn", core::kShapeSD, 10, 12, 0, 0, 0, 0, "C", -5, -5,
       5, 5, false},
      {"DD as wide as long: the round punch", core::kShapeDD, 10, 10, 0, 0, 0, 0, "C", -5, -5, 5, 5, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    auto tool = tool_of(c.code, c.length, c.width, c.radius);
    core::ElementList list;
    sim::hit_to_elements(c.x, c.y, tool.get(), c.angle, list);
    EXPECT_EQ(types_of(list), c.types);
    double x0, y0, x1, y1;
    ASSERT_EQ(core::element_list_extents(list, x0, y0, x1, y1), 0);
    EXPECT_NEAR(x0, c.xmin, 1e-9);
    EXPECT_NEAR(y0, c.ymin, 1e-9);
    EXPECT_NEAR(x1, c.xmax, 1e-9);
    EXPECT_NEAR(y1, c.ymax, 1e-9);
    if (c.closed) expect_closed(list);
    // The extents sink measures what the list holds.
    sim::ExtentsSink sink;
    sim::hit_to_sink(c.x, c.y, tool.get(), c.angle, sink);
    ASSERT_FALSE(sink.empty());
    EXPECT_NEAR(sink.box().xmin, x0, 1e-12);
    EXPECT_NEAR(sink.box().ymin, y0, 1e-12);
    EXPECT_NEAR(sink.box().xmax, x1, 1e-12);
    EXPECT_NEAR(sink.box().ymax, y1, 1e-12);
  }
}

// The extents sink keeps each punch's box per tool and angle: many tools at many angles, sharing
// its slots, still give the box of the elements themselves, hit by hit.
TEST_F(HitEntitiesTest, ExtentsSinkAgreesWithTheElementsOverManyToolsAndAngles) {
  std::vector<std::unique_ptr<core::ToolRecord>> tools;
  const int codes[] = {core::kShapeRO, core::kShapeSQ, core::kShapeRE, core::kShapeOB, core::kShapeRR,
                       core::kShapeDD, core::kShapeTR, core::kShapeCR, core::kShapeSD, core::kShapeCP};
  for (int t = 0; t < 40; ++t) tools.push_back(tool_of(codes[t % 10], 10 + t, 4 + t / 3.0, 1.5));
  // Each hit further out than all before it, up and to the right in one sink, down and to the
  // left in the other: the running box's far sides are that hit's own box.
  sim::ExtentsSink up, down;
  for (int n = 1; n <= 3000; ++n) {
    const core::ToolRecord* tool = tools[static_cast<std::size_t>((n * 7) % 40)].get();
    const double angle = (n * 13) % 360 - 180 + 0.25 * (n % 3);
    for (const double sign : {1.0, -1.0}) {
      const double x = sign * n * 100 + 0.5, y = sign * n * 100 - 0.25;
      core::ElementList one;
      sim::hit_to_elements(x, y, tool, angle, one);
      double x0, y0, x1, y1;
      ASSERT_EQ(core::element_list_extents(one, x0, y0, x1, y1), 0);
      sim::ExtentsSink& sink = sign > 0 ? up : down;
      sink.hit(x, y, tool, angle);
      if (sign > 0) {
        ASSERT_NEAR(sink.box().xmax, x1, 1e-9) << n;
        ASSERT_NEAR(sink.box().ymax, y1, 1e-9) << n;
      } else {
        ASSERT_NEAR(sink.box().xmin, x0, 1e-9) << n;
        ASSERT_NEAR(sink.box().ymin, y0, 1e-9) << n;
      }
    }
  }
}

TEST_F(HitEntitiesTest, NoToolIsAPointAndUnknownShapesGiveNothing) {
  core::ElementList list;
  sim::hit_to_elements(3, 4, nullptr, 0, list);
  ASSERT_EQ(types_of(list), "P");
  EXPECT_EQ(list.head->as<core::PointData>()->x, 3);
  for (int code : {0, 12, 200}) {
    core::ElementList none;
    auto tool = tool_of(code, 10);
    sim::hit_to_elements(0, 0, tool.get(), 0, none);
    EXPECT_EQ(none.count, 0) << code;
  }
  core::ElementList missing;
  auto sp = tool_of(core::kShapeSP, 10, 10, 0, "NOSUCH");
  sim::hit_to_elements(0, 0, sp.get(), 0, missing);
  EXPECT_EQ(missing.count, 0);
}

TEST_F(HitEntitiesTest, SpecialShapeElementsAreMovedCopies) {
  auto shape = core::new_shape_head();
  core::set_special_shape_name(*shape, "STAR");
  core::add_line_element(shape->outline, 0, 0, 10, 0);
  core::add_circle_element(shape->outline, 5, 0, 2);
  core::add_arc_element(shape->outline, 10, 0, 0, 10, 0, 0, core::kElemArcCcw);
  core::append_shape_head(core::special_shapes(), std::move(shape));
  auto tool = tool_of(core::kShapeSP, 10, 10, 0, "STAR");
  core::ElementList list;
  sim::hit_to_elements(100, 100, tool.get(), 90, list);
  ASSERT_EQ(types_of(list), "LCA");
  const auto* line = list.head->as<core::LineData>();
  EXPECT_NEAR(line->x2, 100, 1e-9);
  EXPECT_NEAR(line->y2, 110, 1e-9);
  const auto* circle = list.head->next->as<core::CircleData>();
  EXPECT_NEAR(circle->cx, 100, 1e-9);
  EXPECT_NEAR(circle->cy, 105, 1e-9);
  EXPECT_EQ(circle->r, 2);
  const auto* arc = list.head->next->next->as<core::ArcData>();
  EXPECT_NEAR(arc->ex, 90, 1e-9);
  EXPECT_NEAR(arc->ey, 100, 1e-9);
  // The library's own elements stay where they were.
  EXPECT_EQ(core::find_special_shape("STAR")->outline.head->as<core::LineData>()->x2, 10);
}

// The positions of the pattern expansion cases: one entity per hit, at the drawn positions (or the
// twin's own where its count differs).
TEST_F(HitEntitiesTest, PatternsVisitTheDrawnPositions) {
  auto round = make_tool(core::kShapeRO, 10);
  auto square = make_tool(core::kShapeSQ, 10);
  for (const PatternCase& c : pattern_cases()) {
    SCOPED_TRACE(c.caption);
    const Hits& expected = c.twin ? *c.twin : c.drawn;
    core::ElementList list;
    sim::pattern_to_elements(c.w, c.square_tool ? square.get() : round.get(), 0, list);
    const int per_hit = c.square_tool ? 4 : 1;
    ASSERT_EQ(list.count, static_cast<int>(expected.size()) * per_hit);
    const core::ElementNode* n = list.head;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      Point2D centre;
      if (c.square_tool) {
        // Opposite corners of the square: the starts of its first and third sides.
        const auto* a = n->as<core::LineData>();
        const auto* b = n->next->next->as<core::LineData>();
        centre = {(a->x1 + b->x1) / 2, (a->y1 + b->y1) / 2};
      } else {
        const auto* circle = n->as<core::CircleData>();
        ASSERT_NE(circle, nullptr);
        EXPECT_EQ(circle->r, 5);
        centre = {circle->cx, circle->cy};
      }
      EXPECT_NEAR(centre.x, expected[k].x, 1e-6) << "hit " << k;
      EXPECT_NEAR(centre.y, expected[k].y, 1e-6) << "hit " << k;
      for (int i = 0; i < per_hit; ++i) n = n->next;
    }
  }
}

// Counts every hit the drawing's walk would draw.
class CountingHost : public sim::PatternHost {
 public:
  int drawn = 0;
  void draw_hit(double, double, const core::ToolRecord*, double, core::DrawContext&) override { ++drawn; }
};

TEST_F(HitEntitiesTest, ArcEndsApartButCloseAreAShortArcHere) {
  // Ends 0.005 apart on radius 50: the drawing nibbles the full circle, the twin the short arc.
  const double a = 0.005 / 50;
  const Point2D s{50, 0}, e{50 * std::cos(a), 50 * std::sin(a)};
  core::ElementList list;
  sim::nibble_arc_to_elements(core::kElemArcCcw, s.x, s.y, e.x, e.y, 0, 0, 10, nullptr, 0, list);
  EXPECT_EQ(types_of(list), "PP");  // the start and the end
  plat::RecordingDC rec;
  core::DrawContext dc(rec);
  CountingHost drawing;
  sim::nibble_arc(0, core::kElemArcCcw, s.x, s.y, e.x, e.y, 0, 0, 10, nullptr, 0, dc, drawing);
  EXPECT_EQ(drawing.drawn, 33);  // 32 steps round the circle and the end
  // Equal ends are a full circle in both.
  core::ElementList full;
  sim::nibble_arc_to_elements(core::kElemArcCcw, 50, 0, 50, 0, 0, 0, 10, nullptr, 0, full);
  EXPECT_EQ(full.count, 33);
}

TEST_F(HitEntitiesTest, NibbledLineTurnsNothingAndKeepsItsEnd) {
  // Pitch 3 over 10: five hits, each an RE turned by the given angle.
  auto re = make_tool(core::kShapeRE, 4, 2);
  core::ElementList list;
  sim::nibble_line_to_elements(0, 0, 10, 0, 3, re.get(), 90, list);
  ASSERT_EQ(list.count, 20);
  double x0, y0, x1, y1;
  ASSERT_EQ(core::element_list_extents(list, x0, y0, x1, y1), 0);
  EXPECT_NEAR(x0, -1, 1e-9);
  EXPECT_NEAR(x1, 11, 1e-9);
  EXPECT_NEAR(y0, -2, 1e-9);
  EXPECT_NEAR(y1, 2, 1e-9);
}

}  // namespace
