// View navigation driven by its event codes without a window: zoom window with its rubber band and
// its zero rectangle, the ring of eight previous views, zoom all and zoom extents with their
// fallbacks, transparent commands suspending and resuming a running command, and the F5, F6 and
// wheel zooms at their limits.
#include "simulator/view/view_navigation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "simulator/ids/command_ids.h"
#include "simulator/view/view_state.h"
#include "tests/simulator/simulation/simulation_fixture.h"

namespace sim::testing {
namespace {

constexpr int kWaiting = 32806;  // a command that suspends itself behind transparent ones

// World 0..1000 on a 1000 x 1000 image, a millimetre a pixel; sheet 2000 x 1000 at the origin.
class ViewNavigationTest : public SimulationTest {
 protected:
  plat::ImageDC image_{1000, 1000, 0xFFFFFF};
  std::vector<std::pair<int, int>> waiting_events_;  // (id, event) the waiting command received

  void SetUp() override {
    SimulationTest::SetUp();
    PaintViewState& v = paint_view_state();
    v.screen.attach(image_);
    v.screen.view.device_width = v.screen.view.device_height = 1000;
    v.screen.view.sheet_width = 2000;
    v.screen.view.sheet_height = 1000;
    core::set_view_window(0, 0, 1000, 1000, v.screen);
    core::env_settings().xor_colour = 0x000000;
    // The view commands, plus one drawing command that can wait behind a transparent one.
    v.view_command = [this](int id, int event) {
      PaintViewState& s = paint_view_state();
      if (id != kWaiting) {
        view_command(id, event, s.screen);
        return;
      }
      waiting_events_.emplace_back(id, event);
      if (event == cmd::kEventSuspend) {
        s.suspended = 1;
        s.remembered_command = kWaiting;
      }
    };
  }
  core::DrawContext& screen() { return paint_view_state().screen; }
  core::WorldRect window() { return current_window(screen()); }
  void click(int x, int y) {
    paint_view_state().mouse_point = {x, y};
    send_view_event(cmd::kEventLeftClick);
  }
  void move(int x, int y) {
    paint_view_state().mouse_point = {x, y};
    send_view_event(cmd::kEventMouseMoved);
  }
  // Zoom window from device (x0, y0) to (x1, y1).
  void zoom_window(int x0, int y0, int x1, int y1) {
    on_view_range_command(cmd::kZoomWindow);
    click(x0, y0);
    move(x1, y1);
    click(x1, y1);
  }
  bool image_blank() const {
    for (int y = 0; y < 1000; ++y)
      for (int x = 0; x < 1000; ++x)
        if (image_.pixel(x, y) != 0xFFFFFF) return false;
    return true;
  }
  std::size_t beeps() const { return ui_.beeps.size(); }
  static bool prompt_ends_with(int message) {
    const std::string& p = core::prompt_text();
    const std::string& m = core::message_text(core::kFirstMessageId + message);
    return p.size() >= m.size() && p.compare(p.size() - m.size(), m.size(), m) == 0;
  }
};

void expect_window(const core::WorldRect& w, double x0, double y0, double x1, double y1) {
  EXPECT_NEAR(w.x0, x0, 1e-6);
  EXPECT_NEAR(w.y0, y0, 1e-6);
  EXPECT_NEAR(w.x1, x1, 1e-6);
  EXPECT_NEAR(w.y1, y1, 1e-6);
}

TEST_F(ViewNavigationTest, ZoomWindowTakesTwoCornersAndIgnoresAZeroRectangle) {
  on_view_range_command(cmd::kZoomWindow);
  EXPECT_TRUE(prompt_ends_with(17));
  click(100, 900);  // world (100, 100)
  EXPECT_TRUE(prompt_ends_with(16));
  move(400, 700);
  EXPECT_FALSE(image_blank());  // the rubber band
  // Same device X, then same device Y: no window, still waiting for the second corner.
  click(100, 600);
  click(300, 900);
  EXPECT_EQ(paint_view_state().active_command, cmd::kZoomWindow);
  expect_window(window(), 0, 0, 1000, 1000);
  const int invalidates = host_.invalidates;
  click(300, 700);  // world (300, 300)
  EXPECT_TRUE(image_blank());  // the band erased by drawing it again
  expect_window(window(), 100, 100, 300, 300);
  EXPECT_EQ(paint_view_state().active_command, 0);
  EXPECT_EQ(core::prompt_text(), "");
  EXPECT_EQ(host_.invalidates, invalidates + 1);
  // The window before it went into the ring.
  on_view_range_command(cmd::kPreviousView);
  expect_window(window(), 0, 0, 1000, 1000);
}

TEST_F(ViewNavigationTest, CancelErasesTheBandAndResumesASuspendedCommand) {
  paint_view_state().active_command = kWaiting;
  on_view_range_command(cmd::kZoomWindow);
  EXPECT_EQ(paint_view_state().suspended, 1);
  click(100, 900);
  move(300, 500);
  send_view_event(cmd::kEventCancel);
  EXPECT_TRUE(image_blank());
  EXPECT_EQ(paint_view_state().active_command, kWaiting);
  EXPECT_EQ(paint_view_state().suspended, 0);
  EXPECT_EQ(waiting_events_.back().second, cmd::kEventResume);
  expect_window(window(), 0, 0, 1000, 1000);
}

TEST_F(ViewNavigationTest, RingKeepsTheLastEightWindows) {
  // Nine zoom windows, each 10 pixels in from the last.
  std::vector<core::WorldRect> before;
  for (int n = 0; n < 9; ++n) {
    before.push_back(window());
    zoom_window(10, 10, 990, 990);
  }
  // Previous view walks back eight times, newest first; the ninth beeps and changes nothing.
  for (int n = 8; n >= 1; --n) {
    SCOPED_TRACE(n);
    on_view_range_command(cmd::kPreviousView);
    const core::WorldRect w = window();
    expect_window(w, before[static_cast<std::size_t>(n)].x0, before[static_cast<std::size_t>(n)].y0,
                  before[static_cast<std::size_t>(n)].x1, before[static_cast<std::size_t>(n)].y1);
  }
  const std::size_t beeped = beeps();
  const core::WorldRect last = window();
  on_view_range_command(cmd::kPreviousView);
  EXPECT_EQ(beeps(), beeped + 1);
  EXPECT_EQ(window(), last);
  EXPECT_EQ(paint_view_state().active_command, 0);
}

TEST_F(ViewNavigationTest, TransparentCommandsSuspendAndTheNextPaintResumes) {
  core::ElementList& drawing = core::current_part_drawing();
  core::add_line_element(drawing, 100, 200, 300, 400);
  for (int id : {cmd::kPreviousView, cmd::kZoomAll, cmd::kZoomExtents, cmd::kRefresh}) {
    SCOPED_TRACE(id);
    waiting_events_.clear();
    PaintViewState& v = paint_view_state();
    save_view(screen());  // previous view has a window to go back to
    v.active_command = kWaiting;
    on_view_range_command(id);
    ASSERT_FALSE(waiting_events_.empty());
    EXPECT_EQ(waiting_events_.front().second, cmd::kEventSuspend);
    EXPECT_EQ(v.suspended, 1);
    resume_suspended_command();  // what the paint does at its end
    EXPECT_EQ(v.active_command, kWaiting);
    EXPECT_EQ(waiting_events_.back().second, cmd::kEventResume);
  }
  // Previous view with an empty ring beeps and gives the command back at once.
  waiting_events_.clear();
  paint_view_state().history = {};
  paint_view_state().active_command = kWaiting;
  const std::size_t beeped = beeps();
  on_view_range_command(cmd::kPreviousView);
  EXPECT_EQ(beeps(), beeped + 1);
  EXPECT_EQ(paint_view_state().active_command, kWaiting);
  EXPECT_EQ(paint_view_state().suspended, 0);
  EXPECT_EQ(waiting_events_.back().second, cmd::kEventResume);
  // The keys and the wheel suspend it the same way.
  for (auto key : {zoom_in_at_cursor, key_previous_view, wheel_zoom_in}) {
    waiting_events_.clear();
    paint_view_state().active_command = kWaiting;
    key(screen());
    EXPECT_EQ(paint_view_state().active_command, 0);
    resume_suspended_command();
    EXPECT_EQ(paint_view_state().active_command, kWaiting);
    ASSERT_EQ(waiting_events_.size(), 2u);
    EXPECT_EQ(waiting_events_.back().second, cmd::kEventResume);
  }
  // With a command suspended, the wheel only asks for a paint.
  paint_view_state().suspended = 1;
  const core::WorldRect w = window();
  wheel_zoom_in(screen());
  EXPECT_EQ(window(), w);
}

TEST_F(ViewNavigationTest, ZoomExtentsFallsBackFromProgramToDrawingToSheet) {
  struct Case {
    const char* caption;
    std::function<void()> make;
    core::WorldRect fits;  // the window must hold this box and be centred on it
    bool least_window;     // the box is degenerate: the window is the least one
  };
  const std::vector<Case> cases = {
      {"program: an RO 10 hit at (500, 300) and one at (700, 300)",
       [] {
         core::add_hit_node(core::path_store().main.get(), 500, 300, 1)->hit()->code = 100;
         core::add_hit_node(core::path_store().main.get(), 700, 300, 1)->hit()->code = 100;
       },
       {495 - 10.5, 295 - 0.5, 705 + 10.5, 305 + 0.5}, false},
      {"no program: the drawing", [] { core::add_line_element(core::current_part_drawing(), 100, 200, 300, 400); },
       {90, 190, 310, 410}, false},
      {"neither: the sheet window", [] {}, {-100, -50, 2100, 1050}, false},
      {"one point: the least window, never a zero scale",
       [] { core::add_point_element(core::current_part_drawing(), 42, 24); }, {42, 24, 42, 24}, true},
      {"points on one vertical line: fitted by their height",
       [] {
         core::add_line_element(core::current_part_drawing(), 50, 0, 50, 100);
       },
       {50, -5, 50, 105}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    SetUp();
    c.make();
    on_view_range_command(cmd::kZoomExtents);
    const core::WorldRect w = window();
    const core::ViewTransform& t = screen().view;
    EXPECT_GT(t.scale_x, 0);
    EXPECT_LE(w.x0, c.fits.x0 + 1e-6);
    EXPECT_LE(w.y0, c.fits.y0 + 1e-6);
    EXPECT_GE(w.x1, c.fits.x1 - 1e-6);
    EXPECT_GE(w.y1, c.fits.y1 - 1e-6);
    EXPECT_NEAR((w.x0 + w.x1) / 2, (c.fits.x0 + c.fits.x1) / 2, 1e-6);
    EXPECT_NEAR((w.y0 + w.y1) / 2, (c.fits.y0 + c.fits.y1) / 2, 1e-6);
    // Fitted: one side of the box fills the view.
    const bool fills = std::abs((w.x1 - w.x0) - (c.fits.x1 - c.fits.x0)) < 1e-6 ||
                       std::abs((w.y1 - w.y0) - (c.fits.y1 - c.fits.y0)) < 1e-6;
    if (c.least_window)
      EXPECT_NEAR(w.x1 - w.x0, kMinZoomWindow, 1e-12);
    else
      EXPECT_TRUE(fills);
  }
}

TEST_F(ViewNavigationTest, ZoomAllShowsTheSheetAndEmptiesTheRing) {
  zoom_window(100, 100, 300, 300);
  paint_view_state().scroll_position = {5, 5};
  on_view_range_command(cmd::kZoomAll);
  const core::WorldRect w = window();
  // The sheet 2000 x 1000 with 5 % margins, fitted by its width on the square view.
  EXPECT_NEAR(w.x0, -100, 1e-6);
  EXPECT_NEAR(w.x1, 2100, 1e-6);
  EXPECT_NEAR((w.y0 + w.y1) / 2, 500, 1e-6);
  EXPECT_EQ(paint_view_state().scroll_position.x, kScrollTotalX / 2);
  const std::size_t beeped = beeps();
  on_view_range_command(cmd::kPreviousView);
  EXPECT_EQ(beeps(), beeped + 1);
}

// F5 and the wheel zoom about the cursor and stop with a beep at 0.01 and 1e6; the window never
// reaches a zero scale, and F6 walks back the F5 steps.
TEST_F(ViewNavigationTest, KeyAndWheelZoomsStopAtTheirLimits) {
  struct Case {
    const char* caption;
    void (*zoom)(core::DrawContext&);
    double factor;  // of the window's width per step
  };
  const Case cases[] = {
      {"F5 in by 4", zoom_in_at_cursor, 0.25},
      {"wheel in by 2", wheel_zoom_in, 0.5},
      {"wheel out by 2", wheel_zoom_out, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    next_case();
    SetUp();
    paint_view_state().mouse_point = {250, 750};  // world (250, 250)
    int steps = 0;
    std::size_t beeped = beeps();
    while (beeps() == beeped && steps < 100) {
      const core::WorldRect before = window();
      const core::Point2D cursor = device_to_world_point({250, 750}, screen().view);
      c.zoom(screen());
      ++steps;
      const core::WorldRect after = window();
      if (beeps() != beeped) {
        EXPECT_EQ(after, before);  // the step that beeps leaves the window alone
        break;
      }
      EXPECT_NEAR(after.x1 - after.x0, (before.x1 - before.x0) * c.factor, 1e-9 * (before.x1 - before.x0));
      const double tolerance = 1e-6 * (before.x1 - before.x0);
      if (c.zoom == zoom_in_at_cursor) {
        // F5 centres the cursor's point.
        EXPECT_NEAR((after.x0 + after.x1) / 2, cursor.x, tolerance);
        EXPECT_NEAR((after.y0 + after.y1) / 2, cursor.y, tolerance);
      } else {
        // The wheel keeps the cursor's point under the cursor.
        const core::Point2D still = device_to_world_point({250, 750}, screen().view);
        EXPECT_NEAR(still.x, cursor.x, tolerance);
        EXPECT_NEAR(still.y, cursor.y, tolerance);
      }
    }
    const double width = window().x1 - window().x0;
    EXPECT_GT(screen().view.scale_x, 0);
    if (c.factor < 1) {
      EXPECT_GE(width, kMinZoomWindow);
      EXPECT_LT(width * c.factor, kMinZoomWindow);
    } else {
      EXPECT_LE(width, kMaxZoomWindow);
      EXPECT_GT(width * c.factor, kMaxZoomWindow);
    }
    // F5 steps went into the ring (at most eight); the wheel's did not.
    const core::WorldRect last = window();
    key_previous_view(screen());
    if (c.zoom == zoom_in_at_cursor)
      EXPECT_NEAR(window().x1 - window().x0, width * 4, 1e-9 * width * 4);
    else
      EXPECT_EQ(window(), last);
  }
}

}  // namespace
}  // namespace sim::testing
