// The nesting view's window: fit and centre, pick tolerance, grid rounding, ortho and window test.
#include "nesting/engine/graphics/view_window.h"

#include <gtest/gtest.h>

namespace {

// The device rectangle covers the whole client area with square pixels. The world window and scale
// are left for each test to set.
core::ViewTransform client(int width, int height) {
  core::ViewTransform v;
  v.device_width = width;
  v.device_height = height;
  v.left = 0;
  v.top = 0;
  v.right = width;
  v.bottom = height;
  v.pixel_aspect = 1.0;
  return v;
}

TEST(NestViewWindow, FitAndCentre) {
  const struct {
    const char* caption;
    double x0, y0, x1, y1;
    // With an 800 × 400 client, 1000 × 100 needs 1000/800 = 1.25 units a pixel across but only
    // 0.25 down, so the scale is 1.25. The visible height of 400·1.25 = 500 is then centred on y =
    // 50, giving -200..300. For 100 × 400 the height decides at scale 1, and a width of 800
    // centred on x = 50 gives -350..450.
    double wx0, wy0, wx1, wy1, scale;
  } cases[] = {
      // 800 x 400 client area.
      {"wider than the client: scale from the width", 0, 0, 1000, 100, 0, -200, 1000, 300, 1.25},
      {"taller than the client: scale from the height", 0, 0, 100, 400, -350, 0, 450, 400, 1.0},
      {"same aspect takes the height branch", 10, 20, 810, 420, 10, 20, 810, 420, 1.0},
  };
  for (const auto& c : cases) {
    core::ViewTransform v = client(800, 400);
    nest::NestViewState view;
    nest::set_nest_view_window(c.x0, c.y0, c.x1, c.y1, v, view);
    EXPECT_DOUBLE_EQ(v.scale_x, c.scale) << c.caption;
    EXPECT_DOUBLE_EQ(v.scale_y, c.scale) << c.caption;
    EXPECT_NEAR(v.x0, c.wx0, 1e-9) << c.caption;
    EXPECT_NEAR(v.y0, c.wy0, 1e-9) << c.caption;
    EXPECT_NEAR(v.x1, c.wx1, 1e-9) << c.caption;
    EXPECT_NEAR(v.y1, c.wy1, 1e-9) << c.caption;
    // The pick tolerance is 8 pixels times the scale times √2, so at scale 1.25 it is about
    // 14.142136.
    EXPECT_NEAR(view.pick_tolerance, 8 * c.scale * 1.4142136, 1e-9) << c.caption;
    EXPECT_DOUBLE_EQ(view.half_pick_tolerance, view.pick_tolerance / 2) << c.caption;
  }
}

TEST(NestViewWindow, SheetViewHasThreePercentMargins) {
  core::ViewTransform v = client(800, 400);
  v.sheet_x = 100;
  v.sheet_y = 50;
  v.sheet_width = 2000;
  v.sheet_height = 1000;
  nest::NestViewState view;
  // A non-zero count shows that sheet_view_extents clears the view history and stores its own
  // rectangle as the first entry.
  view.previous_count = 4;
  const core::WorldRect r = nest::sheet_view_extents(v, view);
  // The margins are 3 % of 2000 = 60 and 3 % of 1000 = 30. That gives 100-60 = 40, 50-30 = 20,
  // 100+2000+60 = 2160 and 50+1000+30 = 1080.
  EXPECT_EQ(r, (core::WorldRect{40, 20, 2160, 1080}));
  EXPECT_EQ(view.previous_views[0], r);
  EXPECT_EQ(view.previous_count, 0);
  // At 5 % the margins are 100 and 50, which gives 0, 0, 2200 and 1100.
  EXPECT_EQ(core::sheet_window_rect(v, core::kSheetWindowMargin),
            (core::WorldRect{0, 0, 2200, 1100}))
      << "the simulator keeps its 5 %";
}

TEST(NestViewWindow, GridRounding) {
  // One world unit a pixel, world x = device x, world y = 400 - device y.
  core::ViewTransform v = client(800, 400);
  v.x0 = v.y0 = 0;
  v.scale_x = v.scale_y = 1;
  const struct {
    const char* caption;
    nest::GridRounding grid;
    int device;
    double x, y, len;
  } cases[] = {
      {"snap on, step 10, cross-hair", {true, 10, 0}, 25, 30, 380, 30},
      {"halves away from zero", {true, 10, 0}, 15, 20, 390, 20},
      {"below half rounds down", {true, 10, 0}, 24, 20, 380, 20},
      {"a cursor shape leaves it unrounded", {true, 10, 1}, 25, 25, 375, 25},
      {"snap off", {false, 10, 0}, 25, 25, 375, 25},
      {"a step of 0 leaves it unrounded", {true, 0, 0}, 25, 25, 375, 25},
      {"step 2.5", {true, 2.5, 0}, 26, 25, 375, 25},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(nest::device_to_world_grid_x(c.device, v, c.grid), c.x) << c.caption;
    EXPECT_DOUBLE_EQ(nest::device_to_world_grid_y(c.device, v, c.grid), c.y) << c.caption;
    EXPECT_DOUBLE_EQ(nest::device_to_world_grid_len(c.device, v, c.grid), c.len) << c.caption;
    nest::NestViewState view;
    // Putting the cursor at (device, device) checks that the combined call echoes the cursor and
    // rounds exactly as the separate x and y calls do.
    view.cursor = {c.device, c.device};
    plat::IPoint device;
    double x = 0, y = 0;
    EXPECT_EQ(nest::cursor_device_and_world_point(view, v, c.grid, device, x, y), 1);
    EXPECT_EQ(device, view.cursor);
    EXPECT_DOUBLE_EQ(x, c.x) << c.caption;
    EXPECT_DOUBLE_EQ(y, c.y) << c.caption;
  }
}

TEST(NestViewWindow, Ortho) {
  const struct {
    double x, y, ox, oy;
  } cases[] = {
      {5, 5, 0, 5},     // tie: vertical, keeps the previous X
      {-5, 5, 0, 5},    // tie the other way
      {6, 5, 6, 0},     // horizontal
      {2, -7, 0, -7},   // vertical
  };
  for (const auto& c : cases) {
    double x = c.x, y = c.y;
    // The larger of |dx| and |dy| decides the direction. On a tie the point goes vertical, so x
    // takes the base's 0.
    nest::ortho_point(0, 0, x, y);
    EXPECT_DOUBLE_EQ(x, c.ox) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(y, c.oy) << c.x << "," << c.y;
  }
}

// The result is 0 only when both endpoints lie on or beyond the same window edge, so a segment
// lying on x = 0 counts as outside. (-10,25)–(50,60) has one end to the left and one above, so it
// gives 1.
TEST(NestViewWindow, SegmentMayMeetWindow) {
  core::ViewTransform v;
  v.x0 = 0;
  v.y0 = 0;
  v.x1 = 100;
  v.y1 = 50;
  const struct {
    const char* caption;
    double x1, y1, x2, y2;
    int result;
  } cases[] = {
      {"inside", 10, 10, 20, 20, 1},
      {"along the left edge", 0, 10, 0, 40, 0},
      {"left of the window", -5, 10, -1, 40, 0},
      {"right", 100, 0, 120, 60, 0},
      {"below", 10, -1, 90, 0, 0},
      {"above", 10, 50, 90, 70, 0},
      {"crossing the window", -10, 25, 110, 25, 1},
      {"corner to corner outside, not provably apart", -10, 25, 50, 60, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nest::segment_may_meet_window(c.x1, c.y1, c.x2, c.y2, v), c.result) << c.caption;
}

}  // namespace
