// The graphic view's drawing and paint states on a recording surface: sheet, clamps, danger zones,
// the paint body's run states, the first-paint work, and the routing of view commands and scrolls.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "platform/device_context.h"
#include "platform/files.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "simulator/app/command_line.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/view/view_drawing.h"
#include "simulator/view/view_startup.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// Each drawn element gets its own pen colour, so segments() can pick out a boundary, clamp or zone
// line by the colour in the preceding pen call. The work-area colour doubles as the pen's
// background.
constexpr plat::Color kBoundary = 0x800000;
constexpr plat::Color kClamp = 0xFF0000;
constexpr plat::Color kZone = 0x0080FF;
constexpr plat::Color kWorkArea = 0xFFFFFF;

// World 0..1000 on a 1000 x 1000 device, a millimetre a pixel, Y up; a 80 x 10 clamp, zones
// 100 wide and 20 deep.
class ViewDrawingTest : public ::testing::Test {
 protected:
  // The transform maps world 0..1000 onto device 0..1000 at scale 1, attached to the recorder
  // through the paint state's drawing context. Device Y is flipped: world y 10 lands on pixel 990.
  void SetUp() override {
    plat::reset_all_state();
    core::load_message_table();
    core::create_path_lists();
    paint_view_state().screen.attach(dc_);
    core::ViewTransform& t = screen().view;
    t.x0 = 0, t.y0 = 0, t.x1 = 1000, t.y1 = 1000;
    t.scale_x = t.scale_y = 1;
    t.left = t.top = 0, t.right = t.bottom = 1000;
    t.device_width = t.device_height = 1000;
    core::MachineTable& m = core::machine_table();
    m.clamp_width = 80, m.clamp_depth = 10;
    m.clamp_zone_width = 100, m.clamp_zone_depth = 20;
    core::EnvSettings& env = core::env_settings();
    env.sheet_width = 900, env.sheet_height = 500;
    env.colours[core::kColourBoundary] = kBoundary;
    env.colours[core::kColourClamp] = kClamp;
    env.colours[core::kColourDangerZone] = kZone;
    env.colours[core::kColourWorkArea] = kWorkArea;
    screen().pen.background_colour = kWorkArea;
    // The clip covers the whole device, so no drawn line is clipped away before it is recorded.
    dc_.set_clip({0, 0, 1000, 1000});
  }
  void TearDown() override { plat::reset_all_state(); }

  // The line segments drawn with each pen colour, as "x1,y1-x2,y2" in device pixels.
  std::vector<std::string> segments(plat::Color colour) const {
    // Calls are walked in recorded order. The last pen call and the last move_to point are
    // remembered, and every line_to under a pen carrying the colour yields one segment starting
    // from that move_to point.
    std::vector<std::string> out;
    std::string pen, from;
    char colour_text[8];
    // The colour is written as six lowercase hex digits, the text looked for inside pen calls.
    std::snprintf(colour_text, sizeof colour_text, "%06x", colour);
    for (const std::string& call : dc_.calls) {
      if (call.rfind("pen ", 0) == 0) pen = call;
      else if (call.rfind("move_to ", 0) == 0) from = call.substr(8);
      else if (call.rfind("line_to ", 0) == 0 && pen.find(colour_text) != std::string::npos)
        out.push_back(from + "-" + call.substr(8));
    }
    return out;
  }

  // The view's drawing context, on the recorder.
  static core::DrawContext& screen() { return paint_view_state().screen; }

  plat::RecordingDC dc_;
};

// draw_sheet always draws 4 boundary lines. Clamps are taken from the leading positive positions
// and counting stops at the first position that is 0 or negative, so {300, 0, 900} yields one
// clamp. Each clamp adds 4 clamp lines, plus 15 zone lines when danger_zone_display is on.
TEST_F(ViewDrawingTest, ClampsCountFromTheLeadingPositivePositions) {
  const struct {
    const char* caption;
    std::array<double, 4> positions;
    int zones_shown;
    std::size_t clamp_lines;
    std::size_t zone_lines;
  } kCases[] = {
      {"300, 0, 900: counting stops at the 0", {300, 0, 900, 0}, 1, 4, 15},
      {"two clamps", {300, 700, 0, 0}, 1, 8, 30},
      {"a first position of 0 gives none", {0, 300, 900, 0}, 1, 0, 0},
      {"negative first position", {-10, 300, 0, 0}, 1, 0, 0},
      {"zones off", {300, 700, 0, 0}, 0, 8, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    core::env_settings().clamp_positions = c.positions;
    core::env_settings().danger_zone_display = c.zones_shown;
    // The recorder is cleared each row, so the counts are this row's drawing only.
    dc_.clear();
    draw_sheet(screen());
    EXPECT_EQ(segments(kBoundary).size(), 4u);
    EXPECT_EQ(segments(kClamp).size(), c.clamp_lines);
    EXPECT_EQ(segments(kZone).size(), c.zone_lines);
  }
}

// The clamp centred at 300, 80 wide and 10 deep, spans world 260..340 and 0..10, which is device
// rows 1000 and 990. Its four lines return to the start. The zones drawn with an offset of 100 are
// checked through the first three of their 15 lines: up the left side, across the top, down the
// right, with no bottom line.
TEST_F(ViewDrawingTest, ClampIsAClosedRectangleAndEachZoneAnOpenOutline) {
  core::env_settings().clamp_positions = {300, 0, 0, 0};
  draw_clamps(0, kClamp, screen());
  // Corners (260, 0) and (340, 10): device Y runs down from 1000.
  EXPECT_EQ(segments(kClamp), (std::vector<std::string>{"260,1000-340,1000", "340,1000-340,990", "340,990-260,990",
                                                         "260,990-260,1000"}));
  dc_.clear();
  draw_clamp_danger_zones(100, kZone, screen());
  const std::vector<std::string> zone = segments(kZone);
  ASSERT_EQ(zone.size(), 15u);
  // The smallest zone (25.92): half size 12.96 beyond the 100-wide, 20-deep zone, moved by 100.
  const int left = core::world_to_device_x(400 - 50 - 12.96, screen().view);
  const int right = core::world_to_device_x(400 + 50 + 12.96, screen().view);
  const int top = core::world_to_device_y(20 + 12.96, screen().view);
  const auto p = [](int x, int y) { return std::to_string(x) + "," + std::to_string(y); };
  EXPECT_EQ(zone[0], p(left, 1000) + "-" + p(left, top));
  EXPECT_EQ(zone[1], p(left, top) + "-" + p(right, top));
  EXPECT_EQ(zone[2], p(right, top) + "-" + p(right, 1000));
}

// render_view returns StartRun only in the row that is simulating with a run requested, no steps
// done, no active loop and no run already scheduled. That row also sets run_scheduled to 1. A
// first_paint of 0 draws nothing, and printing draws without the sheet.
TEST_F(ViewDrawingTest, PaintBodyFollowsTheRunState) {
  struct Case {
    const char* caption;
    int first_paint, simulating, run_requested, steps_done, loop_active, run_scheduled;
    bool printing;
    PaintResult result;
    bool sheet_drawn;
    bool prompted;  // a paint never writes the prompt: during a run it stays the run's
    int scheduled_after;
  };
  const Case kCases[] = {
      {"before the first paint nothing is drawn", 0, 0, 0, 0, 0, 0, false, PaintResult::Drawn, false, false, 0},
      {"no simulation: sheet and path", 1, 0, 0, 0, 0, 0, false, PaintResult::Drawn, true, false, 0},
      {"printing leaves the sheet out", 1, 0, 0, 0, 0, 0, true, PaintResult::Drawn, false, false, 0},
      {"a requested run is queued", 1, 1, 1, 0, 0, 0, false, PaintResult::StartRun, true, false, 1},
      {"a queued run is not queued twice", 1, 1, 1, 0, 0, 1, false, PaintResult::Drawn, true, false, 1},
      {"a repaint during the run", 1, 1, 1, 0, 1, 0, false, PaintResult::Drawn, true, false, 0},
      {"a repaint after some steps", 1, 1, 1, 3, 0, 0, false, PaintResult::Drawn, true, false, 0},
      {"a finished run redraws its steps", 1, 1, 0, 3, 0, 0, false, PaintResult::Drawn, true, false, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.caption);
    // A fresh frame recorder per row keeps one row's prompts out of the next row's check.
    plat::ScopedRecordingFrame frame;
    PaintViewState& v = paint_view_state();
    v.first_paint = c.first_paint;
    v.run_scheduled = c.run_scheduled;
    SimulationState& s = simulation_state();
    s.simulating = c.simulating;
    s.run_requested = c.run_requested;
    s.steps_done = c.steps_done;
    s.loop_active = c.loop_active;
    // Every run-state field the body reads is written from the row before drawing, so rows do not
    // depend on their order.
    dc_.clear();
    EXPECT_EQ(render_view(screen(), c.printing), c.result);
    EXPECT_EQ(!segments(kBoundary).empty(), c.sheet_drawn);
    EXPECT_EQ(!frame.prompts.empty(), c.prompted);
    EXPECT_EQ(v.run_scheduled, c.scheduled_after);
  }
}

// While simulating with a run requested and the loop active, the paint leaves the suspended
// command untouched. Once both flags are clear, it sends 39179 to the remembered command 32806,
// makes that the active command in place of 32802 and clears suspended.
TEST_F(ViewDrawingTest, SuspendedCommandResumesAtTheEndOfAPaintButNotWhileARunIsPending) {
  std::vector<std::pair<int, int>> events;
  PaintViewState& v = paint_view_state();
  v.view_command = [&](int id, int event) { events.emplace_back(id, event); };
  v.first_paint = 1;
  v.suspended = 1;
  v.remembered_command = 32806;
  v.active_command = 32802;
  simulation_state().simulating = 1;
  simulation_state().run_requested = 1;
  simulation_state().loop_active = 1;
  plat::ScopedRecordingFrame frame;
  render_view(screen(), false);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(v.suspended, 1);
  simulation_state().loop_active = 0;
  simulation_state().run_requested = 0;
  render_view(screen(), false);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{32806, 39179}}));
  EXPECT_EQ(v.active_command, 32806);
  EXPECT_EQ(v.suspended, 0);
}

// first_paint runs the untitled and menu steps, with the switches step between them only when the
// command line carries a switch such as -C3. xor_colour becomes the work-area colour complemented
// in 24 bits, so 0xFFFFFF gives 0x000000. A graphic colour equal to the work area is replaced by
// that XOR colour. A missing import folder falls back to the data folder.
TEST_F(ViewDrawingTest, FirstPaintSetsTheViewColoursAndRunsTheStepsOnce) {
  const struct {
    const char* caption;
    std::vector<std::string> args;
    plat::Color work_area, graphic;
    std::string import_folder;  // "" for one that does not exist
    std::vector<std::string> steps;
    plat::Color graphic_after;
    bool import_falls_back;
  } kCases[] = {
      {"no switches, graphic colour kept", {"rund"}, 0xFFFFFF, 0x404040, "", {"untitled", "menu"}, 0x404040, true},
      {"switches; graphic colour equal to the work area becomes the XOR colour", {"rund", "-C3"}, 0x000000,
       0x000000, "", {"untitled", "switches", "menu"}, 0xFFFFFF, true},
      {"an existing import folder stays", {"rund"}, 0x102030, 0x405060, ".", {"untitled", "menu"}, 0x405060, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    // Each row needs a full reset because first_paint sets first_paint to 1 and does its work only
    // once.
    TearDown();
    SetUp();
    read_command_line(c.args);
    core::EnvSettings& env = core::env_settings();
    env.sheet_width = 2000, env.sheet_height = 1000;
    env.colours[core::kColourWorkArea] = c.work_area;
    env.colours[core::kColourGraphic] = c.graphic;
    // The data folder is the current directory. In the "." row the import folder is the same
    // directory, which is why the fallback check also accepts that case.
    env.data_folder = plat::current_dir();
    // A path that does not exist makes the fallback to the data folder observable.
    env.import_folder = c.import_folder.empty() ? "/no/such/folder/for/rund" : plat::current_dir();
    std::vector<std::string> steps;
    FirstPaintSteps hooks{[&] { steps.push_back("untitled"); }, [&] { steps.push_back("switches"); },
                          [&] { steps.push_back("menu"); }};
    // This 800 x 600 clip is the window the sheet is fitted into, and right and bottom come out as
    // 800 and 600. With 5 % margins, X runs -100..2100, so 2200 mm cover 800 pixels at 2.75 mm
    // each. The 600 pixels then span 1650 mm, which covers at least -50..1050 in Y.
    dc_.set_clip({0, 0, 800, 600});
    EXPECT_TRUE(first_paint(screen(), hooks));
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(paint_view_state().first_paint, 1);
    EXPECT_EQ(env.xor_colour, ~c.work_area & 0xFFFFFFu);
    EXPECT_EQ(screen().pen.background_colour, c.work_area);
    EXPECT_EQ(env.colours[core::kColourGraphic], c.graphic_after);
    EXPECT_EQ(env.import_folder == env.data_folder, c.import_falls_back || c.import_folder == ".");
    // The sheet with 5 % margins fills the 800 x 600 device window across its width.
    const core::ViewTransform& t = screen().view;
    EXPECT_EQ(t.right, 800);
    EXPECT_EQ(t.bottom, 600);
    EXPECT_DOUBLE_EQ(t.x0, -100);
    EXPECT_DOUBLE_EQ(t.x1, 2100);
    EXPECT_LE(t.y0, -50);
    EXPECT_GE(t.y1, 1050);
    EXPECT_DOUBLE_EQ(paint_view_state().history.slot[0].x0, -100);
    // Once only.
    EXPECT_FALSE(first_paint(screen(), hooks));
    EXPECT_EQ(steps, c.steps);
  }
}

// Starting a command sends it 39169 and makes it active. Whether the old command first gets 39178
// and may suspend, gets 16, or gets both, and in which order, depends on the pair, as each row
// lists. remembered_command takes the new command for 32800, 32806 and 32808 unless the old one
// suspended. 32805 sends nothing and changes nothing.
TEST_F(ViewDrawingTest, ViewCommandsSuspendCancelAndStartAsRouted) {
  using Events = std::vector<std::pair<int, int>>;
  const struct {
    const char* caption;
    int active;
    bool active_suspends;  // the active command suspends itself on 39178
    int command;
    Events events;
    int active_after, remembered_after, suspended_after;
  } kCases[] = {
      {"zoom window with nothing active", 0, false, 32800, {{32800, 39169}}, 32800, 32800, 0},
      {"zoom window over a command that will not suspend", 32806, false, 32800,
       {{32806, 39178}, {32806, 16}, {32800, 39169}}, 32800, 32800, 0},
      {"zoom window over a command that suspends", 32806, true, 32800, {{32806, 39178}, {32800, 39169}}, 32800,
       32806, 1},
      {"a transparent command cancels zoom window", 32800, false, 32802,
       {{32800, 16}, {32800, 39178}, {32802, 39169}}, 32802, 32806, 0},
      {"a transparent command suspends the query", 32807, true, 32804, {{32807, 39178}, {32804, 39169}}, 32804,
       32806, 1},
      {"a query cancels the active one", 32807, false, 32806, {{32807, 16}, {32806, 39169}}, 32806, 32806, 0},
      {"32808 is handled like 32806", 0, false, 32808, {{32808, 39169}}, 32808, 32808, 0},
      {"32805 does nothing", 32807, false, 32805, {}, 32807, 32806, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.caption);
    PaintViewState& v = paint_view_state();
    Events events;
    v.active_command = c.active;
    // Each row starts from the same remembered command and with nothing suspended.
    v.remembered_command = 32806;
    v.suspended = 0;
    v.view_command = [&](int id, int event) {
      events.emplace_back(id, event);
      // The stub plays the active command. It answers 39178 by setting suspended only in rows that
      // say it suspends itself, which is how the routing learns whether the suspension took hold.
      if (event == 39178 && c.active_suspends && id == c.active) v.suspended = 1;
    };
    on_view_range_command(c.command);
    EXPECT_EQ(events, c.events);
    EXPECT_EQ(v.active_command, c.active_after);
    EXPECT_EQ(v.remembered_command, c.remembered_after);
    EXPECT_EQ(v.suspended, c.suspended_after);
  }
}

// on_snap_command(32903) sets mode 3 only once snap_command is set, so the first call records no
// mode. Events go to the snap dispatcher only while snap_dispatching returns true, which is why
// both early 513 events reach the view command.
TEST_F(ViewDrawingTest, EventsOfASnapAwareCommandGoToTheSnapDispatcher) {
  PaintViewState& v = paint_view_state();
  std::vector<int> view_events, snap_events, modes;
  bool dispatching = false;
  v.view_command = [&](int, int event) { view_events.push_back(event); };
  v.snap_dispatcher = [&](int, int event) { snap_events.push_back(event); };
  v.snap_dispatching = [&] { return dispatching; };
  v.snap_mode = [&](int mode) { modes.push_back(mode); };
  v.active_command = 32807;
  on_snap_command(32903);  // not snap-aware yet: no mode
  send_view_event(513);
  v.snap_command = 1;
  on_snap_command(32903);
  send_view_event(513);  // snap-aware, but no command mode set: still the view command's
  dispatching = true;
  // Clicks, moves, Enter, Esc and the middle button go to the dispatcher; start, the middle
  // button's release, suspend and resume to the command, which hands the last two on itself.
  for (const int event : {513, 39174, 39175, 16, 519, 39169, 520, 39178, 39179}) send_view_event(event);
  EXPECT_EQ(view_events, (std::vector<int>{513, 513, 39169, 520, 39178, 39179}));
  EXPECT_EQ(snap_events, (std::vector<int>{513, 39174, 39175, 16, 519}));
  EXPECT_EQ(modes, std::vector<int>{3});
}

// While simulating with a run requested, scroll_view_by returns 0 and moves nothing. Otherwise it
// returns 1 and shifts the window by dx and by -dy in world units at scale 1, so (10, -20) moves
// x0 to 10 and y0 to 20. It also sends 39178 to the active command and clears active_command.
TEST_F(ViewDrawingTest, ScrollingIsRefusedWhileARunIsPendingAndSuspendsTheActiveCommand) {
  PaintViewState& v = paint_view_state();
  std::vector<std::pair<int, int>> events;
  v.view_command = [&](int id, int event) { events.emplace_back(id, event); };
  v.active_command = 32800;
  const plat::IRect client{0, 0, 1000, 1000};
  simulation_state().simulating = 1;
  simulation_state().run_requested = 1;
  EXPECT_EQ(scroll_view_by(10, 0, client), 0);
  EXPECT_EQ(screen().view.x0, 0);
  EXPECT_TRUE(events.empty());
  simulation_state().run_requested = 0;
  EXPECT_EQ(scroll_view_by(10, -20, client), 1);
  EXPECT_DOUBLE_EQ(screen().view.x0, 10);
  EXPECT_DOUBLE_EQ(screen().view.y0, 20);
  EXPECT_EQ(events, (std::vector<std::pair<int, int>>{{32800, 39178}}));
  EXPECT_EQ(v.active_command, 0);
  // The virtual extent ends: the scroll position stops at 0.
  EXPECT_EQ(scroll_view_by(-100000, 0, client), 1);
  EXPECT_EQ(v.scroll_position.x, 0);
}

// mark_line_hits(5) selects only the first of the two line-5 nodes, clears the earlier selection
// on the line-7 node and sets highlight_shown to 1. A line with no node leaves every node
// unselected.
TEST_F(ViewDrawingTest, MarkLineHitsSelectsTheFirstNodeOfTheLineOnly) {
  core::PathList& list = *core::path_store().main;
  const int lines[] = {3, 5, 5, 7};
  std::vector<core::PathNode*> nodes;
  for (int line : lines) {
    // Each hit node is placed at x = 100 × its line and y 100, and nc_line is then set by hand;
    // that line number is what mark_line_hits matches against.
    core::PathNode* n = core::add_hit_node(&list, 100.0 * line, 100.0, 0);
    ASSERT_NE(n, nullptr);
    n->nc_line = line;
    nodes.push_back(n);
  }
  nodes[3]->flags |= core::kNodeSelected;
  mark_line_hits(5, screen());
  EXPECT_EQ(nodes[0]->flags & core::kNodeSelected, 0u);
  EXPECT_NE(nodes[1]->flags & core::kNodeSelected, 0u);
  EXPECT_EQ(nodes[2]->flags & core::kNodeSelected, 0u);
  EXPECT_EQ(nodes[3]->flags & core::kNodeSelected, 0u);
  EXPECT_EQ(simulation_state().highlight_shown, 1);
  mark_line_hits(6, screen());  // no node of line 6: nothing stays selected
  for (const core::PathNode* n : nodes) EXPECT_EQ(n->flags & core::kNodeSelected, 0u);
}

}  // namespace
}  // namespace sim
