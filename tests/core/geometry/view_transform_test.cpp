// The view transform: rounding and clamping of the conversions, outcode clipping, the aspect
// fit of set_view_window, degenerate windows and the sheet window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/geometry/draw_context.h"
#include "core/geometry/view_transform.h"
#include "platform/global_state.h"

namespace {

using core::Point2D;
// The clamp limit of the world-to-device conversions; the tables expect -kMax, not the lowest int,
// as the negative limit.
constexpr int kMax = 2147483647;
const double kNotANumber = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

class ViewTransformTest : public ::testing::Test {
 protected:
  // Platform global state is reset on both sides so no test sees what another left behind.
  void SetUp() override { plat::reset_all_state(); }
  void TearDown() override { plat::reset_all_state(); }

  // Window x 0..100, y 0..50 at one unit per pixel on a device whose origin is (left, bottom).
  core::ViewTransform& unit_view(int left = 0, int bottom = 0) {
    // Each call rewrites these fields of the shared fixture view, so a table row never inherits
    // the scale or origin of the row before; the returned reference lets a caller change further
    // fields.
    auto& v = view;
    v.x0 = 0;
    v.y0 = 0;
    v.x1 = 100;
    v.y1 = 50;
    v.scale_x = v.scale_y = 1;
    v.left = left;
    v.bottom = bottom;
    return v;
  }

  core::ViewTransform view;
};

TEST_F(ViewTransformTest, WorldToDeviceXRoundsAndClamps) {
  struct Case {
    const char* caption;
    double x;
    double scale;
    int left;
    int pixel;
  };
  // Rows trace pixel = left + x / scale, rounded half up with a small bias: 7 + 10 / 0.5 = 27,
  // -2.5 gives -2, and 2.49995 already counts as a half. Results past the int range, NaN and a
  // zero scale all come out as kMax or -kMax instead of wrapping.
  const std::vector<Case> cases = {
      {"2.4999 rounds down", 2.4999, 1, 0, 2},
      {"2.5 rounds up", 2.5, 1, 0, 3},
      {"-2.5 rounds up too", -2.5, 1, 0, -2},
      {"2.49995 reaches the half with the bias", 2.49995, 1, 0, 3},
      {"scale and left", 10, 0.5, 7, 27},
      {"far right clamps instead of overflowing", 1e12, 1, 100, kMax},
      {"far left clamps with a negative left", -1e12, 1, -100, -kMax},
      {"left + offset beyond the range is limited", 2147483000.0, 1, 10000, kMax},
      {"left - offset beyond the range is limited", -2147483000.0, 1, -10000, -kMax},
      {"NaN counts as out of range", kNotANumber, 1, 0, kMax},
      {"zero scale gives a clamp, not a crash", 5, 0, 0, kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    auto& v = unit_view(c.left);
    v.scale_x = c.scale;
    EXPECT_EQ(core::world_to_device_x(c.x, view), c.pixel);
  }
}

TEST_F(ViewTransformTest, WorldToDeviceYInvertsRoundsAndClamps) {
  struct Case {
    const char* caption;
    double y;
    int bottom;
    int pixel;
  };
  // Device y grows downwards: pixel = bottom minus the rounded offset, so 480 - 3 = 477 for 2.5
  // and 480 + 10 = 490 for -10. The offset is clamped to kMax and the sum is limited again, so a
  // far-up y gives 480 - kMax and a far-down y from bottom 10000 stops at kMax.
  const std::vector<Case> cases = {
      {"y up is device y down", 2.5, 480, 477},
      {"2.4999 above the bottom", 2.4999, 480, 478},
      {"below the window", -10, 480, 490},
      {"far up lands the largest offset above the bottom", 1e15, 480, 480 - kMax},
      {"far down from a positive bottom is limited", -1e15, 10000, kMax},
      {"bottom + offset beyond the range is limited", -2147483000.0, 10000, kMax},
      {"NaN is out of range", kNotANumber, 480, 480 - kMax},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    unit_view(0, c.bottom);
    EXPECT_EQ(core::world_to_device_y(c.y, view), c.pixel);
  }
}

TEST_F(ViewTransformTest, WorldToDeviceLengthClampsBothWays) {
  struct Case {
    const char* caption;
    double len;
    int pixels;
  };
  // Lengths round with the same bias as coordinates, so 0.49995 reaches 1 while 0.4999 stays 0.
  const std::vector<Case> cases = {
      {"0.4999 is 0", 0.4999, 0},
      {"0.49995 is 1", 0.49995, 1},
      {"3.2 is 3", 3.2, 3},
      {"huge clamps", 1e20, kMax},
      {"hugely negative clamps", -1e20, -kMax},
      {"infinite clamps", kInf, kMax},
      {"NaN is out of range", kNotANumber, kMax},
  };
  unit_view();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    EXPECT_EQ(core::world_to_device_length(c.len, view), c.pixels);
  }
}

TEST_F(ViewTransformTest, DeviceToWorldIsTheInverse) {
  auto& v = unit_view(20, 400);
  v.x0 = -7;
  v.y0 = 3;
  v.scale_x = v.scale_y = 0.25;
  // Device to world undoes the forward maps: -7 + (60 - 20) * 0.25 = 3, 3 + (400 - 300) * 0.25 =
  // 28, and 8 pixels * 0.25 = 2 world units.
  EXPECT_DOUBLE_EQ(core::device_to_world_x(60, view), -7 + 40 * 0.25);
  EXPECT_DOUBLE_EQ(core::device_to_world_y(300, view), 3 + 100 * 0.25);
  EXPECT_DOUBLE_EQ(core::device_to_world_length(8, view), 2);
  // A pixel taken to world and back must return the same pixel in both axes.
  EXPECT_EQ(core::world_to_device_x(core::device_to_world_x(123, view), view), 123);
  EXPECT_EQ(core::world_to_device_y(core::device_to_world_y(77, view), view), 77);
  // The expected value is worked in double, starting from kMax itself.
  EXPECT_DOUBLE_EQ(core::device_to_world_x(kMax, view), (static_cast<double>(kMax) - 20) * 0.25 - 7);
}

TEST_F(ViewTransformTest, ClipSegmentOutcomes) {
  struct Case {
    const char* caption;
    Point2D p1, p2;
    int result;
    Point2D out1, out2;
  };
  // Results: 0 leaves both ends unchanged, 1 returns the clipped part, -1 rejects the segment. The
  // diagonal has slope 1, so it enters at x 0, y 10 and leaves at y 50, x 40; the inside-to-below
  // segment drops 2 in y per unit of x and meets y 0 at x 30; the two-sided miss crosses x 0 at y
  // 55, above the top.
  const std::vector<Case> cases = {
      {"both inside", {10, 10}, {90, 40}, 0, {10, 10}, {90, 40}},
      {"both left", {-10, 10}, {-5, 40}, -1, {}, {}},
      {"both above", {10, 60}, {90, 70}, -1, {}, {}},
      {"crossing left to right", {-10, 10}, {110, 10}, 1, {0, 10}, {100, 10}},
      {"diagonal through the left and top edges", {-10, 0}, {50, 60}, 1, {0, 10}, {40, 50}},
      {"vertical crossing top and bottom", {30, -20}, {30, 80}, 1, {30, 0}, {30, 50}},
      {"from inside to below", {20, 20}, {40, -20}, 1, {20, 20}, {30, 0}},
      {"outside on two sides, missing the corner", {-10, 40}, {10, 70}, -1, {}, {}},
      {"horizontal line above the window", {-10, 60}, {110, 60}, -1, {}, {}},
      {"NaN end", {kNotANumber, 10}, {50, 10}, -1, {}, {}},
  };
  unit_view();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    Point2D o1, o2;
    ASSERT_EQ(core::clip_segment_to_window(c.p1, c.p2, o1, o2, view), c.result);
    // Rejected rows carry no expected points, so outputs are compared only when the segment was
    // kept.
    if (c.result >= 0) {
      EXPECT_NEAR(o1.x, c.out1.x, 1e-9);
      EXPECT_NEAR(o1.y, c.out1.y, 1e-9);
      EXPECT_NEAR(o2.x, c.out2.x, 1e-9);
      EXPECT_NEAR(o2.y, c.out2.y, 1e-9);
    }
  }
  // An outcode holds one bit per side crossed, combined by or: left and above give 8 | 1, right
  // and below 4 | 2, a point inside 0.
  EXPECT_EQ(core::window_outcode(-1, 51, view), 8 | 1);
  EXPECT_EQ(core::window_outcode(101, -1, view), 4 | 2);
  EXPECT_EQ(core::window_outcode(50, 25, view), 0);
}

// A device of 640 x 480 pixels whose clip box is the whole surface.
class FixedClipDC : public plat::RecordingDC {
 public:
  // The recorded device is fixed at 640 x 480 pixels so the aspect fit below works on known
  // numbers.
  FixedClipDC() : plat::RecordingDC({640, 480, 169.3, 127.0, 96, 96, false, false}) {}
};

TEST_F(ViewTransformTest, SetViewWindowKeepsTheDeviceAspectAndCentres) {
  struct Case {
    const char* caption;
    double x0, y0, x1, y1;
    double aspect;
    double scale_x, scale_y;
    core::WorldRect window;
  };
  const double wide_w = 2 * 100 * 640.0 / 480;  // twice the device's proportion
  // Worked rows: a 266.67 x 100 window uses scale 266.67 / 640, so 480 rows show 200 units,
  // centred on y 50 as -50..150; a 100 x 300 window uses 300 / 480 = 0.625, so 640 columns show
  // 400 units, -150..250; with pixel aspect 2, scale y is 2 and 480 rows show 960 units,
  // -430..530.
  const std::vector<Case> cases = {
      {"wider than the device widens vertically", 0, 0, wide_w, 100, 1, wide_w / 640, wide_w / 640,
       {0, -50, wide_w, 150}},
      {"taller than the device widens horizontally", 0, 0, 100, 300, 1, 300.0 / 480, 300.0 / 480,
       {-150, 0, 250, 300}},
      {"same proportion stays", 10, 10, 650, 490, 1, 1, 1, {10, 10, 650, 490}},
      {"pixel aspect 2 makes scale y twice scale x", 0, 0, 640, 100, 2, 1, 2, {0, -430, 640, 530}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    FixedClipDC rec;
    // The device window comes from this clip box: left, top, right and bottom below must be
    // exactly its sides.
    rec.set_clip({5, 6, 645, 486});
    core::DrawContext dc(rec);
    auto& v = dc.view;
    v.device_width = 640;
    v.device_height = 480;
    v.pixel_aspect = c.aspect;
    core::set_view_window(c.x0, c.y0, c.x1, c.y1, dc);
    EXPECT_NEAR(v.scale_x, c.scale_x, 1e-12);
    EXPECT_NEAR(v.scale_y, c.scale_y, 1e-12);
    EXPECT_NEAR(v.x0, c.window.x0, 1e-9);
    EXPECT_NEAR(v.y0, c.window.y0, 1e-9);
    EXPECT_NEAR(v.x1, c.window.x1, 1e-9);
    EXPECT_NEAR(v.y1, c.window.y1, 1e-9);
    EXPECT_EQ(v.left, 5);
    EXPECT_EQ(v.top, 6);
    EXPECT_EQ(v.right, 645);
    EXPECT_EQ(v.bottom, 486);
    // The pick tolerances are 6 and 8 pixels converted to world units with the new scale_x.
    EXPECT_NEAR(v.pick_small, 6 * v.scale_x, 1e-12);
    EXPECT_NEAR(v.pick_large, 8 * v.scale_x, 1e-12);
    // The requested rectangle is inside the device window.
    EXPECT_GE(core::world_to_device_x(c.x0, v), v.left);
    EXPECT_LE(core::world_to_device_x(c.x1, v), v.right);
    EXPECT_LE(core::world_to_device_y(c.y0, v), v.bottom);
    EXPECT_GE(core::world_to_device_y(c.y1, v), v.top);
  }
}

TEST_F(ViewTransformTest, DegenerateWindowsNeverGiveZeroScaleOrNaN) {
  FixedClipDC rec;
  core::DrawContext dc(rec);
  auto& v = dc.view;
  v.device_width = 640;
  v.device_height = 480;

  // A zero-size window is widened to a width of kMinViewWindow * 640 / 480 around the point, which
  // then lands at the device centre (320, 240) within a pixel.
  core::set_view_window(5, 5, 5, 5, dc);  // the extents of a single point
  EXPECT_GT(v.scale_x, 0);
  EXPECT_TRUE(std::isfinite(v.scale_x));
  EXPECT_NEAR(v.x1 - v.x0, core::kMinViewWindow * 640 / 480, 1e-12);
  EXPECT_NEAR((v.x0 + v.x1) / 2, 5, 1e-12);
  EXPECT_NEAR((v.y0 + v.y1) / 2, 5, 1e-12);
  EXPECT_NEAR(core::world_to_device_x(5, v), 320, 1);
  EXPECT_NEAR(core::world_to_device_y(5, v), 240, 1);

  const core::ViewTransform before = v;
  // A NaN or infinite corner, in either position, leaves the previous window and scale in place.
  for (const double bad : {kNotANumber, kInf, -kInf}) {
    core::set_view_window(0, 0, bad, 10, dc);
    core::set_view_window(bad, 0, 10, 10, dc);
    EXPECT_EQ(v.x0, before.x0);
    EXPECT_EQ(v.x1, before.x1);
    EXPECT_EQ(v.scale_x, before.scale_x);
  }

  // Even with no device size the fit yields a finite, positive scale.
  v.device_width = 0;  // no device size yet
  v.device_height = 0;
  core::set_view_window(0, 0, 100, 100, dc);
  EXPECT_TRUE(std::isfinite(v.scale_x));
  EXPECT_GT(v.scale_x, 0);
}

TEST_F(ViewTransformTest, PickTolerancesHaveAFloor) {
  auto& v = view;
  v.device_width = 1000000;
  v.device_height = 1000000;
  // A 0.01 window over a million pixels gives a scale near 1e-8, so 6 or 8 pixels would fall far
  // below 1e-6; both tolerances stop at that floor.
  core::fit_view_scale(0, 0, 0.01, 0.01, v);
  EXPECT_EQ(v.pick_small, 1e-6);
  EXPECT_EQ(v.pick_large, 1e-6);
}

TEST_F(ViewTransformTest, SheetWindowHasFivePercentMarginsAndStartsTheHistory) {
  FixedClipDC rec;
  core::DrawContext dc(rec);
  auto& v = dc.view;
  v.sheet_x = 10;
  v.sheet_y = 20;
  v.sheet_width = 1000;
  v.sheet_height = 500;
  v.device_width = 640;
  v.device_height = 480;
  core::ViewHistory history;
  history.top = 5;
  history.bottom = 2;
  // Margins are 5% of each side: 1000 wide gives 50, so x runs 10 - 50 = -40 to 1010 + 50 = 1060;
  // 500 high gives 25, so y runs -5 to 545. The old top 5 and bottom 2 are discarded.
  const core::WorldRect r = core::set_sheet_window(history, v);
  EXPECT_EQ(r, (core::WorldRect{-40, -5, 1060, 545}));
  EXPECT_EQ(history.slot[0], r);
  EXPECT_EQ(history.top, 0);
  // The ring starts again from the sheet: a ring that had wrapped gives back nothing older.
  EXPECT_EQ(history.bottom, 0);
  core::WorldRect back;
  EXPECT_FALSE(core::pop_view(history, back));

  // The sheet window is 1100 x 550, wider in proportion than 640 x 480, so the fit keeps the x
  // span and the centre stays at (510, 270).
  core::init_view(dc);
  EXPECT_NEAR((v.x0 + v.x1) / 2, 510, 1e-9);
  EXPECT_NEAR((v.y0 + v.y1) / 2, 270, 1e-9);
  EXPECT_NEAR(v.x1 - v.x0, 1100, 1e-9) << "the sheet is wider than the device: x is kept";
}

// Nine slots hold eight windows: the ninth push drops the oldest, and they come back newest first.
TEST_F(ViewTransformTest, HistoryRingKeepsEightWindows) {
  core::ViewHistory history;
  // Eleven pushes into a ring that keeps eight: windows 1 to 3 are overwritten.
  for (int n = 1; n <= 11; ++n) core::push_view(history, {double(n), 0, double(n) + 1, 1});
  core::WorldRect w;
  for (int n = 11; n >= 4; --n) {
    ASSERT_TRUE(core::pop_view(history, w)) << n;
    EXPECT_EQ(w.x0, n);
  }
  EXPECT_FALSE(core::pop_view(history, w));
  // Once the ring is emptied a push works again and yields exactly one window.
  core::push_view(history, {42, 0, 43, 1});
  ASSERT_TRUE(core::pop_view(history, w));
  EXPECT_EQ(w.x0, 42);
  EXPECT_FALSE(core::pop_view(history, w));
}

TEST_F(ViewTransformTest, FitWindowAspectMovesTheWindowOnly) {
  auto& v = view;
  v.x0 = 0;
  v.x1 = 40;
  v.y0 = 0;
  v.y1 = 30;
  // The window keeps its 40 x 30 size and is centred on the given rectangle's midpoint (105, 110):
  // x 85..125, y 95..125.
  core::fit_window_aspect(100, 100, 110, 120, v);
  EXPECT_EQ(v.x0, 85);
  EXPECT_EQ(v.x1, 125);
  EXPECT_EQ(v.y0, 95);
  EXPECT_EQ(v.y1, 125);
}

}  // namespace
