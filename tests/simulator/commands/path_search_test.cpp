// Snapping and picking on the simulated program: every snap mode over hits, a positioning point, a
// pattern and a macro recall; the first node in list order wins; picking passes over selected nodes
// and finds hits inside copies; the search that skips far nodes finds what the full walk finds.
#include "simulator/commands/path_search.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "simulator/commands/snap_dispatcher.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/view/view_state.h"
#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

using core::Point2D;

core::PathNode* hit(core::PathList& list, double x, double y, int tool, int line, int code = 100,
                    double c = 0) {
  core::PathNode* n = core::add_hit_node(&list, x, y, tool);
  n->hit()->code = static_cast<std::int16_t>(code);
  n->nc_line = line;
  n->c_angle = c;
  return n;
}

// Two round hits and a G28 line of two more.
std::unique_ptr<core::PathList> macro() {
  auto m = std::make_unique<core::PathList>();
  hit(*m, 0, 0, 1, 20);
  hit(*m, 30, 10, 1, 21);
  core::add_pattern_node(m.get(), 0, 50, 28, 0, 20, 0, 0, 2, 0, 0, 1);
  return m;
}

// The program every case searches (T1 RO 10, T2 SQ 20, T7 RE 60 x 20):
//   line 1  RO hit at (100, 100): circle of radius 5
//   line 2  SQ hit at (200, 100): square 190..210 x 90..110
//   line 3  positioning point (code 70) at (300, 100)
//   line 4  G28 from (400, 100), 20 apart, two hits: RO at (420, 100) and (440, 100)
//   line 5  macro recall moved by (600, 0): RO at (600, 0), (630, 10), (620, 50), (640, 50)
//   line 6  RO hit at (800, 100); line 7 RO hit at (806, 100), overlapping it
//   line 8  RE 60 x 20 hit at (500, 300) turned by C 90: 20 wide, 60 high
//   line 9  G75 layout of the macro at the origin, 2 x 1 copies 100 and 80 apart
class PathSearchTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    add_turret_tool("7", "RE", 60, 20, "B");
    core::PathList& list = *core::path_store().main;
    hit(list, 100, 100, 1, 1);
    hit(list, 200, 100, 2, 2);
    hit(list, 300, 100, 1, 3, 70);
    core::add_pattern_node(&list, 400, 100, 28, 0, 20, 0, 0, 2, 0, 0, 1)->nc_line = 4;
    core::add_macro_call_node(&list, 0, 600, 0, 1, macro())->nc_line = 5;
    hit(list, 800, 100, 1, 6);
    hit(list, 806, 100, 1, 7);
    hit(list, 500, 300, 7, 8, 100, 90);
    core::add_multipart_node(&list, 75, 0, 700, 2, 1, 100, 80, 1, macro())->nc_line = 9;
    view().pick_small = 6;
    view().pick_large = 8;
  }
  core::ViewTransform& view() { return paint_view_state().screen.view; }
  static core::PathNode* node_of_line(int line) {
    for (core::PathNode* n = core::path_store().main->head; n; n = n->next)
      if (n->nc_line == line) return n;
    return nullptr;
  }
};

TEST_F(PathSearchTest, EverySnapModeOnTheProgram) {
  struct Case {
    const char* caption;
    int mode;
    double x, y;
    std::optional<Point2D> expected;  // nullopt: "未找到"
    int command_mode = kCommandModeSnapNext;
  };
  const double c80 = std::cos(80 * M_PI / 180), s80 = std::sin(80 * M_PI / 180);
  const std::vector<Case> cases = {
      {"0: the cursor itself", 0, 555, 555, Point2D{555, 555}},
      {"path picking takes the cursor unsnapped", 4, 106, 100, Point2D{106, 100}, kCommandModePick},
      {"1: centre of a round hit from its rim", 1, 106, 100, Point2D{100, 100}},
      {"1: a small hit's centre lies within the tolerance of its rim", 1, 100, 100, Point2D{100, 100}},
      {"1: a square hit has no centre", 1, 211, 100, std::nullopt},
      {"2: corner of the square", 2, 211, 111, Point2D{210, 110}},
      {"2: corner of the turned rectangle", 2, 511, 331, Point2D{510, 330}},
      {"3: mid point of the square's bottom", 3, 197, 88, Point2D{200, 90}},
      {"4: foot on the square's right side", 4, 213, 95, Point2D{210, 95}},
      {"4: nothing near", 4, 150, 150, std::nullopt},
      {"5: the positioning point within the large tolerance", 5, 307.5, 100, Point2D{300, 100}},
      {"5: the positioning point beyond it", 5, 308.5, 100, std::nullopt},
      {"5: a round hit gives its centre", 5, 95, 100, Point2D{100, 100}},
      {"4: positioning points count in mode 5 only", 4, 303, 100, std::nullopt},
      {"6: quadrant point of a round hit", 6, 100 + 5.5 * c80, 100 + 5.5 * s80, Point2D{100, 105}},
      {"6: squares have no quadrant", 6, 211, 100, std::nullopt},
      {"7: a line marks the figure at the cursor", 7, 205, 91, Point2D{205, 91}},
      {"7: a round hit is no figure", 7, 106, 100, std::nullopt},
      {"8: a pattern's hit gives the pattern's start", 8, 446, 100, Point2D{400, 100}},
      {"8: a single hit is no pattern", 8, 106, 100, std::nullopt},
      {"8: a pattern inside a macro recall is not a pattern node", 8, 626, 50, std::nullopt},
      {"2: a hit of the macro recall, where it is drawn", 2, 634, 12, Point2D{635, 10}},
      {"2: a hit of the layout's second copy", 2, 134, 712, Point2D{135, 710}},
      {"4: the earlier of two overlapping hits wins, though the later is nearer", 4, 801.5, 100,
       Point2D{805, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ViewCommandState& s = view_command_state();
    s.snap_mode = c.mode;
    s.command_mode = c.command_mode;
    Point2D out{-1, -1};
    const int found = find_snap_point(c.x, c.y, out, view());
    if (!c.expected) {
      EXPECT_EQ(found, 0);
      EXPECT_EQ(out, (Point2D{c.x, c.y}));
      continue;
    }
    ASSERT_EQ(found, 1);
    EXPECT_NEAR(out.x, c.expected->x, 1e-9);
    EXPECT_NEAR(out.y, c.expected->y, 1e-9);
    EXPECT_EQ(s.search.result.cursor, (Point2D{c.x, c.y}));
  }
}

TEST_F(PathSearchTest, PickingFindsTheFirstUnselectedNodeWithinTheSmallTolerance) {
  core::ElementList layout;
  multi_part_to_elements(*node_of_line(9), layout);
  ASSERT_GT(layout.count, 4);
  const auto* copy_circle = layout.head->next->next->next->next->as<core::CircleData>();
  ASSERT_NE(copy_circle, nullptr);

  struct Case {
    const char* caption;
    double x, y;
    int line;  // 0: nothing picked
  };
  const std::vector<Case> cases = {
      {"a round hit's rim", 104, 100, 1},
      {"inside the square, far from its sides", 200, 100, 0},
      {"the square's side", 205, 95, 2},
      {"a positioning point within the small tolerance", 306, 100, 3},
      {"a positioning point the snap reaches but the pick does not", 307.5, 100, 0},
      {"a pattern's hit", 445, 100, 4},
      {"a hit of the macro recall", 625, 50, 5},
      {"a hit of a layout copy", copy_circle->cx + copy_circle->r, copy_circle->cy, 9},
      {"two hits under the cursor: the earlier", 803, 100, 6},
      {"the end of the turned rectangle", 500, 331, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    for (core::PathNode* n = core::path_store().main->head; n; n = n->next) n->flags = 0;
    view_command_state().last_picked = nullptr;
    EXPECT_EQ(pick_path_node_at(c.x, c.y, view()), c.line != 0 ? 1 : 0);
    const core::PathNode* picked = last_picked_node();
    EXPECT_EQ(picked ? picked->nc_line : 0, c.line);
    if (picked) {
      EXPECT_EQ(picked->flags, core::kNodePicked);
    }
  }

  // A selected node is passed over: the same click then picks the node under it.
  for (core::PathNode* n = core::path_store().main->head; n; n = n->next) n->flags = 0;
  node_of_line(6)->flags = core::kNodeSelected;
  ASSERT_EQ(pick_path_node_at(803, 100, view()), 1);
  EXPECT_EQ(last_picked_node()->nc_line, 7);
}

// The plain walk without the reach test: every node's geometry built and searched in turn.
int full_walk_snap(double x, double y, int mode, double tol, Point2D& out) {
  core::SnapSearch s;
  s.mode = mode;
  core::reset_snap_result(x, y, s);
  for (const core::PathNode* n = core::path_store().main->head; n; n = n->next) {
    if (const core::HitData* h = n->hit(); h && (h->code == 70 || h->code == 72 || h->code == 92)) {
      if (mode == 5 && std::hypot(x - h->x, y - h->y) <= tol) {
        out = {h->x, h->y};
        return 1;
      }
      continue;
    }
    core::ElementList e;
    node_snap_elements(*n, e);
    if (mode == 8 && n->kind != core::kNodePattern) continue;
    if (core::snap_element_points(x, y, e, tol, s, out)) {
      if (mode == 8) out = {n->pattern()->start_x, n->pattern()->start_y};
      return 1;
    }
  }
  out = {x, y};
  return 0;
}

TEST_F(PathSearchTest, SkippingFarNodesFindsWhatTheFullWalkFinds) {
  // A tool whose outline reaches far from its hit in one direction only: a turned rectangle.
  int compared = 0, found = 0;
  for (int mode = 1; mode <= 8; ++mode) {
    for (double x = 80; x <= 860; x += 3.7) {
      for (const double y : {0.0, 10.0, 48.0, 92.0, 100.0, 104.5, 111.0, 270.0, 331.0, 705.0, 712.0}) {
        ViewCommandState& s = view_command_state();
        s.snap_mode = mode;
        s.command_mode = kCommandModeSnapNext;
        Point2D fast, full;
        const int a = find_snap_point(x, y, fast, view());
        const int b = full_walk_snap(x, y, mode, view().pick_large, full);
        ASSERT_EQ(a, b) << "mode " << mode << " at " << x << "," << y;
        ASSERT_EQ(fast, full) << "mode " << mode << " at " << x << "," << y;
        ++compared;
        found += a;
      }
    }
  }
  EXPECT_GT(found, 200) << "the grid meets the geometry often enough to mean something";
  EXPECT_GT(compared, found);
}

}  // namespace
}  // namespace sim::testing
