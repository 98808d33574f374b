// Path traversal: the eight multi-part layouts, mirrored copies with their angles, static redraws,
// clamp repositioning and hold-down plates, the selection box, and the angles handed to patterns.
#include "simulator/simulation/path_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "simulator/simulation/travel_checks.h"
#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

// Records every hit handed to the drawing (rounded to 0.001) and runs the real travel check.
class PathRecordingHost : public PatternHost {
 public:
  std::vector<std::string> hits;
  bool checks = false;
  int check_travel_limits(double x, double y) override { return checks ? sim::check_travel_limits(x, y) : 1; }
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext&) override {
    char text[96];
    std::snprintf(text, sizeof text, "%s%g,%g@%g", tool ? "" : "?", std::round(x * 1000) / 1000 + 0.0,
                  std::round(y * 1000) / 1000 + 0.0, std::round(angle * 1000) / 1000 + 0.0);
    hits.emplace_back(text);
  }
};

core::PathNode* append_hit(core::PathList& list, double x, double y, int tool, double c = 0, int code = 100) {
  core::PathNode* n = core::new_path_node();
  n->kind = core::kNodeHit;
  n->tool = tool;
  n->c_angle = c;
  n->data = core::HitData{static_cast<std::int16_t>(code), x, y};
  core::append_path_node(&list, n);
  return n;
}

core::PathNode* append_pattern(core::PathList& list, int code, double x, double y, double i, double j, double p,
                               double k, double q, int tool, double c = 0) {
  core::PathNode* n = core::new_path_node();
  n->kind = core::kNodePattern;
  n->tool = tool;
  n->c_angle = c;
  core::PatternData d;
  d.code = static_cast<std::int16_t>(code);
  d.start_x = x;
  d.start_y = y;
  d.i = i;
  d.j = j;
  d.p = p;
  d.k = k;
  d.q = q;
  n->data = d;
  core::append_path_node(&list, n);
  return n;
}

std::unique_ptr<core::PathList> macro_with_hit(double x, double y, double c = 0) {
  auto list = std::make_unique<core::PathList>();
  append_hit(*list, x, y, 1, c);
  return list;
}

// Gives every node the same box, installed as the selection box's measure while it lives.
class FixedExtents : public NodeExtents {
 public:
  FixedExtents(double x0, double y0, double x1, double y1)
      : x0_(x0), y0_(y0), x1_(x1), y1_(y1), previous_(install_node_extents(this)) {}
  ~FixedExtents() override { install_node_extents(previous_); }
  FixedExtents(const FixedExtents&) = delete;
  FixedExtents& operator=(const FixedExtents&) = delete;
  int extents(const core::PathNode&, double& x0, double& y0, double& x1, double& y1,
              const core::DrawContext&) override {
    x0 = x0_, y0 = y0_, x1 = x1_, y1 = y1_;
    return 1;
  }

 private:
  double x0_, y0_, x1_, y1_;
  NodeExtents* previous_;
};

class PathDrawingTest : public SimulationTest {
 protected:
  plat::RecordingDC rec_{{1000, 1000, 264.6, 264.6, 96, 96, false, false}};
  core::DrawContext dc_{rec_};
  void SetUp() override {
    SimulationTest::SetUp();
    rec_.set_clip({0, 0, 1000, 1000});
    SimulationState& s = simulation_state();
    s.x_min = 0;
    s.x_max = 2000;
    s.y_min = 0;
    s.y_max = 1000;
  }
  int count_calls(const std::string& prefix) const {
    int n = 0;
    for (const auto& c : rec_.calls) n += c.rfind(prefix, 0) == 0;
    return n;
  }
};

// Origin (100, 100), P 2 intervals of 10 along X, K 1 of 20 along Y: a 3 x 2 grid of copies.
TEST_F(PathDrawingTest, MultiPartLayoutsWalkTheSerpentine) {
  struct Row {
    int code, variant;
    std::vector<std::string> hits;
  } rows[] = {
      {75, 1, {"100,100@0", "110,100@0", "120,100@0", "120,120@0", "110,120@0", "100,120@0"}},
      {75, 2, {"120,100@0", "110,100@0", "100,100@0", "100,120@0", "110,120@0", "120,120@0"}},
      {75, 3, {"100,120@0", "110,120@0", "120,120@0", "120,100@0", "110,100@0", "100,100@0"}},
      {75, 4, {"120,120@0", "110,120@0", "100,120@0", "100,100@0", "110,100@0", "120,100@0"}},
      {76, 1, {"100,100@0", "100,120@0", "110,120@0", "110,100@0", "120,100@0", "120,120@0"}},
      {76, 2, {"120,100@0", "120,120@0", "110,120@0", "110,100@0", "100,100@0", "100,120@0"}},
      {76, 3, {"100,120@0", "100,100@0", "110,100@0", "110,120@0", "120,120@0", "120,100@0"}},
      {76, 4, {"120,120@0", "120,100@0", "110,100@0", "110,120@0", "100,120@0", "100,100@0"}},
      {75, 5, {}},
      {76, 0, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE("G" + std::to_string(r.code) + " variant " + std::to_string(r.variant));
    core::PathList list;
    core::add_multipart_node(&list, r.code, 100, 100, 2, 1, 10, 20, r.variant, macro_with_hit(0, 0));
    PathRecordingHost host;
    EXPECT_EQ(draw_multi_part(*list.head, dc_, host), 1);
    EXPECT_EQ(host.hits, r.hits);
  }
}

// The last failing copy's code is the layout's result; nested copies keep their own points.
TEST_F(PathDrawingTest, LayoutResultAndNestedCopies) {
  auto macro = std::make_unique<core::PathList>();
  append_hit(*macro, 0, 0, 1);
  core::add_macro_call_node(macro.get(), 0, 0, 0, 7, macro_with_hit(5, 5));
  core::PathList list;
  core::add_multipart_node(&list, 75, 1990, 100, 2, 0, 10, 0, 1, std::move(macro));
  PathRecordingHost host;
  host.checks = true;
  EXPECT_EQ(draw_multi_part(*list.head, dc_, host), kCheckXAbove);
  EXPECT_EQ(host.hits, (std::vector<std::string>{"1990,100@0", "5,5@0", "2000,100@0", "5,5@0", "2010,100@0", "5,5@0"}));
}

// A recall's copy lands at the call's offset: moved by it minus the offset the macro was recorded at.
TEST_F(PathDrawingTest, MacroRecallDrawsAndChecksTheCopyAtTheCallOffset) {
  struct Row {
    const char* caption;
    double offset_x, defined_x;
    std::vector<std::string> hits;
    int result;
  } rows[] = {
      {"recorded at offset 0", 500, 0, {"510,5@0"}, 1},
      {"recorded at offset 300", 500, 300, {"210,5@0"}, 1},
      {"recalled at its own offset", 300, 300, {"10,5@0"}, 1},
      {"moved beyond the X travel", 2500, 0, {"2510,5@0"}, kCheckXAbove},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    core::PathList list;
    core::PathNode* n = core::add_macro_call_node(&list, 0, r.offset_x, 0, 1, macro_with_hit(10, 5));
    n->macro_call()->defined_x = r.defined_x;
    PathRecordingHost host;
    host.checks = true;
    EXPECT_EQ(draw_macro_recall(*n, dc_, host), r.result);
    EXPECT_EQ(host.hits, r.hits);
  }
}

// A macro with a hit at (10, 5), C 30, on an auto-index tool; block X 100, Y 50; offset (1000, 500).
TEST_F(PathDrawingTest, MirroredCopies) {
  struct Row {
    const char* caption;
    int variant;
    double w, h;
    std::vector<std::string> hits;
  } rows[] = {
      {"variant 1 only moves", 1, 100, 50, {"1010,505@30"}},
      {"variant 2 mirrors about x = w/2", 2, 100, 50, {"1090,505@150"}},
      {"variant 3 mirrors about y = h/2", 3, 100, 50, {"1010,545@-30"}},
      {"variant 4 mirrors about both", 4, 100, 50, {"1090,545@-150"}},
      {"variant 4 with a block Y of 0 still mirrors about x = w/2", 4, 100, 0, {"1090,495@-150"}},
      {"variant 4 with a block X of 0", 4, 0, 50, {"990,545@-150"}},
      {"any other variant draws nothing", 5, 100, 50, {}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    core::PathList list;
    core::add_mirror_node(&list, 73, 1000, 500, r.variant, 1, r.w, r.h, macro_with_hit(10, 5, 30));
    PathRecordingHost host;
    EXPECT_EQ(draw_mirrored_copies(*list.head, dc_, host), 1);
    EXPECT_EQ(host.hits, r.hits);
  }
}

// Angles of mirrored nodes: about a vertical axis an angle a becomes 180 - a, about a horizontal one
// -a; grids turn their pitch across the axis; shearing changes side in variants 2 and 3.
TEST_F(PathDrawingTest, MirroringPatternWords) {
  add_turret_tool("9", "RO", 10, 0, "A")->flags = core::kToolAutoIndexOff;
  struct Row {
    const char* caption;
    int code;
    double axis_x, axis_y;
    int variant;
    double i, j, p, q;  // expected after the mirror
    int tool = 1;
    double c = 0;
  } rows[] = {
      {"G28 about a vertical axis", 28, 0, 1, 2, 10, 150, 4, 5},
      {"G28 about a horizontal axis", 28, 1, 0, 3, 10, -30, 4, 5},
      {"G68 keeps its arc words", 68, 0, 1, 2, 10, 150, 4, 5},
      {"G36 about a vertical axis turns I", 36, 0, 1, 2, -10, 30, 4, 5},
      {"G37 about a horizontal axis turns J", 37, 1, 0, 3, 10, -30, 4, 5},
      {"G66 in variant 2 changes side", 66, 0, 1, 2, 10, 150, -4, -5},
      {"G66 in variant 4 keeps its side", 66, 0, 1, 4, 10, 150, 4, 5},
      {"G67 moves its point only", 67, 0, 1, 2, 10, 30, 4, 5},
      {"the axis direction counts, not its sign", 28, 0, -1, 2, 10, 150, 4, 5},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    core::PathList list;
    core::PathNode* n = append_pattern(list, r.code, 20, 10, 10, 30, 4, 3, 5, r.tool);
    core::Affine2D m;
    core::matrix_identity(m);
    core::matrix_translate(1, 2, m);
    mirror_path_list(list, m, r.axis_x, r.axis_y, r.variant);
    const core::PatternData* d = n->pattern();
    EXPECT_DOUBLE_EQ(d->start_x, 21);
    EXPECT_DOUBLE_EQ(d->start_y, 12);
    EXPECT_NEAR(d->i, r.i, 1e-9);
    EXPECT_NEAR(d->j, r.j, 1e-9);
    EXPECT_DOUBLE_EQ(d->p, r.p);
    EXPECT_DOUBLE_EQ(d->q, r.q);
  }
  // Hits: C mirrored for an auto-index tool, left alone for a fixed one.
  core::PathList hits;
  core::PathNode* turning = append_hit(hits, 0, 0, 1, 100);
  core::PathNode* fixed = append_hit(hits, 0, 0, 9, 100);
  core::PathNode* missing = append_hit(hits, 0, 0, 44, -200);
  core::Affine2D m;
  core::matrix_identity(m);
  mirror_path_list(hits, m, 0, 1, 2);
  EXPECT_NEAR(turning->c_angle, 80, 1e-9);
  EXPECT_DOUBLE_EQ(fixed->c_angle, 100);
  EXPECT_NEAR(missing->c_angle, 20, 1e-9);  // 380 comes back once
}

// The pattern angle: tool angle plus C, or for G66 the C angle alone; a fixed tool always its own.
TEST_F(PathDrawingTest, PatternHitAngles) {
  core::ToolRecord* turned = add_turret_tool("20", "RO", 10, 0, "A");
  turned->angle = 10;
  core::ToolRecord* fixed = add_turret_tool("21", "RO", 10, 0, "A");
  fixed->angle = 10;
  fixed->flags = core::kToolAutoIndexOff;
  struct Row {
    const char* caption;
    int code, tool;
    std::string first_hit;
  } rows[] = {
      {"G28: tool angle plus C", 28, 20, "110,0@40"},
      {"G66: C alone", 66, 20, "0.5,2.5@30"},
      {"G28 with a fixed tool", 28, 21, "110,0@10"},
      {"G66 with a fixed tool", 66, 21, "0.5,2.5@10"},
      {"a tool missing from the turret: a marker at each hit", 28, 44, "?110,0@30"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    core::PathList list;
    core::PathNode* n = r.code == 28 ? append_pattern(list, 28, 100, 0, 10, 0, 0, 2, 0, r.tool, 30)
                                     : append_pattern(list, 66, 0, 0, 20, 0, 1, 0, 5, r.tool, 30);
    PathRecordingHost host;
    draw_pattern_hits(*n, dc_, host);
    ASSERT_FALSE(host.hits.empty());
    EXPECT_EQ(host.hits[0], r.first_hit);
  }
  // G98 draws nothing and answers the travel check of its point; unknown codes answer 0.
  core::PathList list;
  core::PathNode* g98 = append_pattern(list, 98, 2500, 10, 0, 0, 0, 0, 0, 1);
  core::PathNode* g99 = append_pattern(list, 99, 10, 10, 0, 0, 0, 0, 0, 1);
  PathRecordingHost host;
  host.checks = true;
  EXPECT_EQ(draw_pattern_hits(*g98, dc_, host), kCheckXAbove);
  EXPECT_EQ(draw_pattern_hits(*g99, dc_, host), 0);
  EXPECT_TRUE(host.hits.empty());
}

// draw_path_list draws every node but '_'; redraw_path_list draws the executed ones, moving the
// clamps for the '_' among them and putting the plates down.
TEST_F(PathDrawingTest, WholeAndExecutedLists) {
  core::PathList* main = core::path_store().main.get();
  append_hit(*main, 100, 500, 1);
  core::add_reposition_node(main, 100, 500, 100, 0);
  append_hit(*main, 200, 500, 1);
  append_hit(*main, 300, 500, 1);
  struct Row {
    const char* caption;
    bool redraw;
    int steps_done;
    int ellipses;  // hits are circles, plates filled circles
    int notxor;    // clamp outlines
  } rows[] = {
      {"the whole list, without the repositioning", false, 0, 3, 0},
      {"the executed part: one hit", true, 1, 1, 0},
      {"the executed part up to the repositioning", true, 2, 3, 1},
      {"the whole executed list", true, 4, 5, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    rec_.clear();
    simulation_state().steps_done = r.steps_done;
    simulation_state().cursor_shown = 1;
    if (r.redraw)
      redraw_path_list(dc_);
    else
      draw_path_list(dc_);
    EXPECT_EQ(count_calls("ellipse"), r.ellipses);
    EXPECT_EQ(count_calls("mode notxor"), r.notxor);
    if (r.redraw) {
      EXPECT_EQ(simulation_state().cursor_shown, 0);
    }
  }
}

// Clamp outline 80 x 10 at 300 and 900: up the right side, across, down the left side; the
// static redraw takes the clamps from where the previous repositioning left them.
TEST_F(PathDrawingTest, RepositioningMovesTheClamps) {
  core::PathList* main = core::path_store().main.get();
  core::add_reposition_node(main, 100, 500, 100, 0);
  core::add_reposition_node(main, 100, 500, 50, 0);
  simulation_state().steps_done = 2;
  redraw_path_list(dc_);
  std::vector<std::string> lines;
  std::vector<int> right_sides;  // of the clamp at 300, outline by outline
  for (const auto& c : rec_.calls) {
    if (c.rfind("move_to", 0) == 0 || c.rfind("line_to", 0) == 0) lines.push_back(c);
    int x = 0, y = 0;
    if (std::sscanf(c.c_str(), "move_to %d,%d", &x, &y) == 2 && y == 1000 && x < 700) right_sides.push_back(x);
  }
  // First node: the clamps at 0 (erased) and at 100; second node: at 100 (erased) and at 150.
  const std::vector<std::string> clamp_at_300 = {"move_to 340,1000", "line_to 340,990", "move_to 340,990",
                                                 "line_to 260,990", "move_to 260,990", "line_to 260,1000"};
  ASSERT_GE(lines.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 6), clamp_at_300);
  EXPECT_EQ(right_sides, (std::vector<int>{340, 440, 440, 490}));
  EXPECT_EQ(count_calls("mode notxor"), 2);
  // Plates: diameter 30 at x + 50 and x - 50.
  EXPECT_EQ(count_calls("ellipse 135,485,165,515"), 2);
  EXPECT_EQ(count_calls("ellipse 35,485,65,515"), 2);
}

TEST_F(PathDrawingTest, RepositioningCheckDuringARun) {
  struct Row {
    const char* caption;
    double x, move, shift;
    int expected;
    double shift_after;
  } rows[] = {
      {"a move up to the node's X passes", 500, 500, 0, 1, 500},
      {"beyond the node's X plus the shift", 500, 600.02, 100, kCheckClampRange, 700.02},
      {"within the node's X plus the shift", 500, 600, 100, 1, 700},
      {"back by no more than the X range allows", 500, -1500, 0, 1, -1500},
      {"back beyond it", 500, -1500.02, 0, kCheckClampRange, -1500.02},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    core::PathList list;
    core::add_reposition_node(&list, r.x, 10, r.move, 0);
    simulation_state().total_shift = r.shift;
    EXPECT_EQ(draw_clamp_repositioning(*list.head, dc_), r.expected);
    EXPECT_DOUBLE_EQ(simulation_state().total_shift, r.shift_after);
  }
}

// One pixel is one millimetre. A node smaller than 20 pixels gets a 20-pixel square; a larger one
// a box 20 % of its larger side bigger on each side.
TEST_F(PathDrawingTest, SelectionBox) {
  struct Row {
    const char* caption;
    double x0, y0, x1, y1;
    core::Point2D low, high;
  } rows[] = {
      {"a point", 500, 500, 500, 500, {490, 490}, {510, 510}},
      {"small", 400, 300, 404, 302, {392, 291}, {412, 311}},
      {"large and wide", 100, 100, 200, 150, {80, 80}, {220, 170}},
      {"large and tall", 100, 100, 130, 200, {80, 80}, {150, 220}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    FixedExtents fixed(r.x0, r.y0, r.x1, r.y1);
    core::PathNode node;
    rec_.clear();
    highlight_path_node(node, dc_);
    const auto& box = simulation_state().highlight_box;
    EXPECT_NEAR(box[0].x, r.low.x, 1e-9);
    EXPECT_NEAR(box[0].y, r.low.y, 1e-9);
    EXPECT_NEAR(box[2].x, r.high.x, 1e-9);
    EXPECT_NEAR(box[2].y, r.high.y, 1e-9);
    EXPECT_EQ(simulation_state().highlight_shown, 1);
    EXPECT_EQ(count_calls("pen dot 0 000000"), 4);
  }
  // Erased in the work-area colour with a solid pen.
  rec_.clear();
  erase_highlight_box(dc_);
  EXPECT_EQ(count_calls("pen solid 0 ffffff"), 4);
  EXPECT_EQ(simulation_state().highlight_shown, 0);
  rec_.clear();
  erase_highlight_box(dc_);
  EXPECT_TRUE(rec_.calls.empty());
}

// Without the geometry twin the box measures what the node draws: an RO hit of diameter 100 at
// (500, 500) covers 450..550 (its centre cross is inside), so the box runs from 430 to 570.
TEST_F(PathDrawingTest, SelectionBoxMeasuresTheDrawnNode) {
  add_turret_tool("30", "RO", 100, 0, "A");
  core::PathList list;
  core::PathNode* n = append_hit(list, 500, 500, 30);
  dc_.pen.pen_colour = 0x123456;
  highlight_path_node(*n, dc_);
  const auto& box = simulation_state().highlight_box;
  EXPECT_NEAR(box[0].x, 430, 1.5);
  EXPECT_NEAR(box[0].y, 430, 1.5);
  EXPECT_NEAR(box[2].x, 570, 1.5);
  EXPECT_NEAR(box[2].y, 570, 1.5);
  EXPECT_EQ(dc_.pen.pen_colour, 0x123456u);  // the measuring left the pen alone
}

// A white XOR colour would vanish on the work area: the box is drawn black instead.
TEST_F(PathDrawingTest, SelectionBoxColour) {
  FixedExtents fixed(10, 10, 10, 10);
  core::PathNode node;
  core::env_settings().xor_colour = 0xFFFFFF;
  highlight_path_node(node, dc_);
  EXPECT_EQ(count_calls("pen dot 0 000000"), 4);
  rec_.clear();
  core::env_settings().xor_colour = 0x00FFFF;
  highlight_path_node(node, dc_);
  EXPECT_EQ(count_calls("pen dot 0 00ffff"), 4);
}

TEST_F(PathDrawingTest, NodeModes) {
  core::PathList list;
  core::PathNode* n = append_hit(list, 100, 100, 1);
  core::PathNode* reposition = core::add_reposition_node(&list, 100, 500, 100, 0);
  struct Row {
    const char* caption;
    int simulating, mode;
    const char* pen;
  } rows[] = {
      {"normal while simulating: the tool's colour", 1, kNodeDrawNormal, "pen solid 0 0000ff"},
      {"normal without a simulation: the tool-path colour", 0, kNodeDrawNormal, "pen solid 0 00ff00"},
      {"selected: dotted", 1, kNodeDrawSelected, "pen dot 0 0000ff"},
      {"erase: the work-area colour", 1, kNodeDrawErase, "pen solid 0 ffffff"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.caption);
    simulation_state().simulating = r.simulating;
    rec_.clear();
    draw_path_node(*n, r.mode, dc_);
    EXPECT_GE(count_calls(r.pen), 1);
    EXPECT_EQ(dc_.pen.pen_style, plat::PenStyle::Solid);
  }
  rec_.clear();
  draw_path_node(*reposition, kNodeDrawNormal, dc_);
  EXPECT_EQ(count_calls("line_to"), 0);
}

}  // namespace
}  // namespace sim::testing
