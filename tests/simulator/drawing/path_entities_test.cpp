// The path as geometry: nested copies placed where the drawing draws them, extents of angled tools
// equal to the drawn box, the empty and positioning-only programs, missing tools and huge counts.
#include "simulator/drawing/path_entities.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/primitives.h"
#include "simulator/simulation/path_drawing.h"
#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

using core::Point2D;

core::PathNode* add_hit(core::PathList& list, double x, double y, int tool, double c = 0, int code = 100) {
  core::PathNode* n = core::add_hit_node(&list, x, y, tool);
  n->hit()->code = static_cast<std::int16_t>(code);
  n->c_angle = c;
  return n;
}

core::PathNode* pattern(core::PathList& list, int code, double x, double y, double i, double j, double p, double k,
                        double q, int tool, double c = 0) {
  core::PathNode* n = core::add_pattern_node(&list, x, y, code, 0, i, j, p, k, q, 0, tool);
  n->c_angle = c;
  return n;
}

// A macro of two round hits and a G28 line of two more.
std::unique_ptr<core::PathList> macro_list() {
  auto m = std::make_unique<core::PathList>();
  add_hit(*m, 0, 0, 1);
  add_hit(*m, 30, 10, 1);
  pattern(*m, 28, 0, 50, 20, 0, 0, 2, 0, 1);
  return m;
}

// The hit positions the drawing's walk hands to draw_hit.
class PositionHost : public PatternHost {
 public:
  std::vector<Point2D> at;
  void draw_hit(double x, double y, const core::ToolRecord*, double, core::DrawContext&) override {
    at.push_back({x, y});
  }
};

// The centres of the circles of a list (round tools only).
std::vector<Point2D> circle_centres(const core::ElementList& list) {
  std::vector<Point2D> c;
  const core::ElementNode* n = list.head;
  for (int i = 0; i < list.count; ++i, n = n->next) {
    const auto* d = n->as<core::CircleData>();
    EXPECT_NE(d, nullptr);
    if (d) c.push_back({d->cx, d->cy});
  }
  return c;
}

void expect_same_places(const std::vector<Point2D>& actual, const std::vector<Point2D>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t k = 0; k < actual.size(); ++k) {
    EXPECT_NEAR(actual[k].x, expected[k].x, 1e-9) << "hit " << k;
    EXPECT_NEAR(actual[k].y, expected[k].y, 1e-9) << "hit " << k;
  }
}

class PathEntitiesTest : public SimulationTest {
 protected:
  plat::RecordingDC rec_{{1000, 1000, 264.6, 264.6, 96, 96, false, false}};
  core::DrawContext dc_{rec_};
};

// Every nested copy is converted where the drawing draws it: layouts of both codes and all four
// corners, macro recalls with and without a recording offset, the four mirror variants.
TEST_F(PathEntitiesTest, CopiesStandWhereTheDrawingDrawsThem) {
  struct Case {
    const char* caption;
    std::function<core::PathNode*(core::PathList&)> make;
    std::size_t hits;
  };
  const std::vector<Case> cases = {
      {"G75 lower left, P 2 K 1: six copies",
       [](core::PathList& l) { return core::add_multipart_node(&l, 75, 100, 100, 2, 1, 100, 80, 1, macro_list()); }, 24},
      {"G75 upper right", [](core::PathList& l) { return core::add_multipart_node(&l, 75, 100, 100, 2, 1, 100, 80, 4, macro_list()); },
       24},
      {"G76 lower right", [](core::PathList& l) { return core::add_multipart_node(&l, 76, 100, 100, 1, 2, 100, 80, 2, macro_list()); },
       24},
      {"G76 upper left", [](core::PathList& l) { return core::add_multipart_node(&l, 76, 100, 100, 1, 2, 100, 80, 3, macro_list()); },
       24},
      {"macro recall at (100, 0)",
       [](core::PathList& l) { return core::add_macro_call_node(&l, 0, 100, 0, 1, macro_list()); }, 4},
      {"macro recall recorded under an offset of (30, 5)",
       [](core::PathList& l) {
         core::PathNode* n = core::add_macro_call_node(&l, 0, 100, 40, 1, macro_list());
         n->macro_call()->defined_x = 30;
         n->macro_call()->defined_y = 5;
         return n;
       },
       4},
      {"mirror variant 1", [](core::PathList& l) { return core::add_mirror_node(&l, 73, 500, 300, 1, 1, 200, 100, macro_list()); },
       4},
      {"mirror variant 2", [](core::PathList& l) { return core::add_mirror_node(&l, 73, 500, 300, 2, 1, 200, 100, macro_list()); },
       4},
      {"mirror variant 3", [](core::PathList& l) { return core::add_mirror_node(&l, 73, 500, 300, 3, 1, 200, 100, macro_list()); },
       4},
      {"mirror variant 4", [](core::PathList& l) { return core::add_mirror_node(&l, 73, 500, 300, 4, 1, 200, 100, macro_list()); },
       4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    core::PathList list;
    const core::PathNode* node = c.make(list);
    PositionHost drawn;
    switch (node->kind) {
      case core::kNodeMultiPart: draw_multi_part(*node, dc_, drawn); break;
      case core::kNodeMacroCall: draw_macro_recall(*node, dc_, drawn); break;
      default: draw_mirrored_copies(*node, dc_, drawn); break;
    }
    ASSERT_EQ(drawn.at.size(), c.hits);
    core::ElementList elements;
    switch (node->kind) {
      case core::kNodeMultiPart: EXPECT_EQ(multi_part_to_elements(*node, elements), 1); break;
      case core::kNodeMacroCall: EXPECT_EQ(macro_recall_to_elements(*node, elements), 1); break;
      default: EXPECT_EQ(mirrored_copies_to_elements(*node, elements), 1); break;
    }
    expect_same_places(circle_centres(elements), drawn.at);
  }
}

TEST_F(PathEntitiesTest, MacroRecallGeometryMovesByTheCallOffsetLessTheRecordingOne) {
  core::PathList list;
  core::PathNode* n = core::add_macro_call_node(&list, 0, 100, 0, 1, macro_list());
  core::ElementList elements;
  macro_recall_to_elements(*n, elements);
  expect_same_places(circle_centres(elements), {{100, 0}, {130, 10}, {120, 50}, {140, 50}});
  n->macro_call()->defined_x = 40;
  core::ElementList moved;
  macro_recall_to_elements(*n, moved);
  expect_same_places(circle_centres(moved), {{60, 0}, {90, 10}, {80, 50}, {100, 50}});
}

TEST_F(PathEntitiesTest, CopiedListsDoNotDescendIntoNestedCopies) {
  auto m = macro_list();
  core::add_macro_call_node(m.get(), 0, 500, 500, 2, macro_list());
  core::PathList list;
  core::PathNode* z = core::add_multipart_node(&list, 75, 0, 0, 2, 1, 100, 80, 1, std::move(m));
  core::ElementList elements;
  multi_part_to_elements(*z, elements);
  EXPECT_EQ(elements.count, 24);  // six copies of four hits; the nested recall adds nothing
}

// The drawn box of a node on an offscreen image against its extents: the same hit angle rule.
TEST_F(PathEntitiesTest, ExtentsOfAngledToolsEqualTheDrawnBox) {
  core::ToolRecord* re = add_turret_tool("7", "RE", 60, 20, "B");
  re->angle = 30;
  core::env_settings().tool_body_display = 1;  // filled punches: no centre cross
  struct Case {
    const char* caption;
    bool index_off;
    int code;  // 100: a hit, else a pattern G code
    double c;
  };
  const Case cases[] = {
      {"hit, auto-index on: T 30 + C 60 stands upright", false, 100, 60},
      {"hit, auto-index off: T 30 alone", true, 100, 60},
      {"G28 line turns each hit by T + C", false, 28, 15},
      {"G66 turns by C alone", false, 66, 45},
      {"G66 with auto-index off by T", true, 66, 45},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    re->flags = c.index_off ? core::kToolAutoIndexOff : 0;
    core::PathList list;
    const core::PathNode* n = c.code == 100 ? add_hit(list, 400, 500, 7, c.c)
                                            : pattern(list, c.code, 300, 500, 200, 20, 60, 2, 20, 7, c.c);
    double x0, y0, x1, y1;
    ASSERT_EQ(path_node_extents(*n, x0, y0, x1, y1), 1);
    plat::ImageDC image(1000, 1000, 0xFFFFFF);
    core::DrawContext dc(image, dc_.view, dc_.pen);
    dc.pen.pen_colour = 0;
    draw_path_node(*n, kNodeDrawNormal, dc);
    int left = 1000, right = -1, top = 1000, bottom = -1;
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x)
        if (image.pixel(x, y) != 0xFFFFFF) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(right, 0);
    // One world unit a pixel, Y up from the device's bottom; a pixel either way for rounding.
    EXPECT_NEAR(left, core::world_to_device_x(x0, dc.view), 1);
    EXPECT_NEAR(right, core::world_to_device_x(x1, dc.view), 1);
    EXPECT_NEAR(bottom, core::world_to_device_y(y0, dc.view), 1);
    EXPECT_NEAR(top, core::world_to_device_y(y1, dc.view), 1);
  }
}

TEST_F(PathEntitiesTest, ProgramExtents) {
  double x0 = 7, y0 = 7, x1 = 7, y1 = 7;
  core::PathList empty;
  EXPECT_EQ(path_list_extents(&empty, x0, y0, x1, y1), -1);
  EXPECT_EQ(path_list_extents(nullptr, x0, y0, x1, y1), -1);
  core::PathList moves;
  core::PathNode* move = add_hit(moves, 10, 20, 1, 0, 70);
  add_hit(moves, 30, 40, 1, 0, 0);
  core::add_reposition_node(&moves, 500, 0, 100, 0);
  EXPECT_EQ(path_list_extents(&moves, x0, y0, x1, y1), -1);
  EXPECT_EQ(x0, 7);  // untouched
  // One node alone gives the point it moves to.
  ASSERT_EQ(path_node_extents(*move, x0, y0, x1, y1), 1);
  EXPECT_EQ(x0, 10);
  EXPECT_EQ(y1, 20);

  core::PathList program;
  add_hit(program, 100, 100, 1);                                          // RO 10
  add_hit(program, 300, 50, 2);                                           // SQ 20
  add_hit(program, -40, 0, 99);                                           // no such tool: its point
  pattern(program, 26, 200, 200, 50, 0, 0, 4, 0, 1);                  // four holes round (200, 200)
  core::add_macro_call_node(&program, 0, 1000, 0, 1, macro_list());        // up to (1040, 50) + 5
  ASSERT_EQ(path_list_extents(&program, x0, y0, x1, y1), 1);
  EXPECT_DOUBLE_EQ(x0, -40);
  EXPECT_DOUBLE_EQ(y0, -5);
  EXPECT_DOUBLE_EQ(x1, 1045);
  EXPECT_DOUBLE_EQ(y1, 255);
}

TEST_F(PathEntitiesTest, AstronomicalCountsEndAtTheHitLimit) {
  core::PathList list;
  // A row of 1e15 holes one apart: measured up to the limit of hits, not for ever.
  const core::PathNode* n = pattern(list, 36, 0, 0, 1, 0, 1e15, 0, 0, 1);
  double x0, y0, x1, y1;
  ASSERT_EQ(path_node_extents(*n, x0, y0, x1, y1), 1);
  EXPECT_NEAR(x0, -4, 1e-9);  // the first hole at 1, radius 5
  EXPECT_GT(x1, 1e6);
  EXPECT_LE(x1, static_cast<double>(PatternHost::kDefaultHitLimit) + 5);
}

TEST_F(PathEntitiesTest, SelectionBoxUsesTheNodeGeometry) {
  NodeExtents* previous = install_path_node_extents();
  core::PathList list;
  const core::PathNode* n = add_hit(list, 500, 500, 2);  // SQ 20: 490..510
  simulation_state().simulating = 1;
  highlight_path_node(*n, dc_);
  const auto& box = simulation_state().highlight_box;
  // 20 % of the side on each side.
  EXPECT_NEAR(box[0].x, 486, 1e-9);
  EXPECT_NEAR(box[2].y, 514, 1e-9);
  install_node_extents(previous);
}

}  // namespace
}  // namespace sim::testing
