// The query commands driven by the view's event codes through the snap dispatcher, as the view
// sends them: measuring with its rubber band and a zoom in between, point coordinates with the
// two-figure extension snap, the middle button's snap menu, suspend and resume of every snap mode,
// and locate selecting hits and marking their NC line.
#include "simulator/commands/view_queries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "simulator/commands/query_reports.h"
#include "simulator/commands/snap_dispatcher.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/ids/command_ids.h"
#include "simulator/view/view_navigation.h"
#include "simulator/view/view_state.h"
#include "tests/simulator/simulation/simulation_fixture.h"
#include "tests/support/view_setup.h"

namespace sim::testing {
namespace {

using core::Point2D;

// The image and the view are both kSize pixels square, and the fixture sets the view to one world
// unit per pixel, so before any zoom a world point such as (100, 100) lands on pixel (100, 100).
constexpr int kSize = 1000;

// A round hit (T1, radius 5) at (100, 100) on line 1 and a square hit (T2, 20) at (200, 100) on
// line 2, on a view of one unit a pixel.
class ViewQueriesTest : public SimulationTest {
 protected:
  // The menu texts set here are the command names that begin every prompt the tests expect, for
  // example "距離量測 起始點: 中心點".
  void SetUp() override {
    SimulationTest::SetUp();
    frame_.menu[cmd::kLocateHit] = "圖形定位";
    frame_.menu[cmd::kMeasureDistance] = "距離量測";
    frame_.menu[cmd::kPointCoordinates] = "點座標";
    core::PathList& list = *core::path_store().main;
    for (const int line : {1, 2}) {
      core::PathNode* n = core::add_hit_node(&list, 100.0 * line, 100, line);
      n->hit()->code = 100;
      n->nc_line = line;
    }
    PaintViewState& v = paint_view_state();
    v.screen.attach(image_);
    test_support::set_unit_view(v.screen.view, kSize, kSize);
    // These are the pick tolerances in the view's units. The clicks below are placed 0.5 to 6
    // units from a figure, and (500, 500) is placed far from every hit.
    v.screen.view.pick_small = 6;
    v.screen.view.pick_large = 8;
    v.screen.pen.background_colour = 0xFFFFFF;
    core::env_settings().xor_colour = 0x000000;
    // Each popup request is recorded instead of shown, so the middle-button test can check which
    // menu id the dispatcher asked for.
    v.popup_menu = [this](int id) { popups_.push_back(id); };
    install_view_commands();
    install_snap_dispatcher();
  }

  core::DrawContext& screen() { return paint_view_state().screen; }
  // The world point goes through the current view, so after a zoom the same world coordinates give
  // different device pixels. This lets the clicks stay in world units across a zoom.
  void send_at(int event, double x, double y) {
    paint_view_state().mouse_point = world_to_device_point({x, y}, screen().view);
    send_view_event(event);
  }
  void click(double x, double y) { send_at(cmd::kEventLeftClick, x, y); }
  void move(double x, double y) { send_at(cmd::kEventMouseMoved, x, y); }
  // Snap commands are numbered from kSnapFirst, so mode 7 is sent as kSnapFirst + 7, just as the
  // snap menu would send it.
  void choose_snap_mode(int mode) { on_snap_command(cmd::kSnapFirst + mode); }
  // This takes a row-major copy of every pixel, so the band tests can compare whole images for
  // exact equality.
  std::vector<plat::Color> pixels() const {
    std::vector<plat::Color> p;
    for (int y = 0; y < kSize; y += 1)
      for (int x = 0; x < kSize; x += 1) p.push_back(image_.pixel(x, y));
    return p;
  }

  plat::ImageDC image_{kSize, kSize, 0xFFFFFF};
  std::vector<int> popups_;
};

TEST_F(ViewQueriesTest, MeasuringReportsTwoSnappedPointsOrEndsQuietly) {
  struct Case {
    const char* caption;
    int mode;
    Point2D click1, click2;
    bool box;
    Point2D first, second;  // the snapped points when a box shows
  };
  // In the second case the clicks land 1 unit outside the square's corners (210, 110) and (190,
  // 90), and end-point snap pulls them back onto the corners. In the third case both clicks lie
  // within 6 units of the round hit, so both snap to its centre (100, 100) and the two points are
  // equal.
  const std::vector<Case> cases = {
      {"no snap: the clicks themselves", 0, {10, 10}, {13, 14}, true, {10, 10}, {13, 14}},
      {"end points of the square", 2, {211, 111}, {189, 89}, true, {210, 110}, {190, 90}},
      {"the centre snapped twice: no box", 1, {106, 100}, {100, 94.5}, false, {}, {}},
      {"the second point equal to the first: no box", 0, {50, 50}, {50, 50}, false, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    view_command_state().snap_mode = c.mode;
    start_query_command(cmd::kMeasureDistance);
    // snap_command is 1 while the measuring command runs, which is what lets the snap menu's
    // commands reach it.
    EXPECT_EQ(paint_view_state().snap_command, 1) << "the snap menu is in reach";
    click(c.click1.x, c.click1.y);
    EXPECT_EQ(view_command_state().first_point_flag, 1);
    // rfind with position 0 checks only that the prompt begins with the second-point text. In snap
    // modes the prompt can also carry the mode's name after that text.
    EXPECT_EQ(frame_.prompts.back().rfind("距離量測 到達點: ", 0), 0u);
    click(c.click2.x, c.click2.y);
    // ASSERT stops the case before boxes[0] is read when no box exists.
    ASSERT_EQ(ui_.boxes.size(), c.box ? 1u : 0u);
    if (c.box) {
      EXPECT_EQ(ui_.boxes[0].text, distance_report_text(c.first, c.second));
      EXPECT_EQ(ui_.boxes[0].title, "距離量測");
    }
    // The checks below run for every case: the command ends after the second click whether a
    // report box appeared or not, and the prompt line is cleared.
    EXPECT_EQ(paint_view_state().active_command, 0) << "the command ends after the second point";
    EXPECT_EQ(view_command_state().command_mode, 0);
    EXPECT_EQ(frame_.last_prompt(), "");
  }
}

// In mode 1 a click must find a centre. This test checks what happens when nothing lies within
// reach.
TEST_F(ViewQueriesTest, AClickThatFindsNothingBeepsAndTheCommandKeepsWaiting) {
  view_command_state().snap_mode = 1;
  start_query_command(cmd::kMeasureDistance);
  EXPECT_EQ(frame_.last_prompt(), "距離量測 起始點: 中心點");
  const std::size_t beeps = ui_.beeps.size();
  // (500, 500) is far from both hits, so the dispatcher beeps and names the failed mode. It keeps
  // the click from the command and leaves command_mode at kCommandModeSnapNext, so the next click
  // is still snapped.
  click(500, 500);
  EXPECT_EQ(ui_.beeps.size(), beeps + 1);
  EXPECT_EQ(frame_.last_prompt(), "距離量測 未找到 中心點");
  EXPECT_EQ(view_command_state().first_point_flag, 0) << "the command did not see the click";
  EXPECT_EQ(view_command_state().command_mode, kCommandModeSnapNext);
  // This click lies 6 units from the round hit and snaps to its centre. That shows the command is
  // still waiting after the earlier miss.
  click(106, 100);
  EXPECT_EQ(view_command_state().first_point.point, (Point2D{100, 100}));
  send_view_event(cmd::kEventCancel);
  EXPECT_TRUE(ui_.boxes.empty());
  EXPECT_EQ(paint_view_state().active_command, 0);
}

TEST_F(ViewQueriesTest, RubberBandFollowsTheCursorAndAZoomMovesItsAnchor) {
  start_query_command(cmd::kMeasureDistance);
  click(100, 100);
  // The snapshot is taken after the first point and before any movement, so it holds the image
  // with no band.
  const std::vector<plat::Color> clean = pixels();
  move(300, 200);
  ASSERT_EQ(view_command_state().band.drawn, 1);
  const std::vector<plat::Color> at_a = pixels();
  EXPECT_NE(at_a, clean);
  // Moving away and then back to (300, 200) must give the same pixels as before. This only holds
  // if each move removes the previous band completely before drawing the new one.
  move(700, 900);
  move(300, 200);
  EXPECT_EQ(pixels(), at_a) << "the earlier band was erased exactly";

  // F5 zooms in by 4 about the cursor: the command is suspended, its band goes.
  paint_view_state().mouse_point = world_to_device_point({150, 150}, screen().view);
  // The zoom suspends the command: the band is taken off the image, and last_point_valid is
  // cleared because the old device anchor no longer fits the new view.
  zoom_in_at_cursor(screen());
  EXPECT_EQ(view_command_state().band.drawn, 0);
  EXPECT_EQ(pixels(), clean);
  EXPECT_EQ(paint_view_state().suspended, 1);
  EXPECT_EQ(view_command_state().last_point_valid, 0);
  // On resume the band's anchor is worked out again from the first world point (100, 100) through
  // the zoomed view.
  resume_suspended_command();  // what the next paint does
  const plat::IPoint anchor = world_to_device_point({100, 100}, screen().view);
  EXPECT_EQ(view_command_state().band.anchor.x, anchor.x);
  EXPECT_EQ(view_command_state().band.anchor.y, anchor.y);
  // Under the unit view the anchor would be pixel 100. A different value proves that the anchor
  // was recomputed and not kept.
  EXPECT_NE(anchor.x, 100) << "the window did change";
  EXPECT_EQ(view_command_state().last_point_valid, 1);
  EXPECT_EQ(view_command_state().command_mode, kCommandModeSnapNext);
  EXPECT_EQ(frame_.last_prompt(), "距離量測 到達點: ");
  // The second point is given in world units, so the report is the same distance as an unzoomed
  // measurement from (100, 100) to (103, 104).
  click(103, 104);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, distance_report_text({100, 100}, {103, 104}));
}

// Mode 7 takes two figures and reports where they cross. First the bottom side y = 90 is picked,
// then the top side y = 110, which is parallel and is refused, and then the right side x = 210,
// which meets the bottom side at (210, 90).
TEST_F(ViewQueriesTest, ExtensionSnapTakesTwoFiguresAndPassesTheirIntersection) {
  start_query_command(cmd::kPointCoordinates);
  choose_snap_mode(7);
  EXPECT_EQ(frame_.last_prompt(), "點座標 位置: 第一個圖形");
  click(205, 91);  // the square's bottom side
  EXPECT_TRUE(ui_.boxes.empty()) << "the first figure is only recorded";
  EXPECT_EQ(frame_.last_prompt(), "點座標 位置: 第二個圖形");
  EXPECT_EQ(view_command_state().figure_state, kFigureSecond);
  const std::size_t beeps = ui_.beeps.size();
  click(195, 109);  // the top side: parallel
  EXPECT_EQ(ui_.beeps.size(), beeps + 1);
  EXPECT_TRUE(ui_.boxes.empty());
  // A refused second figure keeps kFigureSecond, so only the second pick is repeated and the first
  // figure is kept.
  EXPECT_EQ(view_command_state().figure_state, kFigureSecond) << "the second figure can be picked again";
  click(209, 104);  // the right side
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, " X=210.00          Y=90.00");
  EXPECT_EQ(ui_.boxes[0].title, "點座標");
  EXPECT_EQ(paint_view_state().active_command, 0);
  // The intersection is marked in dark red.
  const plat::IPoint p = world_to_device_point({210, 90}, screen().view);
  int marked = 0;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx) marked += image_.pixel(p.x + dx, p.y + dy) == 0x000080;
  EXPECT_GT(marked, 2);
}

// If the right side were taken as the first figure, the second click near the same side would pick
// a figure parallel to it, and no box would appear.
TEST_F(ViewQueriesTest, AFigureIsTheLineNearestTheClickNotTheLastOneWithinReach) {
  // Near the square's corner both the bottom (1 away) and the right side (1.5 away) lie within the
  // tolerance; the figure is the nearer bottom, so the right side then meets it at the corner.
  start_query_command(cmd::kPointCoordinates);
  choose_snap_mode(7);
  click(208.5, 91);
  click(209.5, 104);
  ASSERT_EQ(ui_.boxes.size(), 1u);
  EXPECT_EQ(ui_.boxes[0].text, " X=210.00          Y=90.00");
}

// The pending first figure of mode 7 is recorded by this click near the bottom side.
TEST_F(ViewQueriesTest, MiddleButtonDropsTheFirstFigureAndShowsTheSnapMenu) {
  start_query_command(cmd::kMeasureDistance);
  choose_snap_mode(7);
  click(205, 91);
  ASSERT_EQ(view_command_state().figure_state, kFigureSecond);
  // The middle button clears the pending figure and asks for the snap popup, but the running
  // command is left in place.
  send_view_event(cmd::kEventMiddleDown);
  EXPECT_EQ(popups_, std::vector<int>{cmd::kSnapPopupMenu});
  EXPECT_EQ(view_command_state().figure_state, kFigureIdle);
  EXPECT_EQ(paint_view_state().active_command, cmd::kMeasureDistance) << "the command goes on";
  // Mode 7 without a figure pending: the line's click goes to the command as it is.
  click(205, 91);
  EXPECT_EQ(view_command_state().first_point_flag, 1);
  EXPECT_EQ(view_command_state().first_point.point, (Point2D{205, 91}));
}

// This runs for each snap mode from 1 to 8. While the zoom runs the snap mode and the cursor are
// neutral, and after resume both come back along with the prompt.
TEST_F(ViewQueriesTest, AZoomInsideACommandGivesBackItsSnapModeAndPrompt) {
  for (int mode = 1; mode <= 8; ++mode) {
    SCOPED_TRACE(mode);
    next_case();
    start_query_command(cmd::kPointCoordinates);
    choose_snap_mode(mode);
    const std::string shown = frame_.last_prompt();
    // The mouse point is given in device pixels here, because only the zoom uses it.
    paint_view_state().mouse_point = {500, 500};
    zoom_in_at_cursor(screen());
    EXPECT_EQ(view_command_state().snap_mode, 0) << "no snapping while the zoom runs";
    EXPECT_EQ(core::cursor_mode(), 0);
    resume_suspended_command();
    EXPECT_EQ(view_command_state().snap_mode, mode);
    EXPECT_EQ(view_command_state().command_mode, kCommandModeSnapNext);
    EXPECT_EQ(core::cursor_mode(), kCursorSnap);
    // Every mode whose name showed shows it again; mode 7 shows its plain prompt.
    EXPECT_EQ(frame_.last_prompt(), mode == 7 ? std::string("點座標 位置: ") : shown);
  }
}

TEST_F(ViewQueriesTest, StartEventGivenToTheDispatcherDoesNothing) {
  start_query_command(cmd::kMeasureDistance);
  // A copy of the whole state taken before the call lets the test show that the start event
  // changes neither the command mode nor the prompt list.
  const ViewCommandState before = view_command_state();
  const std::size_t prompts = frame_.prompts.size();
  EXPECT_EQ(snap_command_event(cmd::kEventStart, screen()), 0);
  EXPECT_EQ(view_command_state().command_mode, before.command_mode);
  EXPECT_EQ(frame_.prompts.size(), prompts);
}

// A snap command with no snap-aware command running is dropped. Once a mode is set inside a
// command, it outlives that command.
TEST_F(ViewQueriesTest, SnapCommandsOutsideASnapAwareCommandAreIgnored) {
  choose_snap_mode(3);
  EXPECT_EQ(view_command_state().snap_mode, 0);
  start_query_command(cmd::kPointCoordinates);
  choose_snap_mode(3);
  EXPECT_EQ(view_command_state().snap_mode, 3);
  send_view_event(cmd::kEventCancel);
  choose_snap_mode(5);
  EXPECT_EQ(view_command_state().snap_mode, 3) << "the mode chosen last stays for the next command";
}

TEST_F(ViewQueriesTest, LocateSelectsTheClickedHitAndMarksItsLine) {
  // The simulating flag is set before the command starts; the shown checks cover the selection and
  // the host's line marks.
  simulation_state().simulating = 1;
  start_query_command(cmd::kLocateHit);
  EXPECT_EQ(frame_.last_prompt(), "圖形定位 選取路徑: ");
  EXPECT_EQ(core::cursor_mode(), kCursorPick);
  EXPECT_EQ(view_command_state().command_mode, kCommandModePick);
  click(104, 100);
  EXPECT_EQ(main_flags(), "1,0");
  EXPECT_EQ(host_.marks, std::vector<int>{1});
  EXPECT_EQ(simulation_state().highlight_shown, 1);
  click(205, 95);
  EXPECT_EQ(main_flags(), "0,1") << "the next pick replaces the selection";
  EXPECT_EQ(host_.marks, (std::vector<int>{1, 2}));
  const std::size_t beeps = ui_.beeps.size();
  // A miss beeps and keeps both the selection and the prompt. The command also stays active for
  // further picks.
  click(500, 500);
  EXPECT_EQ(ui_.beeps.size(), beeps + 1);
  EXPECT_EQ(main_flags(), "0,1") << "a click on nothing changes nothing";
  EXPECT_EQ(frame_.last_prompt(), "圖形定位 選取路徑: ");
  EXPECT_EQ(paint_view_state().active_command, cmd::kLocateHit);

  paint_view_state().mouse_point = {500, 500};
  // In pick mode the zoom clears command_mode, and resume restores kCommandModePick together with
  // the pick cursor and the prompt.
  zoom_in_at_cursor(screen());
  EXPECT_EQ(view_command_state().command_mode, 0);
  resume_suspended_command();
  EXPECT_EQ(view_command_state().command_mode, kCommandModePick);
  EXPECT_EQ(core::cursor_mode(), kCursorPick);
  EXPECT_EQ(frame_.last_prompt(), "圖形定位 選取路徑: ");

  // Cancel clears the selection as well as ending the command.
  send_view_event(cmd::kEventCancel);
  EXPECT_EQ(main_flags(), "0,0");
  EXPECT_EQ(paint_view_state().active_command, 0);
  EXPECT_EQ(view_command_state().command_mode, 0);
  EXPECT_EQ(frame_.last_prompt(), "");
}

}  // namespace
}  // namespace sim::testing
