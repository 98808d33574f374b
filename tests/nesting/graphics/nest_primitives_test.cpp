// The nesting primitives on the recording device (exact call streams) and on an image (rubber
// bands and the cross-hair give the image back when drawn twice).
#include "nesting/engine/graphics/nest_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/global_state.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;

// World x 0..640, y 0..480 at one unit a pixel on a 640 x 480 screen: world (x, y) is device
// (x, 480 - y).
core::ViewTransform screen_view() {
  core::ViewTransform v = test_support::unit_view();
  v.device_width = 640;
  v.device_height = 480;
  return v;
}

// Draws on the recording device with a 640 x 480 view and a blue pen, so each pen set and restore
// shows in the streams. view_ and cursor_ alias members of canvas_, so they must stay declared
// after it.
class NestPrimitives : public ::testing::Test {
 protected:
  NestPrimitives() : canvas_(dc_, screen_view()) {
    plat::reset_all_state();
    canvas_.pen.pen_colour = 0x0000FF;
  }
  ~NestPrimitives() override { plat::reset_all_state(); }
  plat::RecordingDC dc_;
  nest::NestDrawContext canvas_;
  core::ViewTransform& view_ = canvas_.view;
  nest::NestViewState& cursor_ = canvas_.view_state;
};

// clip_line cuts the segment in place to the window and returns 1 if any of it remains, 0
// otherwise; points on the edges count as inside.
TEST(ClipLine, Table) {
  const nest::ClipWindow w{0, 100, 200, 0};  // left, top, right, bottom
  const struct {
    const char* caption;
    double x1, y1, x2, y2;
    int result;
    double ox1, oy1, ox2, oy2;
  } cases[] = {
      {"inside", 10, 10, 20, 20, 1, 10, 10, 20, 20},
      {"horizontal beyond both sides", -5, 50, 205, 50, 1, 0, 50, 200, 50},
      {"vertical beyond top and bottom", 50, -10, 50, 130, 1, 50, 0, 50, 100},
      {"diagonal from left of the window to above it", -50, 50, 50, 150, 1, 0, 100, 0, 100},
      {"diagonal through the window", -50, 0, 150, 200, 1, 0, 50, 50, 100},
      {"both left", -10, 10, -1, 90, 0, 0, 0, 0, 0},
      {"both above", 10, 101, 190, 300, 0, 0, 0, 0, 0},
      {"beside a corner: cut down to the corner point", -20, 90, 20, 130, 1, 0, 100, 0, 100},
      {"on the left edge counts as inside", 0, 10, 0, 20, 1, 0, 10, 0, 20},
      {"not a number", NAN, 10, 20, 20, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(nest::clip_line(w, x1, y1, x2, y2), c.result) << c.caption;
    // A refused segment leaves its outputs unchecked.
    if (c.result == 0) continue;
    EXPECT_NEAR(x1, c.ox1, 1e-9) << c.caption;
    EXPECT_NEAR(y1, c.oy1, 1e-9) << c.caption;
    EXPECT_NEAR(x2, c.ox2, 1e-9) << c.caption;
    EXPECT_NEAR(y2, c.oy2, 1e-9) << c.caption;
  }
}

// draw_circle_clipped chooses by device radius. Under half a pixel it sets one pixel; at one pixel
// it draws a closed diamond of four points; larger, an ellipse on the device box with a null
// brush. The pen and brush are put back afterwards, and a circle whose box only touches the clip
// box, with its right edge at x 0, is still drawn.
TEST_F(NestPrimitives, Circles) {
  const struct {
    const char* caption;
    double cx, cy, r;
    Calls calls;
  } cases[] = {
      {"below half a pixel: one pixel", 100, 100, 0.3, {"set_pixel 100,380 0000ff"}},
      {"one pixel: a diamond", 100, 100, 1,
       {"pen solid 1 0000ff", "polyline 101,380 100,379 99,380 100,381 101,380", "pen solid 1 000000"}},
      {"an ellipse on the device box", 100, 100, 20,
       {"pen solid 1 0000ff", "brush null", "ellipse 80,360,120,400", "brush ffffff",
        "pen solid 1 000000"}},
      {"culled left of the clip box", -30, 100, 20, {}},
      {"culled below it", 100, -30, 20, {}},
      {"touching the clip box is drawn", -20, 100, 20,
       {"pen solid 1 0000ff", "brush null", "ellipse -40,360,0,400", "brush ffffff",
        "pen solid 1 000000"}},
  };
  for (const auto& c : cases) {
    dc_.clear();
    nest::draw_circle_clipped(c.cx, c.cy, c.r, canvas_);
    EXPECT_EQ(dc_.calls, c.calls) << c.caption;
  }
}

// The line_to points of a recorded stream.
std::vector<plat::IPoint> line_points(const Calls& calls) {
  // Takes the first point of each line_to call, in order.
  std::vector<plat::IPoint> out;
  for (const std::string& call : calls)
    if (call.rfind("line_to ", 0) == 0) out.push_back(test_support::recorded_points(call, "line_to")[0]);
  return out;
}

// arc_chord_count depends only on the sweep's size, not its sign. The table pins the counts for
// small and large radii, including 500 for a full turn at radius 1000.
TEST_F(NestPrimitives, ArcChordCounts) {
  const struct {
    const char* caption;
    double sweep_degrees, r;
    int count;
  } cases[] = {
      {"1 degree of radius 10", 1, 10, 1},
      {"full turn of radius 1000", 360, 1000, 500},
      {"full turn of radius 20", 360, 20, 22},
      {"full turn of radius 2: six a pixel", 360, 2, 12},
      {"quarter of radius 100", 90, 100, 15},
      {"clockwise sweep counts the same", -90, 100, 15},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nest::arc_chord_count(c.sweep_degrees * M_PI / 180, c.r, view_), c.count) << c.caption;
}

TEST_F(NestPrimitives, Arcs) {
  // A 1-degree arc of radius 10 is one chord from the start to the rotated start.
  nest::draw_arc_clipped(310, 240, 320 + 10 * std::cos(M_PI - M_PI / 180),
                         240 + 10 * std::sin(M_PI - M_PI / 180), 320, 240, 1, canvas_);
  // The end at 179 degrees lies 0.17 above world y 240 and rounds back to device row 240, so the
  // chord ends on its start pixel.
  EXPECT_EQ(dc_.calls, (Calls{"pen solid 1 0000ff", "move_to 310,240", "line_to 310,240",
                              "pen solid 1 000000"}));

  // Equal ends: a full turn, counter-clockwise (first step up from the right-hand point) or
  // clockwise (first step down), 22 chords at radius 20, back at the start.
  for (int clockwise : {0, 1}) {
    dc_.clear();
    nest::draw_arc_clipped(340, 240, 340, 240, 320, 240, clockwise, canvas_);
    // Pen, move_to, 22 line_to calls and the pen restore: 25 calls in all.
    ASSERT_EQ(dc_.calls.size(), 1u + 1 + 22 + 1);
    EXPECT_EQ(dc_.calls[1], "move_to 340,240");
    const std::vector<plat::IPoint> pts = line_points(dc_.calls);
    ASSERT_EQ(pts.size(), 22u);
    // Device y grows downward, so a counter-clockwise first step from (340, 240) lands on row 234
    // and a clockwise one on row 246.
    EXPECT_EQ(pts.front().y, clockwise ? 246 : 234) << "clockwise " << clockwise;
    EXPECT_EQ(pts.back(), (plat::IPoint{340, 240}));
  }

  // Mirrored quarter arcs: the same ends clockwise and counter-clockwise go opposite ways round.
  dc_.clear();
  nest::draw_arc_clipped(420, 240, 320, 340, 320, 240, 0, canvas_);  // up through the upper right
  const auto ccw = line_points(dc_.calls);
  dc_.clear();
  nest::draw_arc_clipped(420, 240, 320, 340, 320, 240, 1, canvas_);  // down, three quarters round
  const auto cw = line_points(dc_.calls);
  // The quarter gives 15 chords, as in the chord-count table; going three quarters round gives 46.
  ASSERT_EQ(ccw.size(), 15u);
  ASSERT_EQ(cw.size(), 46u);
  EXPECT_LT(ccw.front().y, 240);
  EXPECT_GT(cw.front().y, 240);

  // Each tiny arc is a quarter turn from (sx, sy) up to the point r above the centre.
  const struct {
    const char* caption;
    double sx, sy, cx, cy;
    Calls calls;
  } tiny[] = {
      {"culled beside the clip box", -121, 100, -61, 100, {}},
      {"below a pixel: one pixel at the centre", 100.3, 100, 100, 100, {"set_pixel 100,380 0000ff"}},
      {"one pixel: the chord", 101, 100, 100, 100,
       {"pen solid 1 0000ff", "move_to 101,380", "line_to 100,379", "pen solid 1 000000"}},
  };
  for (const auto& c : tiny) {
    dc_.clear();
    // Taking r from the start to the centre puts the end on the same circle.
    const double r = std::hypot(c.sx - c.cx, c.sy - c.cy);
    nest::draw_arc_clipped(c.sx, c.sy, c.cx, c.cy + r, c.cx, c.cy, 0, canvas_);
    EXPECT_EQ(dc_.calls, c.calls) << c.caption;
  }

  // Within a wider clip box, the arc's box above the world window still culls it.
  dc_.clear();
  // The device clip is widened so that only the world window can cull.
  dc_.set_clip({-1000, -1000, 2000, 2000});
  // Centre (100, 560) with radius 61 spans y 560..621, wholly above the window's top at 480.
  nest::draw_arc_clipped(100, 621, 161, 560, 100, 560, 0, canvas_);
  EXPECT_TRUE(dc_.calls.empty());
  // This arc, centred on (100, 480), goes counter-clockwise from the top round through the left
  // and bottom, reaching y 419 inside the window.
  nest::draw_arc_clipped(100, 541, 161, 480, 100, 480, 0, canvas_);
  EXPECT_FALSE(dc_.calls.empty()) << "an arc reaching into the window is drawn";
}

// Line type 2 with pattern {4, -2} draws 4 pixels and skips 2. Here that gives 10..14, a gap, then
// 16..20, the second dash cut at the segment's end.
TEST_F(NestPrimitives, DashedSegmentsAndCircles) {
  canvas_.line_type = 2;
  canvas_.dash_pattern = {4, -2};
  nest::draw_segment_clipped(10, 100, 20, 100, canvas_);
  EXPECT_EQ(dc_.calls, (Calls{"pen solid 1 0000ff", "move_to 10,380", "line_to 14,380",
                              "move_to 16,380", "line_to 20,380", "pen solid 1 000000"}));

  // A segment cut to the view starts its pattern at the cut, one pixel outside the window.
  dc_.clear();
  nest::draw_segment_clipped(-100, 100, 7, 100, canvas_);
  // The cut falls at device x -1; from there the dash runs 4 pixels to 3, 2 are skipped to 5, and
  // the rest runs to 7.
  EXPECT_EQ(dc_.calls, (Calls{"pen solid 1 0000ff", "move_to -1,380", "line_to 3,380",
                              "move_to 5,380", "line_to 7,380", "pen solid 1 000000"}));

  // A dashed circle of radius 1000 pixels is a full turn of 500 chords.
  dc_.clear();
  canvas_.dash_pattern.clear();  // a line type without dashes: plain chords to count
  nest::draw_circle_clipped(320, 240, 1000, canvas_);
  // 500 chords, the count arc_chord_count gives for a full turn at radius 1000.
  EXPECT_EQ(line_points(dc_.calls).size(), 500u);
}

// draw_rectangle draws each side as its own move_to and line_to; world (10, 10)-(30, 20) lands on
// device rows 470 and 460.
TEST_F(NestPrimitives, RectanglesAndMarkers) {
  nest::draw_rectangle(10, 10, 30, 20, canvas_);
  EXPECT_EQ(dc_.calls, (Calls{"pen solid 1 0000ff", "move_to 10,470", "line_to 30,470", "move_to 30,470",
                              "line_to 30,460", "move_to 30,460", "line_to 10,460", "move_to 10,460",
                              "line_to 10,470", "pen solid 1 000000"}));
  // The marker's arm in pixels follows the device caps: 3 at a width of 169.3 mm and 5 at 700 mm,
  // on the same 640 pixels.
  for (const auto& [width_mm, arm] : {std::pair{169.3, 3}, std::pair{700.0, 5}}) {
    dc_.clear();
    dc_.set_caps({640, 480, width_mm, 127.0, 96, 96, false, false});
    nest::draw_point_marker(100, 100, canvas_);
    const std::string a = std::to_string(arm);
    EXPECT_EQ(dc_.calls, (Calls{"pen solid 1 0000ff", "move_to " + std::to_string(100 - arm) + ",380",
                                "line_to " + std::to_string(100 + arm) + ",380",
                                "move_to 100," + std::to_string(380 - arm),
                                "line_to 100," + std::to_string(380 + arm), "pen solid 1 000000"}))
        << width_mm << " mm";
  }
}

// Deep zoom: at 1000 pixels a millimetre a sheet of 2 m and a circle of 1 m radius reach
// hundreds of millions of pixels beyond the view; nothing of that may reach the device.
TEST_F(NestPrimitives, DeepZoomKeepsFarCoordinatesOffTheDevice) {
  view_.scale_x = view_.scale_y = 0.001;
  view_.x0 = 999.9;  // the view shows 999.9..1000.54 x 0..0.48: the circle's leftmost part
  view_.x1 = view_.x0 + 0.64;
  view_.y0 = -0.24;
  view_.y1 = 0.24;
  nest::draw_rectangle(-1000, -1000, 1000, 1000, canvas_);
  nest::draw_circle_clipped(2000, 0, 1000, canvas_);
  canvas_.line_type = 1;
  canvas_.dash_pattern = {3, -3};
  nest::draw_arc_clipped(2000, 1000, 2000, -1000, 2000, 0, 0, canvas_);
  // Every coordinate in a move_to, line_to or ellipse call must stay below 2^20 in size. The
  // circle, whose device box would lie far past that, must not become an ellipse call.
  int drawn = 0;
  for (const std::string& call : dc_.calls) {
    if (call.rfind("line_to", 0) != 0 && call.rfind("move_to", 0) != 0 && call.rfind("ellipse", 0) != 0)
      continue;
    if (call.rfind("line_to", 0) == 0) ++drawn;
    std::istringstream in(call.substr(call.find(' ') + 1));
    std::string number;
    while (std::getline(in, number, ',')) {
      EXPECT_LT(std::abs(std::stoll(number)), 1 << 20) << call;
    }
  }
  EXPECT_GT(drawn, 2) << "the rectangle's side and the circle's edge cross the view";
  EXPECT_EQ(std::count_if(dc_.calls.begin(), dc_.calls.end(),
                          [](const std::string& s) { return s.rfind("ellipse", 0) == 0; }),
            0);
}

// Rubber bands take device points as given and draw in NOT-XOR with a dotted black pen and a null
// brush, putting the brush and pen back afterwards.
TEST_F(NestPrimitives, RubberBandsOnTheRecorder) {
  nest::rubber_box({50, 60}, {10, 20}, canvas_);
  EXPECT_EQ(dc_.calls, (Calls{"mode notxor", "pen dot 1 000000", "brush null", "rectangle 50,60,10,20",
                              "brush ffffff", "pen solid 1 000000"}));
  dc_.clear();
  // rubber_window's flag decides the style: with the flag set, a right-to-left drag is dotted;
  // without it, every direction is solid.
  nest::rubber_window(10, 10, 50, 50, true, canvas_);
  EXPECT_EQ(dc_.calls[1], "pen solid 1 000000") << "left to right is solid";
  dc_.clear();
  nest::rubber_window(50, 10, 10, 50, true, canvas_);
  EXPECT_EQ(dc_.calls[1], "pen dot 1 000000") << "a pick window dragged right to left is dotted";
  dc_.clear();
  nest::rubber_window(50, 10, 10, 50, false, canvas_);
  EXPECT_EQ(dc_.calls[1], "pen solid 1 000000");

  // rubber_point_marker leaves the pen solid black, whatever it was before, and the raster mode
  // NOT-XOR.
  canvas_.pen.pen_style = plat::PenStyle::Dot;
  nest::rubber_point_marker(5, 5, canvas_);
  EXPECT_EQ(canvas_.pen.pen_style, plat::PenStyle::Solid);
  EXPECT_EQ(canvas_.pen.pen_colour, 0u);
  EXPECT_EQ(dc_.raster_mode(), plat::RasterMode::NotXor) << "the mode stays NOT-XOR";

  // A cursor shape keeps the cross-hair away.
  cursor_.cursor_shape = 1;
  dc_.clear();
  nest::draw_cross_hair({100, 100}, canvas_);
  EXPECT_TRUE(dc_.calls.empty());
  EXPECT_FALSE(nest::cross_hair_state().shown);
}

// An image with a few colours under the bands, so that a band that does not undo itself shows.
void paint_background(plat::ImageDC& img) {
  // Areas of several colours, one of them white, so an XOR or NOT-XOR band that fails to undo
  // itself changes some pixel.
  img.fill_rect({0, 0, 320, 480}, 0x00C08040);
  img.fill_rect({320, 0, 640, 480}, 0x00000000);
  img.fill_rect({100, 100, 500, 300}, 0x00FFFFFF);
}

bool same_image(const plat::ImageDC& a, const plat::ImageDC& b) {
  // Compares pixel by pixel over a's size; both images are 640 x 480 here.
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return false;
  return true;
}

// Each band inverts pixels, so drawing it a second time gives the image back. Cross-hair draws and
// erases are guarded by the shared shown flag, so repeating either does nothing.
TEST(NestRubberBands, DrawingTwiceGivesTheImageBack) {
  plat::ImageDC img(640, 480), before(640, 480), with_cross(640, 480);
  paint_background(img);
  paint_background(before);
  plat::reset_all_state();
  nest::NestDrawContext c(img, screen_view());
  nest::NestViewState& cursor = c.view_state;

  nest::rubber_box({50, 60}, {400, 350}, c);
  EXPECT_FALSE(same_image(img, before)) << "the band shows";
  nest::rubber_box({50, 60}, {400, 350}, c);
  EXPECT_TRUE(same_image(img, before)) << "rubber box";

  for (bool big : {false, true}) {
    cursor.big_cursor = big;
    nest::draw_cross_hair({300, 200}, c);
    nest::draw_cross_hair({300, 200}, c);  // shown already: nothing more
    EXPECT_TRUE(nest::cross_hair_state().shown);
    EXPECT_FALSE(same_image(img, before));
    nest::erase_cross_hair({300, 200}, c);
    // The second erase finds shown false and leaves the image alone.
    nest::erase_cross_hair({300, 200}, c);
    EXPECT_FALSE(nest::cross_hair_state().shown);
    EXPECT_TRUE(same_image(img, before)) << "cross-hair, big " << big;
  }

  // Bands drawn while the cross-hair shows hide it and bring it back; the pair leaves only it.
  cursor.big_cursor = true;
  cursor.cursor = {300, 200};
  nest::draw_cross_hair(cursor.cursor, c);
  paint_background(with_cross);
  {
    nest::NestDrawContext other(with_cross, screen_view());
    other.view_state.big_cursor = true;
    nest::cross_hair_state().shown = false;  // the other image's own cross-hair
    nest::draw_cross_hair({300, 200}, other);
    nest::cross_hair_state().shown = true;
  }
  nest::rubber_window(10, 10, 600, 400, true, c);
  // The segment runs far outside the image at both ends, so its clipping must give the same pixels
  // on both passes.
  nest::rubber_segment_xor(-1000, -500, 2000, 900, c);
  nest::rubber_point_marker(320, 240, c);
  nest::rubber_point_marker(320, 240, c);
  nest::rubber_segment_xor(-1000, -500, 2000, 900, c);
  nest::rubber_window(10, 10, 600, 400, true, c);
  EXPECT_TRUE(nest::cross_hair_state().shown);
  EXPECT_TRUE(same_image(img, with_cross));
}

}  // namespace

// Shapes the caller knows to lie within the inner window give the calls of the clipped
// primitives, on both sides of the half-pixel and pixel-and-a-half radii where the drawing changes
// from a pixel to a chord and from a chord to chords.
TEST_F(NestPrimitives, ShapesWithinTheInnerWindowDrawAsClipped) {
  // Scales are world units a pixel, down to 0.002. The window is offset by fractional amounts so
  // that rounding falls differently at each scale.
  const double scales[] = {1.6, 1.0 / 3, 0.7, 2.5, 0.002};
  // Radii in pixels bracket 0.5 and 1.5, where the drawing changes form, with values just either
  // side.
  const double radii[] = {0.3, 0.49, 0.4999, 0.49994, 0.499945, 0.49995, 0.5, 0.51, 1.0,
                          1.49995, 1.5, 1.51, 2.3, 40};  // pixels
  for (const double scale : scales) {
    view_.scale_x = view_.scale_y = scale;
    view_.x0 = -17.25 * scale;
    view_.y0 = 3.5 * scale;
    view_.x1 = view_.x0 + 640 * scale;
    view_.y1 = view_.y0 + 480 * scale;
    dc_.set_clip({0, 0, 640, 480});
    // view_bounds gives the inner window that the _inside primitives require the shape to lie
    // within.
    const nest::ViewBounds b = nest::view_bounds(canvas_);
    // The centre sits at a fractional pixel position (300.37, 211.81) from the view's corner.
    const double cx = view_.x0 + 300.37 * scale, cy = view_.y0 + 211.81 * scale;
    for (const double pixels : radii) {
      SCOPED_TRACE(std::to_string(scale) + " units a pixel, radius " + std::to_string(pixels) + " px");
      const double r = pixels * scale;
      // Precondition for the _inside calls: the whole circle's box lies strictly within the inner
      // window.
      ASSERT_TRUE(cx - r > b.inner.left && cx + r < b.inner.right && cy - r > b.inner.bottom &&
                  cy + r < b.inner.top);
      // s and k place points at angle 0.3. The arc runs counter-clockwise from angle 0.3 to 0.3 +
      // pi/2, and the segment is the diameter through angle 0.3.
      const double s = std::sin(0.3) * r, k = std::cos(0.3) * r;
      // Captureless lambdas convert to these function pointers; the segment's inside call takes no
      // bounds.
      const struct {
        const char* caption;
        void (*clipped)(double, double, double, double, double, nest::NestDrawContext&, const nest::ViewBounds&);
        void (*inside)(double, double, double, double, double, nest::NestDrawContext&, const nest::ViewBounds&);
      } shapes[] = {
          {"counter-clockwise arc",
           [](double x, double y, double, double s, double k, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_arc_clipped(x + k, y + s, x - s, y + k, x, y, 0, t, b);
           },
           [](double x, double y, double, double s, double k, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_arc_inside(x + k, y + s, x - s, y + k, x, y, 0, t, b);
           }},
          {"clockwise full turn",
           [](double x, double y, double r, double, double, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_arc_clipped(x + r, y, x + r, y, x, y, 1, t, b);
           },
           [](double x, double y, double r, double, double, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_arc_inside(x + r, y, x + r, y, x, y, 1, t, b);
           }},
          {"circle",
           [](double x, double y, double r, double, double, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_circle_clipped(x, y, r, t, b);
           },
           [](double x, double y, double r, double, double, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_circle_inside(x, y, r, t, b);
           }},
          {"segment",
           [](double x, double y, double, double s, double k, nest::NestDrawContext& t, const nest::ViewBounds& b) {
             nest::draw_segment_clipped(x - k, y - s, x + k, y + s, t, b);
           },
           [](double x, double y, double, double s, double k, nest::NestDrawContext& t, const nest::ViewBounds&) {
             nest::draw_segment_inside(x - k, y - s, x + k, y + s, t);
           }},
      };
      for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.caption);
        dc_.clear();
        shape.clipped(cx, cy, r, s, k, canvas_, b);
        const Calls clipped = dc_.calls;
        dc_.clear();
        shape.inside(cx, cy, r, s, k, canvas_, b);
        EXPECT_FALSE(clipped.empty());
        // The _inside primitive must give exactly the clipped primitive's calls, and the clipped
        // one must draw something at every radius.
        EXPECT_EQ(dc_.calls, clipped);
      }
    }
  }
}
