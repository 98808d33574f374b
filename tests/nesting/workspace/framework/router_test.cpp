// The router: what each id of 32771-32898 does through the workspace host, around a running command.
#include "nesting/workspace/framework/router.h"

#include <gtest/gtest.h>

#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/workspace_host.h"
#include "nesting/workspace/handoff/mode_menu.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "platform/ui.h"

namespace nest {
namespace {

using Log = std::vector<std::string>;

// Logs what the router asks of the view.
class LogHost : public WorkspaceHost {
 public:
  // Records each host request as a short word in the shared log; sheet_view always reports the
  // window 0,0 to 100,50, which ZOOMALL then shows.
  explicit LogHost(Log& log) : log_(log) {}
  void repaint() override { log_.push_back("repaint"); }
  void center_scroll_position() override { log_.push_back("center"); }
  ViewWindow sheet_view() override { return ViewWindow{0, 0, 100, 50}; }
  void show_window(const ViewWindow& w) override {
    char text[64];
    // %g prints 0 as "0" and 9.5 as "9.5", matching the expected entries.
    std::snprintf(text, sizeof text, "show %g,%g,%g,%g", w.xmin, w.ymin, w.xmax, w.ymax);
    log_.push_back(text);
  }
  void toggle_coordinates() override { log_.push_back("coordinates"); }
  void toggle_part_view() override { log_.push_back("part view"); }
  void toggle_sequence() override { log_.push_back("sequence"); }
  void settings_dialog(int id) override { log_.push_back("dialog " + std::to_string(id)); }
  void function_key_dialog() override { log_.push_back("function keys"); }
  void launch_mode(int entry) override { log_.push_back("mode " + std::to_string(entry)); }

 private:
  Log& log_;
};

// on_command_range runs each id while ADD is running. View commands suspend ADD and leave none
// active, toggles and dialogs keep ADD running, and a new command first ends ADD. The extent case
// shows the nest box 10..20 widened to 9.5..20.5.
TEST(RouterTest, IdsAndTheirActions) {
  const struct {
    const char* caption;
    int id;
    bool sheet_with_nests;
    Log log;
    int active_after;
  } cases[] = {
      {"a command starts after the running one ended", ID_NEST_DELETE, false,
       {"add:END", "32781:START"}, ID_NEST_DELETE},
      {"whole view: suspended, base view shown, repaint", ID_DISPLAY_ZOOMALL, false,
       {"add:SUSPEND", "center", "show 0,0,100,50", "repaint"}, 0},
      {"extent of an empty sheet does nothing", ID_DISPLAY_ZOOMEXTENT, false, {}, ID_NEST_ADD},
      {"extent: shown, suspended, repaint, ended", ID_DISPLAY_ZOOMEXTENT, true,
       {"center", "show 9.5,9.5,20.5,20.5", "add:SUSPEND", "repaint"}, 0},
      {"redraw: suspended, repaint", ID_DISPLAY_REDAW, false, {"add:SUSPEND", "repaint"}, 0},
      {"coordinate read-out", ID_DISPLAY_COORDINATE, false, {"coordinates"}, ID_NEST_ADD},
      {"part view", ID_DISPLAY_PARTVIEW, false, {"part view"}, ID_NEST_ADD},
      {"sequence numbers", ID_DISPLAY_SEQUENCE, false, {"sequence"}, ID_NEST_ADD},
      {"environment dialog", ID_SET_ENVIRONMENT, false, {"dialog 32801"}, ID_NEST_ADD},
      {"print format dialog", ID_FILE_PRINT_SCALE, false, {"dialog 32865"}, ID_NEST_ADD},
      {"function keys", ID_DISPLAY_FUNCTIONKEY, false, {"function keys"}, ID_NEST_ADD},
      {"mode entry 3", 32869, false, {"mode 3"}, ID_NEST_ADD},
      {"mode button 2", kCmdModeButton2, false, {"mode 2"}, ID_NEST_ADD},
      {"kind 3 does nothing", kCmdModeNothing, false, {}, ID_NEST_ADD},
      {"the auto-nesting button does nothing", 32899, false, {}, ID_NEST_ADD},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::reset_all_state();
    plat::ScopedScriptedUi ui;
    plat::RecordingDC dc;
    // Each case starts with a single fresh sheet; add_nest returning 1 means the one nest was
    // stored.
    ASSERT_EQ(reset_sheet_list(), 1);
    if (c.sheet_with_nests) {
      ASSERT_EQ(add_nest(NestRecord{}), 1);
      // The new nest is the tail of the current sheet's nest list; its box 10..20 is what the
      // extent case shows.
      NestRecord& n = *current_sheet()->nests.tail;
      n.xmin = n.ymin = 10;
      n.xmax = n.ymax = 20;
    }
    Log log;
    // ADD remembers itself on suspend and ends itself on EV_END, so a new command only starts
    // after "add:END".
    register_command(ID_NEST_ADD, [&log](int event, plat::DeviceContext& d) {
      log.push_back(event == EV_END ? "add:END" : event == EV_SUSPEND ? "add:SUSPEND" : "add:" + std::to_string(event));
      if (event == EV_SUSPEND) remember_last_command();
      if (event == EV_END) end_command(d);
    });
    register_command(ID_NEST_DELETE, [&log](int event, plat::DeviceContext&) {
      log.push_back("32781:" + std::string(event == EV_START ? "START" : std::to_string(event)));
    });
    // ADD's own start happens before the log is cleared, so no expected log includes it.
    route_command(ID_NEST_ADD, dc);
    log.clear();
    LogHost host(log);
    on_command_range(c.id, dc, host);
    EXPECT_EQ(log, c.log);
    EXPECT_EQ(command_state().active, c.active_after);
  }
}

// A redraw with a plain WorkspaceHost suspends MOVE and leaves none active; resume_after_paint
// then restarts MOVE with EV_RESUME.
TEST(RouterTest, ASuspendedCommandComesBackAfterTheRepaint) {
  plat::reset_all_state();
  plat::RecordingDC dc;
  Log log;
  register_command(ID_NEST_MOVE, [&log](int event, plat::DeviceContext&) {
    log.push_back(std::to_string(event));
    if (event == EV_SUSPEND) remember_last_command();
  });
  route_command(ID_NEST_MOVE, dc);
  // A plain WorkspaceHost, since this test checks only the command's events and not the host
  // calls.
  WorkspaceHost silent;
  on_command_range(ID_DISPLAY_REDAW, dc, silent);
  EXPECT_EQ(command_state().active, 0);
  resume_after_paint(dc);
  EXPECT_EQ(command_state().active, ID_NEST_MOVE);
  EXPECT_EQ(log, (Log{std::to_string(EV_START), std::to_string(EV_SUSPEND), std::to_string(EV_RESUME)}));
}

}  // namespace
}  // namespace nest
