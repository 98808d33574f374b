// The zoom window through the dispatcher around a suspended command (kept window, too small,
// cancelled three ways, ended by another command), the previous view, the snap slots a choice
// changes, and undo drawing what it takes off and puts back before the status line.
#include "nesting/workspace/commands/view_commands.h"

#include <gtest/gtest.h>

#include "nesting/workspace/commands/add_parts.h"
#include "nesting/workspace/commands/edit_commands.h"
#include "nesting/workspace/commands/move_copy.h"
#include "nesting/workspace/commands/queries.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/framework/router.h"
#include "nesting/workspace/framework/view_history.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "tests/nesting/workspace/commands/edit_fixture.h"
#include "tests/support/nest_event_names.h"

namespace nest {
namespace {

using edit_test::EditTest;

// Records the windows shown and the repaints.
class ViewLog : public WorkspaceHost {
 public:
  // The windows handed to show_window, in order.
  std::vector<ViewWindow> shown;
  int repaints = 0;
  void show_window(const ViewWindow& w) override { shown.push_back(w); }
  void repaint() override { ++repaints; }
};

class ZoomWindowTest : public EditTest {
 protected:
  // Tests call this again for each case; the logs are cleared before the ADD stub is registered
  // and started, and again after, so each case sees only the events that follow its own start.
  void SetUp() override {
    EditTest::SetUp();
    log_.clear();
    view_.shown.clear();
    view_.repaints = 0;
    // A case may set up again: the host from before the test is kept.
    if (WorkspaceHost* previous = set_workspace_host(&view_); previous != &view_) previous_host_ = previous;
    register_edit_commands();
    // A command to suspend: it logs its events and remembers itself on a suspend.
    register_command(ID_NEST_ADD, [this](int event, plat::DeviceContext& dc) {
      log_.push_back(test_support::nest_event_name(event));
      if (event == EV_SUSPEND) remember_last_command();
      if (event == EV_END || event == EV_ESCAPE) end_command(dc);
    });
    set_base_view({0, 0, 1000, 1000});
    start(ID_NEST_ADD);
    log_.clear();
  }

  void TearDown() override {
    set_workspace_host(previous_host_);
    EditTest::TearDown();
  }

  std::vector<std::string> log_;
  ViewLog view_;
  std::vector<ViewWindow>& shown_ = view_.shown;
  int& repaints_ = view_.repaints;
  WorkspaceHost* previous_host_ = nullptr;
};

// The two corners are put in order, so dragging either way shows the window from (100, 200) to
// (300, 400).
TEST_F(ZoomWindowTest, KeptWindowAndTheResumeAfterTheRepaint) {
  const struct {
    const char* caption;
    double x1, y1, x2, y2;
  } cases[] = {
      {"dragged from lower left to upper right", 100, 200, 300, 400},
      {"dragged from upper right to lower left gives the same window", 300, 400, 100, 200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    // The zoom is transparent: it suspends the running add instead of ending it.
    start(ID_DISPLAY_ZOOMIN);
    EXPECT_EQ(log_, (std::vector<std::string>{"SUSPEND"}));
    EXPECT_EQ(frame_.last_prompt(), "細部觀察 第一點: ");
    click(c.x1, c.y1);
    EXPECT_TRUE(command_state().mouse_captured) << "the cursor stays in the view while the box is dragged";
    EXPECT_EQ(command_view().rubber_mode, kRubberBox);
    EXPECT_EQ(frame_.last_prompt(), "細部觀察 第二點: ");
    click(c.x2, c.y2);
    ASSERT_EQ(shown_.size(), 1u);
    EXPECT_EQ(shown_[0], (ViewWindow{100, 200, 300, 400}));
    // Each window shown is pushed onto the view history, which is what the zoom-out returns
    // through.
    EXPECT_EQ(view_history().count, 1);
    EXPECT_EQ(repaints_, 1);
    EXPECT_FALSE(command_state().mouse_captured);
    EXPECT_EQ(command_state().active, 0);
    EXPECT_EQ(command_state().last, ID_NEST_ADD) << "a transparent command never becomes the last one";
    // The zoom leaves the add suspended, and it comes back only after the repaint has run.
    resume_after_paint(dc_);
    EXPECT_EQ(command_state().active, ID_NEST_ADD);
    EXPECT_EQ(log_, (std::vector<std::string>{"SUSPEND", "RESUME"}));
  }
}

TEST_F(ZoomWindowTest, EndsThatZoomNothing) {
  enum End { kSmall, kEscape, kRight, kSuspend, kEnd, kTypedNonsense };
  const struct {
    const char* caption;
    End end;
    std::vector<std::string> log;  // of the suspended add after the zoom's start
    int active;
  } cases[] = {
      {"a window under 3 pixels high resumes the command at once", kSmall, {"RESUME"}, ID_NEST_ADD},
      {"Esc resumes the command at once", kEscape, {"RESUME"}, ID_NEST_ADD},
      {"a right click resumes the command at once", kRight, {"RESUME"}, ID_NEST_ADD},
      {"a suspend leaves the resume to the repaint that follows", kSuspend, {}, 0},
      {"another command ends the suspended one too", kEnd, {"RESUME", "END"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    SetUp();
    start(ID_DISPLAY_ZOOMIN);
    log_.clear();
    // The typed first corner moves the zoom to its second-corner step, so each end below happens
    // mid-drag.
    type("100,100");  // the first corner typed
    EXPECT_EQ(command_state().step, kZoomSecondCorner);
    switch (c.end) {
      // The second corner lies only 2 above the typed 100, under the caption's 3-pixel limit.
      case kSmall: click(300, 102); break;
      case kEscape: send(EV_ESCAPE); break;
      case kRight: right_click(300, 300); break;
      // A suspend ends the zoom but only marks the add for resuming after the next repaint, so no
      // command is active yet.
      case kSuspend: send(EV_SUSPEND); break;
      // The add is resumed first so that it can take the END itself, which gives RESUME then END.
      case kEnd: send(EV_END); break;
      default: break;
    }
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(command_state().active, c.active);
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(view_history().count, 0);
    EXPECT_EQ(command_state().last, ID_NEST_ADD);
    EXPECT_FALSE(command_state().mouse_captured);
    EXPECT_EQ(command_view().rubber_mode, kRubberNone);
    EXPECT_EQ(command_state().resume_pending, c.end == kSuspend);
    // The rubber box is drawn on the XOR layer, so each way of ending must have erased it.
    expect_xor_layer_empty();
  }
}

TEST_F(ZoomWindowTest, TypedNonsenseBeepsAndThePreviousViewGoesBack) {
  start(ID_DISPLAY_ZOOMIN);
  // Letters are not a point: the zoom beeps and stays on its first corner.
  type("ten,twenty");
  EXPECT_EQ(ui_.beeps.size(), 1u);
  EXPECT_EQ(command_state().step, kZoomFirstCorner);
  send(EV_ESCAPE);
  // The newest entry is the view now shown. Zooming out drops it and shows the one before, so two
  // entries become one and {1, 2, 3, 4} is shown.
  push_view_window({1, 2, 3, 4});
  push_view_window({5, 6, 7, 8});
  start(ID_DISPLAY_ZOOMOUT);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0], (ViewWindow{1, 2, 3, 4}));
  EXPECT_EQ(repaints_, 1);
  EXPECT_EQ(command_state().active, 0);
  EXPECT_EQ(view_history().count, 1);
}

// check_snap_mode returns the address of the CommandState slot a chosen mode is stored in, or
// nullptr when the command and step refuse it.
TEST(SnapSlots, WhichSlotAChoiceChanges) {
  plat::reset_all_state();
  CommandState& s = command_state();
  const struct {
    const char* caption;
    int command, step, move_pick, mode;
    int* slot;
  } cases[] = {
      {"point takes centre into the point slot", ID_DISPLAY_POINT, kQueryFirstPick,
       ID_MOVE_PICK_FIRST, ID_SNAP_NONE + 1,
       &s.point_snap},
      {"point refuses perpendicular", ID_DISPLAY_POINT, kQueryFirstPick,
       ID_MOVE_PICK_FIRST, ID_SNAP_PERPENDICULAR, nullptr},
      {"the distance's first point: the point slot", ID_DISPLAY_DISTANCE, kQueryFirstPick,
       ID_MOVE_PICK_FIRST, ID_SNAP_NONE + 2,
       &s.point_snap},
      {"the distance's second point takes perpendicular", ID_DISPLAY_DISTANCE, kQuerySecondPick, ID_MOVE_PICK_FIRST,
       ID_SNAP_PERPENDICULAR, &s.distance_snap},
      {"move dragging a division segment: the placement slot", ID_NEST_MOVE, kDivisionDragSegment,
       ID_MOVE_PICK_SECOND,
       ID_SNAP_NONE + 3, &s.placement_snap},
      {"move of nests: no slot", ID_NEST_MOVE, kSelectPickWindow, ID_MOVE_PICK_FIRST, ID_SNAP_NONE + 3, nullptr},
      {"add takes no snap mode", ID_NEST_ADD, kAddPlace, ID_MOVE_PICK_FIRST, ID_SNAP_NONE, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Set for each case, because the two move cases are told apart by this pick mode as well as by
    // their step.
    s.move_pick_mode = c.move_pick;
    EXPECT_EQ(check_snap_mode(c.command, c.step, c.mode), c.slot);
  }
}

TEST_F(EditTest, UndoDrawsWhatItTakesOffAndPutsBackThenTheStatusLine) {
  PartRecord* part = square_part("square", 50);
  NestRecord* kept = place(part, 100, 100);
  // A step that removed a nest and added one (a move).
  UndoRecord* removed = push_undo_record(kUndoRemoved);
  NestRecord moved = *kept;
  moved.placement.e = 500;
  remove_nest_to_undo(*removed, kept);
  ASSERT_EQ(add_nest(moved), 1);
  ASSERT_NE(push_undo_record(kUndoAdded), nullptr);
  ++job().undo_step;
  dc_.clear();
  // Undo is registered by hand and run through the router, as a menu choice would run it.
  register_command(ID_NEST_UNDO, undo_last_step);
  route_command(ID_NEST_UNDO, dc_);
  // After the undo the only nest left is the original at (100, 100).
  EXPECT_EQ(corners(), (std::vector<std::pair<double, double>>{{100, 100}}));
  // The moved nest is erased in the background colour, the one put back drawn in its own.
  const std::string background = "pen solid 1 ffffff", figure = "pen solid 1 000000";
  std::vector<std::string> pens;
  // Repeated pen selections are collapsed, so the test checks only that both colours were used,
  // however often each was set.
  for (const std::string& call : dc_.calls)
    if (call.rfind("pen ", 0) == 0 && (pens.empty() || pens.back() != call)) pens.push_back(call);
  EXPECT_NE(std::find(pens.begin(), pens.end(), background), pens.end());
  EXPECT_NE(std::find(pens.begin(), pens.end(), figure), pens.end());
  // rfind with a start of 0 is a prefix test, so the prompt must begin with the one-sheet status
  // line.
  EXPECT_EQ(frame_.last_prompt().rfind("NEST-1/1(1):  排版=1(x1)", 0), 0u) << frame_.last_prompt();
  expect_xor_layer_empty();
}

}  // namespace
}  // namespace nest
