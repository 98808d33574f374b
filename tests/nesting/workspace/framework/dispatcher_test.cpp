// The dispatcher: event sequences of starting, ending, suspending, resuming and repeating
// commands, the transparent zooms, pick modes, one-shot commands, typed keys and snap modes.
#include "nesting/workspace/framework/dispatcher.h"

#include <gtest/gtest.h>

#include "nesting/workspace/commands/add_parts.h"
#include "nesting/workspace/commands/move_copy.h"
#include "nesting/workspace/commands/multitorch.h"
#include "nesting/workspace/commands/queries.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/framework/view_history.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "platform/device_context.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/ui.h"
#include "tests/support/nest_event_names.h"
#include "tests/support/view_setup.h"

namespace nest {
namespace {

// Registers recording handlers for a few commands; each event is logged as "<id>:<event>".
class DispatcherTest : public ::testing::Test {
 protected:
  // SetUp is also called once per case in EventSequences, so a second call must rebuild the
  // registrations from reset state. The extra true marks ID_NEST_EXECUTE as the one-shot command
  // that is cleared after it ran.
  void SetUp() override {
    plat::reset_all_state();
    for (int id : {ID_NEST_ADD, ID_NEST_MOVE, ID_NEST_DELETE, ID_DISPLAY_DISTANCE, ID_DISPLAY_ZOOMIN,
                   ID_DISPLAY_ZOOMOUT, ID_NEST_UNDO})
      register_command(id, recorder(id));
    register_command(ID_NEST_EXECUTE, recorder(ID_NEST_EXECUTE), true);
  }
  void TearDown() override { plat::reset_all_state(); }

  // Each recorder acts like a real command: on suspend it calls remember_last_command, so
  // resume_after_paint can bring it back. On Escape, right button or end it calls end_command,
  // which records it as the last command for Enter to repeat. On text it keeps typed_text for
  // checks.
  CommandHandler recorder(int id) {
    return [this, id](int event, plat::DeviceContext& dc) {
      log_.push_back(std::to_string(id) + ":" + test_support::nest_event_name(event));
      // Every event must carry the exact device context passed to the routing call, not a copy.
      EXPECT_EQ(&dc, &dc_) << "every event carries the view's DC";
      if (event == EV_SUSPEND) remember_last_command();
      if (event == EV_ESCAPE || event == EV_RBUTTON || event == EV_END) end_command(dc);
      if (event == EV_TEXT) texts_.push_back(command_state().typed_text);
    };
  }

  plat::RecordingDC dc_;
  plat::ScopedScriptedUi ui_;
  plat::ScopedRecordingFrame frame_;
  std::vector<std::string> log_;
  std::vector<std::string> texts_;
};

using Log = std::vector<std::string>;
// kRoute routes value as a command id; kChar types value as a byte, and a negative value means the
// same byte with Shift.
enum Step { kRoute, kPaint, kEnter, kEscape, kChar };

// Each case replays its steps and compares the "<id>:<event>" log with the active command. For
// example, a zoom window suspends ADD (32780), starts 32790, and the next paint resumes ADD, so
// ADD is active again.
TEST_F(DispatcherTest, EventSequences) {
  const struct {
    const char* caption;
    std::vector<std::pair<Step, int>> steps;
    Log log;
    int active_after;
  } cases[] = {
      {"the old command gets EV_END before the new one gets EV_START",
       {{kRoute, ID_NEST_ADD}, {kRoute, ID_NEST_MOVE}},
       {"32780:START", "32780:END", "32782:START"}, ID_NEST_MOVE},
      {"a zoom window suspends the command; it resumes at the next paint",
       {{kRoute, ID_NEST_ADD}, {kRoute, ID_DISPLAY_ZOOMIN}, {kPaint, 0}},
       {"32780:START", "32780:SUSPEND", "32790:START", "32780:RESUME"}, ID_NEST_ADD},
      {"a paint without anything suspended resumes nothing", {{kRoute, ID_NEST_ADD}, {kPaint, 0}}, {"32780:START"},
       ID_NEST_ADD},
      {"the previous view with an empty history does nothing", {{kRoute, ID_NEST_ADD}, {kRoute, ID_DISPLAY_ZOOMOUT}},
       {"32780:START"}, ID_NEST_ADD},
      {"Enter with no command repeats the last one",
       {{kRoute, ID_NEST_UNDO}, {kEscape, 0}, {kEnter, 0}},
       {"32787:START", "32787:ESC", "32787:START"}, ID_NEST_UNDO},
      {"end_command makes the ended command the last one, a transparent zoom too",
       {{kRoute, ID_NEST_ADD}, {kEscape, 0}, {kRoute, ID_DISPLAY_ZOOMIN}, {kEscape, 0}, {kEnter, 0}},
       {"32780:START", "32780:ESC", "32790:START", "32790:ESC", "32790:START"}, ID_DISPLAY_ZOOMIN},
      {"a one-shot command is cleared after it ran", {{kRoute, ID_NEST_EXECUTE}}, {"32776:START"}, 0},
      {"pick modes start their command", {{kRoute, ID_MOVE_PICK_SECOND}, {kRoute, ID_DELETE_PICK_SECOND}},
       {"32782:START", "32782:END", "32781:START"}, ID_NEST_DELETE},
      {"Tab and Shift+Tab", {{kRoute, ID_NEST_ADD}, {kChar, '\t'}, {kChar, -'\t'}},
       {"32780:START", "32780:TAB", "32780:SHIFT_TAB"}, ID_NEST_ADD},
      {"a command without a handler only ends the running one", {{kRoute, ID_NEST_ADD}, {kRoute, ID_FILE_IMPORT}},
       {"32780:START", "32780:END"}, ID_FILE_IMPORT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Global state is reset and the handlers are registered again per case; log_ is cleared at the
    // end of the loop.
    SetUp();
    for (const auto& [step, value] : c.steps) {
      switch (step) {
        case kRoute: route_command(value, dc_); break;
        case kPaint: resume_after_paint(dc_); break;
        case kEnter: press_enter(dc_); break;
        case kEscape: handle_typed_char(0x1B, false, dc_); break;
        // -'\t' becomes the byte '\t' with shift true, which is logged as SHIFT_TAB.
        case kChar: handle_typed_char(static_cast<unsigned char>(value < 0 ? -value : value), value < 0, dc_); break;
      }
    }
    EXPECT_EQ(log_, c.log);
    EXPECT_EQ(command_state().active, c.active_after);
    log_.clear();
  }
  // False for ID_FILE_IMPORT, which has no handler here, and true for the registered ID_NEST_ADD.
  EXPECT_FALSE(command_available(ID_FILE_IMPORT));
  EXPECT_TRUE(command_available(ID_NEST_ADD));
}

// A command step receives one event: its code, the view's device and the view's drawing context
// attached to it, the last key, and the cursor's world point from that context.
TEST_F(DispatcherTest, AStepReceivesTheViewsContextKeyAndCursorPoint) {
  // With a 100 by 100 unit view, the device y of 60 maps to world y 100 - 60 = 40.
  NestDrawContext& screen = command_view().screen;
  test_support::set_unit_view(screen.view, 100, 100);
  screen.view_state.cursor = {30, 60};  // device y down: world (30, 40)
  struct Seen {
    int code, key;
    const plat::DeviceContext* device;
    const NestDrawContext* context;
    const plat::DeviceContext* attached;
    core::Point2D cursor;
  };
  std::vector<Seen> seen;
  // This handler takes the CommandEvent form. It turns typed input on at EV_START, before the
  // typed 'x' comes in as the second event.
  register_command(ID_NEST_COPY, [&seen](const CommandEvent& e) {
    seen.push_back({e.code, e.key, &e.device, &e.context, &e.context.device(), e.cursor()});
    if (e.code == EV_START) command_state().typed_input = true;
  });
  start_command(ID_NEST_COPY, dc_);
  handle_typed_char('x', false, dc_);
  // Exactly two events arrive: the start and the key.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].code, EV_START);
  EXPECT_EQ(seen[1].code, EV_KEY);
  EXPECT_EQ(seen[1].key, 'x');
  for (const Seen& e : seen) {
    EXPECT_EQ(e.device, &dc_);
    EXPECT_EQ(e.context, &screen);
    EXPECT_EQ(e.attached, &dc_) << "the context draws on the event's device";
    EXPECT_EQ(e.cursor.x, 30);
    EXPECT_EQ(e.cursor.y, 40);
  }
}

// Each pick or distance id stores itself in its mode field; after all three, the distance command
// (ID_DISPLAY_DISTANCE) is the one running.
TEST_F(DispatcherTest, PickAndDistanceModes) {
  route_command(ID_MOVE_PICK_SECOND, dc_);
  route_command(ID_DELETE_PICK_SECOND, dc_);
  route_command(ID_DISTANCE_NESTS, dc_);
  EXPECT_EQ(command_state().move_pick_mode, ID_MOVE_PICK_SECOND);
  EXPECT_EQ(command_state().delete_pick_mode, ID_DELETE_PICK_SECOND);
  EXPECT_EQ(command_state().distance_mode, ID_DISTANCE_NESTS);
  EXPECT_EQ(command_state().active, ID_DISPLAY_DISTANCE);
}

TEST_F(DispatcherTest, TypedTextAndEnter) {
  route_command(ID_NEST_ADD, dc_);
  command_state().typed_input = true;
  // The text handed on is "12,5", so the space, '=' and 0x04 are dropped while digits and the
  // comma are kept.
  for (unsigned char b : std::string("12 =,5\x04")) handle_typed_char(b, false, dc_);
  press_enter(dc_);
  // Typed input off: Enter hands an empty text, never the earlier one.
  command_state().typed_input = false;
  handle_typed_char('7', false, dc_);
  press_enter(dc_);
  EXPECT_EQ(texts_, (std::vector<std::string>{"12,5", ""}));
  // last_key is still '5', so none of the later 0x04, Enter or '7' inputs left a different value
  // there.
  EXPECT_EQ(command_state().last_key, '5');
}

// choose_snap_mode stores the mode in one of three slots (placement, point, distance) chosen by
// the active command, its step and the move pick mode. A refused choice beeps once; a move outside
// its snap step stores nothing and stays silent.
TEST_F(DispatcherTest, SnapModeChoice) {
  const struct {
    const char* caption;
    int command, step, move_pick, mode;
    int placement, point, distance;
    int beeps;
  } cases[] = {
      {"no command takes no snap mode", 0, 0, ID_MOVE_PICK_FIRST, 32807, 0, 0, 0, 1},
      {"point: the point slot", ID_DISPLAY_POINT, kQueryFirstPick, ID_MOVE_PICK_FIRST, 32808, 0, 32808, 0, 0},
      {"point refuses perpendicular", ID_DISPLAY_POINT, kQueryFirstPick, ID_MOVE_PICK_FIRST, 32812, 0, 0, 0, 1},
      {"the distance's first pick refuses perpendicular", ID_DISPLAY_DISTANCE, kQueryFirstPick,
       ID_MOVE_PICK_FIRST, 32812, 0, 0, 0, 1},
      {"the distance's first pick: the point slot", ID_DISPLAY_DISTANCE, kQueryFirstPick,
       ID_MOVE_PICK_FIRST, 32809, 0, 32809, 0, 0},
      {"distance later takes perpendicular", ID_DISPLAY_DISTANCE, kQuerySecondPick,
       ID_MOVE_PICK_FIRST, 32812, 0, 0, 32812, 0},
      {"move dragging a segment in the second pick mode", ID_NEST_MOVE, kDivisionDragSegment,
       ID_MOVE_PICK_SECOND, 32810, 32810, 0, 0, 0},
      {"move outside its snap step: nothing, no beep", ID_NEST_MOVE, kDivisionPickSegment,
       ID_MOVE_PICK_SECOND, 32810, 0, 0, 0, 0},
      {"multi-torch: the placement slot", ID_NEST_MULTITORCH, kTorchPickLine,
       ID_MOVE_PICK_FIRST, 32806, 32806, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    ui_.beeps.clear();
    CommandState& s = command_state();
    // The state is set directly, so no handler runs and only the chosen slot and the beeps are
    // checked.
    s.active = c.command;
    s.step = c.step;
    s.move_pick_mode = c.move_pick;
    choose_snap_mode(c.mode);
    EXPECT_EQ(s.placement_snap, c.placement);
    EXPECT_EQ(s.point_snap, c.point);
    EXPECT_EQ(s.distance_snap, c.distance);
    EXPECT_EQ(static_cast<int>(ui_.beeps.size()), c.beeps);
  }
}

// Escape makes the ADD recorder call end_command. That clears active, step and the input, capture
// and last-point flags, records ADD as last, and asks the host to release capture exactly once.
TEST_F(DispatcherTest, EndCommandResetsTheState) {
  struct Releases : WorkspaceHost {
    int count = 0;
    void release_capture() override { ++count; }
  } releases_host;
  int& releases = releases_host.count;
  // set_workspace_host returns the host it replaces, which is restored at the end so later tests
  // do not use the local one.
  WorkspaceHost* previous = set_workspace_host(&releases_host);
  route_command(ID_NEST_ADD, dc_);
  CommandState& s = command_state();
  s.step = kAddPlace;
  s.typed_input = true;
  s.mouse_captured = true;
  s.last_point_valid = true;
  handle_typed_char(0x1B, false, dc_);
  EXPECT_EQ(s.active, 0);
  EXPECT_EQ(s.step, 0);
  EXPECT_EQ(s.last, ID_NEST_ADD);
  EXPECT_FALSE(s.typed_input || s.mouse_captured || s.last_point_valid);
  EXPECT_EQ(releases, 1);
  set_workspace_host(previous);
}

}  // namespace
}  // namespace nest
