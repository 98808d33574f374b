// The selection set: the segment and arc tests behind crossing picks (deep zoom included), window
// against crossing picks on a sheet, the selection phase driven through the dispatcher with the
// prompt's count, the interrupted drag image and the multi-torch picks.
#include "nesting/workspace/commands/selection_set.h"

#include <gtest/gtest.h>

#include <numbers>

#include "nesting/engine/drawing/box_picks.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"

namespace nest {
namespace {

using edit_test::EditTest;

TEST(SegmentMeetsRect, Cases) {
  const plat::IRect r{100, 100, 200, 200};
  const std::int64_t far = 2147483647;
  const struct {
    const char* caption;
    std::int64_t x1, y1, x2, y2;
    int expected;
  } cases[] = {
      {"both ends inside", 120, 120, 180, 180, 1},
      {"an end on the edge counts", 100, 150, 50, 150, 1},
      {"both beyond the left edge", 10, 0, 90, 300, 0},
      {"through the rectangle from left to right", 0, 150, 300, 150, 1},
      {"a diagonal passing the corner outside", 0, 150, 60, 90, 0},
      {"a diagonal cutting the corner", 80, 130, 130, 80, 1},
      {"vertical beside it", 99, 0, 99, 300, 0},
      {"from far off the device window at deep zoom, through it", -far, -far, far, far, 1},
      {"from far off the device window, passing beside it", -far, far, far, -far + 1000, 0},
      {"a long segment whose interpolation needs more than 64 bits", -far, 150, far, 150, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(segment_meets_rect(r, c.x1, c.y1, c.x2, c.y2), c.expected);
    EXPECT_EQ(segment_meets_rect(r, c.x2, c.y2, c.x1, c.y1), c.expected) << "reversed";
  }
}

TEST(ArcMeetsRect, ChordsAndSweeps) {
  core::ViewTransform v = test_support::unit_view(1000, 1000);
  // A device rectangle around world (150..160, 95..105): device y = 1000 - y.
  const plat::IRect r{150, 895, 160, 905};
  const struct {
    const char* caption;
    int direction;
    core::Point2D s, e, c;
    int expected;
  } cases[] = {
      {"a counter-clockwise half circle over the top misses a box at its right end's side",
       kArcCcwDirection, {150, 0}, {50, 0}, {100, 0}, 0},
      {"the same half clockwise (under) misses too", kArcCwDirection, {150, 0}, {50, 0}, {100, 0}, 0},
      {"a quarter from the right up passes through", kArcCcwDirection, {200, 0}, {100, 100}, {100, 0}, 0},
      {"a circle through the box as a full turn", kArcCcwDirection, {155, 100}, {155, 100}, {100, 100}, 1},
      {"a counter-clockwise arc from its bottom to its top through the box", kArcCcwDirection, {100, 45},
       {100, 155}, {100, 100}, 1},
      {"the clockwise arc between the same ends goes round the other side", kArcCwDirection, {100, 45},
       {100, 155}, {100, 100}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(arc_meets_rect(r, c.direction, c.s, c.e, c.c, v), c.expected);
  }
  const struct {
    const char* caption;
    double sweep, radius;
    int chords;
  } chords[] = {
      {"a tiny arc is still walked in 12 chords", 0.001, 0.01, 12},
      {"a full turn of radius 100 at one unit a pixel: 2pi / (50 + 12) a step", 2 * std::numbers::pi, 100, 62},
      {"a huge circle at most 360", 2 * std::numbers::pi, 1e6, 360},
      {"a negative (clockwise) sweep counts its size", -std::numbers::pi, 100, 31},
  };
  for (const auto& c : chords) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(arc_pick_chords(c.sweep, c.radius, v), c.chords);
  }
}

// Registers a command that only runs the selection phase, under the ids the tests start.
class SelectionTest : public EditTest {
 protected:
  void SetUp() override {
    EditTest::SetUp();
    for (int id : {ID_NEST_MOVE, ID_NEST_RESEQUENCE})
      register_command(id, [this](int event, plat::DeviceContext& dc) {
        if (event == EV_START) {
          start_selection_phase();
          return;
        }
        outcomes_.push_back(selection_phase_event(command_event(event, dc)));
        if (outcomes_.back() == SelectionOutcome::Selected) {
          selected_ = selection_set().count;
          end_selection_command(dc);
        }
      });
    square_ = square_part("square", 50);
    // An L of 100 x 100 with legs 20 wide: its box's upper right is empty.
    ell_ = plan_part("ell", {nest_test::polygon_contour({{0, 0}, {0, 100}, {20, 100}, {20, 20}, {100, 20}, {100, 0}})});
  }

  std::vector<int> selected_states() const {
    std::vector<int> out;
    for (const NestRecord* n = current_sheet()->nests.head; n; n = n->next) out.push_back(nest_draw_state(*n));
    return out;
  }

  PartRecord* square_ = nullptr;
  PartRecord* ell_ = nullptr;
  std::vector<SelectionOutcome> outcomes_;
  int selected_ = -1;
};

TEST_F(SelectionTest, WindowAndCrossingPicks) {
  struct Corner {
    double x, y;
  };
  const struct {
    const char* caption;
    Corner first, second;
    std::vector<int> states;  // of square at (100,100), square at (300,100), ell at (500,500)
  } cases[] = {
      {"left to right takes only nests wholly inside", {90, 90}, {320, 160}, {3, 0, 0}},
      {"right to left also takes nests whose outline passes through", {320, 180}, {90, 90}, {3, 3, 0}},
      {"corners given top to bottom make the same window", {90, 160}, {320, 90}, {3, 0, 0}},
      {"a crossing window over the L's empty corner takes nothing", {590, 590}, {560, 560}, {0, 0, 0}},
      {"a crossing window over the L's leg takes it", {590, 540}, {560, 505}, {0, 0, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    ui_.beeps.clear();
    place(square_, 100, 100);
    place(square_, 300, 100);
    place(ell_, 500, 500);
    start(ID_NEST_MOVE);
    click(c.first.x, c.first.y);  // nothing there: the window starts
    EXPECT_EQ(command_state().step, kSelectPickWindow);
    move((c.first.x + c.second.x) / 2, (c.first.y + c.second.y) / 2);
    click(c.second.x, c.second.y);
    EXPECT_EQ(command_state().step, kSelectPickNests);
    EXPECT_EQ(selected_states(), c.states);
    int taken = 0;
    for (int s : c.states) taken += s == kDrawSelected;
    EXPECT_EQ(selection_set().count, taken);
    EXPECT_EQ(ui_.beeps.size(), taken == 0 ? 1u : 0u) << "a window that takes nothing beeps";
    send(EV_ESCAPE);
    EXPECT_EQ(selection_set().count, 0);
    EXPECT_EQ(selected_states(), (std::vector<int>{0, 0, 0}));
    expect_xor_layer_empty();
  }
}

TEST_F(SelectionTest, PhaseSteps) {
  place(square_, 100, 100);
  place(square_, 300, 100);
  place(square_, 500, 100);
  start(ID_NEST_MOVE);
  EXPECT_EQ(frame_.last_prompt(), "移動 選取排版/加入(A)/剔除(R)<0>: ");
  EXPECT_TRUE(command_state().typed_input);
  click(100, 125);  // on the first square's left edge
  EXPECT_EQ(frame_.last_prompt(), "移動 選取排版/加入(A)/剔除(R)<1>: ");
  type("300,125");  // typed point on the second square's edge
  EXPECT_EQ(frame_.last_prompt(), "移動 選取排版/加入(A)/剔除(R)<2>: ");
  type("nonsense");
  EXPECT_EQ(ui_.beeps.size(), 1u);
  // Remove mode: a window over all three takes only the two selected ones.
  key('r');
  EXPECT_EQ(frame_.last_prompt(), "移動 剔除排版/加入(A)/剔除(R)<2>: ");
  click(50, 50);
  EXPECT_EQ(frame_.last_prompt(), "移動 剔除排版: 第二點: ");
  click(700, 200);
  EXPECT_EQ(selected_states(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(frame_.last_prompt(), "移動 剔除排版/加入(A)/剔除(R)<0>: ");
  // Back to add mode; a pick and an empty Enter end the phase with the selection.
  key('A');
  click(500, 125);
  type("");
  EXPECT_EQ(outcomes_.back(), SelectionOutcome::Selected);
  EXPECT_EQ(selected_, 1);
  EXPECT_EQ(command_state().active, 0);
  expect_xor_layer_empty();
}

TEST_F(SelectionTest, EndingsAndSuspends) {
  place(square_, 100, 100);
  // A right click with nothing selected ends the command.
  start(ID_NEST_MOVE);
  right_click(700, 700);
  EXPECT_EQ(outcomes_.back(), SelectionOutcome::Ended);
  EXPECT_EQ(command_state().active, 0);
  // A suspend in step 2 takes the window off the screen; the resume shows it at the cursor.
  start(ID_NEST_MOVE);
  click(50, 50);
  move(80, 80);
  send(EV_SUSPEND);
  EXPECT_FALSE(selection_pick().pick_window);
  EXPECT_TRUE(command_state().resume_pending);
  set_cursor(200, 200);
  resume_after_paint(dc_);
  EXPECT_TRUE(selection_pick().pick_window);
  EXPECT_EQ(selection_pick().corner.x, 200);
  click(200, 200);
  EXPECT_EQ(selection_set().count, 1);
  // EV_END from another command: the selection goes, the status line shows.
  send(EV_END);
  EXPECT_EQ(selection_set().count, 0);
  EXPECT_EQ(nest_draw_state(*current_sheet()->nests.head), kDrawNormal);
  EXPECT_EQ(frame_.last_prompt().rfind("NEST-1/1", 0), 0u) << frame_.last_prompt();
  expect_xor_layer_empty();
}

TEST_F(SelectionTest, ResequencingSkipsMarkedNests) {
  place(square_, 100, 100)->flags |= kNestOtherTorch;
  place(square_, 300, 100);
  start(ID_NEST_RESEQUENCE);
  click(50, 50);
  click(400, 200);
  EXPECT_EQ(selected_states(), (std::vector<int>{0, 3}));
  start(ID_NEST_MOVE);  // ends the resequencing probe
  click(50, 50);
  click(400, 200);
  EXPECT_EQ(selected_states(), (std::vector<int>{3, 3}));
}

TEST_F(SelectionTest, InterruptedDragImageIsErasedExactly) {
  for (int i = 0; i < 20; ++i) place(square_, 60.0 * (i % 10), 500 + 60.0 * (i / 10));
  for (NestRecord* n = current_sheet()->nests.head; n; n = n->next) ASSERT_EQ(select_add(n), 1);
  ASSERT_EQ(copy_selection(kCopyWorking), 1);
  NestDrawContext& c = command_draw_context(dc_);
  set_cursor(10, 10);
  // The cursor is asked before the first side and the 65th of the 80: it has moved by then, and the
  // drawing gives way.
  frame_.cursor_positions = {device(10, 10), device(20, 20)};
  dc_.clear();
  EXPECT_EQ(draw_selection(1, c), 0);
  EXPECT_TRUE(drag_stop().pending);
  // The eraser draws the same 64 sides whatever the mouse does, and stops there.
  EXPECT_EQ(draw_selection(1, c), 0);
  EXPECT_FALSE(drag_stop().pending);
  expect_xor_layer_empty();
  int segments = 0;
  for (const std::string& call : dc_.calls) segments += call.rfind("line_to", 0) == 0;
  EXPECT_EQ(segments, 128);
  // A complete drawing and its eraser draw every side.
  set_cursor(10, 10);
  dc_.clear();
  EXPECT_EQ(draw_selection(1, c), 1);
  EXPECT_EQ(draw_selection(1, c), 1);
  expect_xor_layer_empty();
  segments = 0;
  for (const std::string& call : dc_.calls) segments += call.rfind("line_to", 0) == 0;
  EXPECT_EQ(segments, 160);
  free_selection();
}

TEST_F(SelectionTest, TorchPicks) {
  place(square_, 100, 100);
  place(square_, 300, 100)->flags |= kNestOtherTorch;
  const double tolerance = command_view().screen.view_state.pick_tolerance;
  EXPECT_EQ(torch_pick_nest(100, 125, 1, tolerance), current_sheet()->nests.head);
  EXPECT_EQ(torch_pick_nest(100, 125, 0, tolerance), nullptr) << "mode 0 finds only marked nests";
  EXPECT_EQ(torch_pick_nest(300, 125, 0, tolerance), current_sheet()->nests.tail);
  EXPECT_EQ(torch_pick_nest(125, 125, 1, tolerance), nullptr) << "inside the outline is no pick";
  NestDrawContext& c = command_draw_context(dc_);
  EXPECT_EQ(torch_mark_nests_in_box(1, {50, 50}, {400, 200}, c), 1);
  EXPECT_TRUE(current_sheet()->nests.head->flags & kNestOtherTorch);
  EXPECT_EQ(torch_mark_nests_in_box(0, {400, 200}, {320, 50}, c), 1) << "a crossing window clears the second";
  EXPECT_FALSE(current_sheet()->nests.tail->flags & kNestOtherTorch);
}

}  // namespace
}  // namespace nest
