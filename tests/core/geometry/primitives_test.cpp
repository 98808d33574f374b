// The drawing primitives on a recording device context: exact device coordinates, pens, brushes
// and raster modes of markers, lines, circles, arcs, filled shapes, rubber bands and fitted lists.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/affine.h"
#include "core/geometry/angles.h"
#include "core/geometry/elements.h"
#include "core/geometry/extents.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;
using core::kPi;
// Quiet NaN used as a coordinate or radius; every case that passes it expects an empty recording,
// so no primitive lets a NaN reach the device.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

using test_support::kScreen;

// Each test gets a fresh recording device with the kScreen capabilities and a draw context bound
// to it. Expected traces are the device calls as strings, and each drawing ends with "pen solid 1
// 000000".
class PrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Global platform state is reset both here and in TearDown, so nothing set by one test is
    // still there when the next test runs.
    plat::reset_all_state();
    // World x 0..640, y 0..480 at one unit per pixel: world (x, y) is device (x, 480 - y).
    test_support::set_unit_view(dc.view, 640, 480);
    // A blue pen makes the pen calls record as "0000ff", which sets them apart from the "000000"
    // pen every primitive selects back at the end.
    dc.pen.pen_colour = 0x0000FF;
  }
  void TearDown() override { plat::reset_all_state(); }
  // The recorder is declared before the context because members are built in declaration order,
  // and dc keeps a reference to rec from construction on.
  plat::RecordingDC rec{kScreen};
  core::DrawContext dc{rec};
};

// The points of a recorded "polyline x,y x,y ..." call.
std::vector<plat::IPoint> polyline_points(const std::string& call) {
  // Picks the x,y pairs out of a recorded polyline, so arc tests can check vertex counts and
  // positions without matching whole strings.
  return test_support::recorded_points(call, "polyline");
}

// The marker arm length depends on the device's physical width. At 169.3 mm and at exactly 640 mm
// the arms reach 3 pixels from the centre; at 700 mm they reach 5. World (100, 100) is device
// (100, 380).
TEST_F(PrimitivesTest, MarkersByDeviceWidth) {
  struct Case {
    const char* caption;
    double width_mm;
    plat::Color background;
    std::function<void(core::DrawContext&)> draw;
    Calls calls;
  };
  // XOR markers draw in the marker colour (00ff00) instead of the pen colour. The raster mode
  // follows the background: NOT-XOR on the white one and XOR on the one the caption calls black. A
  // marker at world (0, 480) sits at device (0, 0), and its arms go to -3 unclipped.
  const std::vector<Case> cases = {
      {"plus on a narrow device spans 3", 169.3, 0xFFFFFF,
       [](core::DrawContext& d) { core::draw_marker(100, 100, d); },
       {"pen solid 1 0000ff", "move_to 97,380", "line_to 103,380", "move_to 100,377", "line_to 100,383",
        "pen solid 1 000000"}},
      {"plus on a device of exactly 640 mm still spans 3", 640, 0xFFFFFF,
       [](core::DrawContext& d) { core::draw_marker(100, 100, d); },
       {"pen solid 1 0000ff", "move_to 97,380", "line_to 103,380", "move_to 100,377", "line_to 100,383",
        "pen solid 1 000000"}},
      {"plus on a wide device spans 5", 700, 0xFFFFFF,
       [](core::DrawContext& d) { core::draw_marker(100, 100, d); },
       {"pen solid 1 0000ff", "move_to 95,380", "line_to 105,380", "move_to 100,375", "line_to 100,385",
        "pen solid 1 000000"}},
      {"x marker", 169.3, 0xFFFFFF, [](core::DrawContext& d) { core::draw_x_marker(10, 470, d); },
       {"pen solid 1 0000ff", "move_to 7,7", "line_to 13,13", "move_to 13,7", "line_to 7,13",
        "pen solid 1 000000"}},
      {"XOR marker on a white work area uses NOT-XOR and the marker colour", 169.3, 0xFFFFFF,
       [](core::DrawContext& d) { core::draw_marker_xor(0, 480, d); },
       {"mode notxor", "pen solid 1 00ff00", "move_to -3,0", "line_to 3,0", "move_to 0,-3", "line_to 0,3",
        "pen solid 1 000000"}},
      {"XOR marker on a black work area uses XOR", 169.3, 0x01000000,
       [](core::DrawContext& d) { core::draw_marker_xor(0, 480, d); },
       {"mode xor", "pen solid 1 00ff00", "move_to -3,0", "line_to 3,0", "move_to 0,-3", "line_to 0,3",
        "pen solid 1 000000"}},
      {"a marker at NaN draws nothing", 169.3, 0xFFFFFF,
       [](core::DrawContext& d) { core::draw_marker(kNaN, 1, d); }, {}},
  };
  // Each case sets the caps, clears the recording and sets all three colours again, so no case
  // depends on what an earlier case left behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::DeviceCaps caps = kScreen;
    caps.width_mm = c.width_mm;
    rec.set_caps(caps);
    rec.clear();
    auto& s = dc.pen;
    s.pen_colour = 0x0000FF;
    s.marker_colour = 0x00FF00;
    s.background_colour = c.background;
    c.draw(dc);
    EXPECT_EQ(rec.calls, c.calls);
  }
}

// draw_clipped_line returns 1 when it draws and 0 when it culls. A line crossing the window is cut
// to device x 0..640 unless no_clip is set. A NaN end culls even with no_clip.
TEST_F(PrimitivesTest, ClippedLines) {
  struct Case {
    const char* caption;
    double x1, y1, x2, y2;
    bool no_clip;
    double pen_width;
    bool printer;
    int result;
    Calls calls;
    // Only one case sets this. It makes a printer take its pen width the way the screen does, 2,
    // and not from printer_dpi.
    bool by_view = false;
  };
  // On a printer a 2 mm pen at 600 dpi becomes 2 / 25.4 * 600 = 47.2, recorded as 47 pixels. A
  // width of 0 records as "pen solid 0".
  const std::vector<Case> cases = {
      {"both ends left of the window", -10, 10, -5, 20, false, 0, false, 0, {}},
      {"crossing the window is cut at its edges", -10, 100, 700, 100, false, 0, false, 1,
       {"pen solid 0 0000ff", "move_to 0,380", "line_to 640,380", "pen solid 1 000000"}},
      {"no-clip draws the whole segment", -10, 100, 700, 100, true, 0, false, 1,
       {"pen solid 0 0000ff", "move_to -10,380", "line_to 700,380", "pen solid 1 000000"}},
      {"pen width in millimetres on the screen", 10, 10, 20, 10, false, 2.0, false, 1,
       {"pen solid 2 0000ff", "move_to 10,470", "line_to 20,470", "pen solid 1 000000"}},
      {"pen width by the printer's resolution", 10, 10, 20, 10, false, 2.0, true, 1,
       {"pen solid 47 0000ff", "move_to 10,470", "line_to 20,470", "pen solid 1 000000"}},
      {"a printer's pen by the view where the pen asks for it", 10, 10, 20, 10, false, 2.0, true, 1,
       {"pen solid 2 0000ff", "move_to 10,470", "line_to 20,470", "pen solid 1 000000"}, true},
      {"a NaN end draws nothing even without clipping", kNaN, 10, 20, 10, true, 0, false, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::DeviceCaps caps = kScreen;
    caps.is_printer = c.printer;
    rec.set_caps(caps);
    rec.clear();
    auto& s = dc.pen;
    s.no_clip = c.no_clip;
    s.pen_width = c.pen_width;
    s.printer_dpi = 600;
    s.pen_by_view = c.by_view;
    EXPECT_EQ(core::draw_clipped_line(c.x1, c.y1, c.x2, c.y2, dc), c.result);
    EXPECT_EQ(rec.calls, c.calls);
  }
}

// Circles pick their device call from the radius in pixels. Below one pixel an outline is a single
// set_pixel, and a filled circle is one pixel up to radius 1. At radius 2 or above 16383 an
// outline is a closed four-point diamond. Otherwise it is an ellipse in its bounding box, drawn
// with a null brush when hollow and with the pen colour when filled. The brush goes back to ffffff
// afterwards.
TEST_F(PrimitivesTest, CirclesByPixelRadius) {
  struct Case {
    const char* caption;
    bool filled;
    double cx, cy, r;
    int result;
    Calls calls;
  };
  // The culled cases sit wholly outside the 640 by 480 window. A centre at x -100 with radius 10
  // reaches only x -90, and a centre at y -20 reaches only y -10. The function returns 0 for
  // these.
  const std::vector<Case> cases = {
      {"radius 0 pixels is one pixel", false, 100, 100, 0.3, 1, {"set_pixel 100,380 0000ff"}},
      {"radius 2 pixels is a diamond", false, 100, 100, 2, 1,
       {"pen solid 0 0000ff", "polyline 102,380 100,378 98,380 100,382 102,380", "pen solid 1 000000"}},
      {"radius 10 pixels is a hollow ellipse in its box", false, 100, 100, 10, 1,
       {"pen solid 0 0000ff", "brush null", "ellipse 90,370,110,390", "brush ffffff", "pen solid 1 000000"}},
      {"radius above 16383 pixels is a diamond", false, 100, 100, 20000, 1,
       {"pen solid 0 0000ff", "polyline 20100,380 100,-19620 -19900,380 100,20380 20100,380",
        "pen solid 1 000000"}},
      {"left of the clip box is culled", false, -100, 100, 10, 0, {}},
      {"below the clip box is culled", false, 100, -20, 10, 0, {}},
      {"NaN radius is culled", false, 100, 100, kNaN, 0, {}},
      {"filled, radius 1 pixel is one pixel", true, 100, 100, 1, 1, {"set_pixel 100,380 0000ff"}},
      {"filled, radius 5 is a solid ellipse", true, 100, 100, 5, 1,
       {"pen solid 0 0000ff", "brush 0000ff", "ellipse 95,375,105,385", "brush ffffff", "pen solid 1 000000"}},
      {"filled, culled above", true, 100, 600, 10, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    const int result = c.filled ? core::draw_filled_circle(c.cx, c.cy, c.r, dc)
                                : core::draw_circle(c.cx, c.cy, c.r, dc);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(rec.calls, c.calls);
  }
}

// Arcs become one polyline whose chord count depends on radius and sweep. A quarter of radius 10
// gets 4 chords and three quarters of radius 10 gets 12. The count is never below 1 and is capped
// at 60. Type 3 runs counter-clockwise and type 2 clockwise.
TEST_F(PrimitivesTest, ArcsAreChordPolylinesWithBoundedCounts) {
  struct Case {
    const char* caption;
    int type;
    double r;
    double from, sweep;  // start angle and counter-clockwise sweep in radians (the arc's end)
    int chords;
  };
  const std::vector<Case> cases = {
      {"quarter, radius 10", 3, 10, 0, kPi / 2, 4},
      {"half, radius 5", 3, 5, kPi / 2, kPi, 7},
      {"quarter, radius 3", 3, 3, 0, kPi / 2, 3},
      {"short sweep still gets one chord", 3, 3, 1.0, 0.2, 1},
      {"large radius is capped at 60", 3, 200, 0, 1.5 * kPi, 60},
      {"small full circle limited by its length", 3, 1.6, 0, 2 * kPi, 9},
      {"clockwise quarter", 2, 10, kPi / 2, -kPi / 2, 4},
      {"clockwise the long way", 2, 10, 0, -1.5 * kPi, 12},
  };
  // With one unit per pixel and y flipped, world (300, 200) maps to device (300, 480 - 200) =
  // (300, 280).
  const double cx = 300, cy = 200;  // device (300, 280)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    // Both ends are worked out from the same angles as the expected vertices, so the arc handed in
    // lies exactly on the circle about (cx, cy).
    const double sx = cx + c.r * std::cos(c.from), sy = cy + c.r * std::sin(c.from);
    const double ex = cx + c.r * std::cos(c.from + c.sweep), ey = cy + c.r * std::sin(c.from + c.sweep);
    ASSERT_EQ(core::draw_arc(sx, sy, ex, ey, cx, cy, c.type, dc), 1);
    // A single polyline between selecting the pen and restoring it: pen, polyline, restore.
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0], "pen solid 0 0000ff");
    const auto points = polyline_points(rec.calls[1]);
    ASSERT_EQ(points.size(), static_cast<std::size_t>(c.chords + 1));
    // The first vertex is the start rounded to device exactly. The last vertex and the middle one
    // are allowed a pixel of rounding.
    EXPECT_EQ(points.front(), (plat::IPoint{core::world_to_device_x(sx, dc.view), core::world_to_device_y(sy, dc.view)}));
    EXPECT_NEAR(points.back().x, core::world_to_device_x(ex, dc.view), 1);
    EXPECT_NEAR(points.back().y, core::world_to_device_y(ey, dc.view), 1);
    // The middle vertex lies on the arc's own side, half way round.
    const auto mid = points[points.size() / 2];
    // Angle of vertex index size/2 if the vertices are spaced evenly along the sweep. For the
    // radius-10 quarter, 5 vertices give index 2 and t = 0 + (pi/2) * 2/4 = pi/4.
    const double t = c.from + c.sweep * static_cast<double>(points.size() / 2) / c.chords;
    EXPECT_NEAR(mid.x, 300 + c.r * std::cos(t), 1.0);
    // Device y is 280 minus the world offset because device y grows downward.
    EXPECT_NEAR(mid.y, 280 - c.r * std::sin(t), 1.0);
  }
}

// A clockwise arc with both ends at world (400, 200) about (300, 200) has radius 100 and is drawn
// as a full turn. It gets the capped 60 chords, so 61 vertices with the last one back on the
// first.
TEST_F(PrimitivesTest, ArcSpecialCases) {
  // A clockwise arc whose ends coincide goes all the way round.
  ASSERT_EQ(core::draw_arc(400, 200, 400, 200, 300, 200, 2, dc), 1);
  const auto circle = polyline_points(rec.calls[1]);
  ASSERT_EQ(circle.size(), 61u);
  EXPECT_EQ(circle.front(), circle.back());
  EXPECT_EQ(circle[30], (plat::IPoint{200, 280})) << "half way is the opposite side";
  // Going clockwise from the east point moves down in world y, which is up in device y, so vertex
  // 15 has device y greater than 280.
  EXPECT_GT(circle[15].y, 280) << "clockwise: the first quarter runs below the centre";

  struct Case {
    const char* caption;
    double r;
    double cx;
    int result;
    Calls calls;
  };
  // A radius of 1.2 pixels is drawn as a single move_to/line_to along the chord, yet the call
  // returns 0. Radius 0.3 sets the centre pixel and returns 1.
  const std::vector<Case> cases = {
      {"radius 0 pixels is the centre pixel", 0.3, 300, 1, {"set_pixel 300,280 0000ff"}},
      {"radius 1 pixel is the chord as a line", 1.2, 300, 0,
       {"pen solid 0 0000ff", "move_to 301,280", "line_to 300,279", "pen solid 1 000000"}},
      {"outside the clip box is culled", 10, -100, 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    // Counter-clockwise quarter from (cx + r, 200) to (cx, 200 + r) about (cx, 200).
    EXPECT_EQ(core::draw_arc(c.cx + c.r, 200, c.cx, 200 + c.r, c.cx, 200, 3, dc), c.result);
    EXPECT_EQ(rec.calls, c.calls);
  }
}

// Filled polygons use the pen width and colour, a brush in the pen colour and flipped device y,
// then restore brush and pen. One NaN vertex suppresses the whole polygon.
TEST_F(PrimitivesTest, FilledPolygonsAndRectangles) {
  const std::vector<core::Point2D> tri = {{10, 10}, {20, 10}, {15, 20}};
  dc.pen.pen_width = 1.0;
  core::draw_filled_polygon(tri, dc);
  EXPECT_EQ(rec.calls, (Calls{"pen solid 1 0000ff", "brush 0000ff", "polygon 10,470 20,470 15,460",
                             "brush ffffff", "pen solid 1 000000"}));

  rec.clear();
  core::draw_filled_quad({0, 0}, {4, 0}, {4, 4}, {0, 4}, dc);
  // Index 2 follows the pen and brush calls, as in the triangle trace above.
  EXPECT_EQ(rec.calls[2], "polygon 0,480 4,480 4,476 0,476");

  rec.clear();
  const std::vector<core::Point2D> bad = {{10, 10}, {kNaN, 10}, {15, 20}};
  core::draw_filled_polygon(bad, dc);
  EXPECT_TRUE(rec.calls.empty());

  // The left side lies outside the window and is left out; the others are cut at the edge.
  rec.clear();
  dc.pen.pen_width = 0;
  // Each side of the rectangle outline is clipped as its own segment with its own move_to. The
  // side at x -10 is dropped, and the bottom and top start at x 0.
  core::draw_rect_outline(-10, 10, 100, 50, dc);
  EXPECT_EQ(rec.calls, (Calls{"pen solid 0 0000ff", "move_to 0,470", "line_to 100,470", "move_to 100,470",
                             "line_to 100,430", "move_to 100,430", "line_to 0,430", "pen solid 1 000000"}));
}

// print_text_at replaces the vertical alignment with top and keeps the horizontal alignment. It
// sets the alignment only when it differs from the one in force. World x 100.4 rounds to device x
// 100, and y 50 goes to device 430.
TEST_F(PrimitivesTest, PrintedTextsHangFromTheirPointWithTheirOwnHorizontalAlignment) {
  // Right-aligned and baseline: the right alignment stays, the text's top goes to the point.
  rec.set_text_align(plat::kAlignRight | plat::kAlignBaseline);
  rec.clear();
  EXPECT_EQ(core::print_text_at("頁數 1/2", 100.4, 50, dc), 1);
  EXPECT_EQ(rec.calls, (Calls{"text_align 2", "text_out 100,430 頁數 1/2"}));
  // Already top-aligned: nothing set again.
  rec.clear();
  // The alignment the first call set is still in force, so this call records only text_out.
  core::print_text_at("x", 0, 0, dc);
  EXPECT_EQ(rec.calls, (Calls{"text_out 0,480 x"}));
}

// The rubber-band helpers pick NOT-XOR on a non-black background (here grey C0C0C0) and XOR on
// background 0. Rectangle and device-line bands take device coordinates as given and use the pen
// colour. The world line is converted to device and uses the marker colour.
TEST_F(PrimitivesTest, RubberBands) {
  auto& s = dc.pen;
  s.background_colour = 0xC0C0C0;
  s.marker_colour = 0x00FF00;

  core::draw_xor_rect(10, 20, 50, 60, dc);
  EXPECT_EQ(rec.calls, (Calls{"mode notxor", "pen solid 1 0000ff", "move_to 10,20", "line_to 50,20",
                             "line_to 50,60", "line_to 10,60", "line_to 10,20", "pen solid 1 000000"}));
  // The raster mode is not switched back, so a later band drawn with the same mode erases this
  // one.
  EXPECT_EQ(rec.raster_mode(), plat::RasterMode::NotXor) << "the mode stays for the caller";

  rec.clear();
  s.background_colour = 0;
  core::draw_xor_line({1, 2}, {30, 40}, dc);
  EXPECT_EQ(rec.calls, (Calls{"mode xor", "pen solid 1 0000ff", "move_to 1,2", "line_to 30,40", "pen solid 1 000000"}));

  rec.clear();
  core::draw_xor_world_line(10, 10, 20, 30, dc);
  EXPECT_EQ(rec.calls, (Calls{"mode xor", "pen solid 1 00ff00", "move_to 10,470", "line_to 20,450", "pen solid 1 000000"}));

  struct Case {
    const char* caption;
    plat::IPoint p1, p2;
    Calls calls;
  };
  // The selection box uses a solid pen when dragged left to right and a dotted one when dragged
  // right to left. In both cases the rectangle is recorded with its corners ordered as
  // 10,20,50,60.
  const std::vector<Case> boxes = {
      {"dragged left to right is solid", {10, 20}, {50, 60},
       {"mode xor", "pen solid 1 00ff00", "brush null", "rectangle 10,20,50,60", "brush ffffff", "pen solid 1 000000"}},
      {"dragged right to left is dotted", {50, 60}, {10, 20},
       {"mode xor", "pen dot 1 00ff00", "brush null", "rectangle 10,20,50,60", "brush ffffff", "pen solid 1 000000"}},
  };
  for (const auto& c : boxes) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    core::draw_xor_selection_box(c.p1, c.p2, dc);
    EXPECT_EQ(rec.calls, c.calls);
  }
}

// Two pictures drawn in turn, each through its own context: neither view nor pen leaks into the
// other (a view and a preview at different scales, say).
TEST_F(PrimitivesTest, ContextsKeepTheirOwnViewAndPen) {
  // The second context gets its own view and pen, built from dc's. Changing its scale and colour
  // leaves dc's untouched, as the expected traces for rec show.
  plat::RecordingDC other_rec{kScreen};
  core::DrawContext other(other_rec, dc.view, dc.pen);
  // At two world units per pixel, world x 10..100 becomes device 5..50, and world y 10 becomes
  // device 475.
  other.view.scale_x = other.view.scale_y = 2;  // two world units per pixel
  other.pen.pen_colour = 0x00FF00;
  // Two rounds show that drawing through one context leaves nothing behind that alters the next
  // drawing through either context.
  for (int round = 0; round < 2; ++round) {
    rec.clear();
    other_rec.clear();
    core::draw_clipped_line(10, 10, 100, 10, dc);
    core::draw_clipped_line(10, 10, 100, 10, other);
    EXPECT_EQ(rec.calls, (Calls{"pen solid 0 0000ff", "move_to 10,470", "line_to 100,470", "pen solid 1 000000"}));
    EXPECT_EQ(other_rec.calls,
              (Calls{"pen solid 0 00ff00", "move_to 5,475", "line_to 50,475", "pen solid 1 000000"}));
  }
}

// draw_elements_fitted maps the list's extents into the device box 0,0,200,100 with 4 pixels of
// margin. It scales a flat extent by the other dimension alone and draws at the box centre (100,
// 50). A 10-unit horizontal line spans 4..196 at 19.2 pixels a unit, and a vertical one spans
// 96..4. It sets copy mode first.
TEST_F(PrimitivesTest, FittedDrawing) {
  struct Case {
    const char* caption;
    std::function<void(core::ElementList&)> build;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"a horizontal line is scaled by the width alone",
       [](core::ElementList& l) { core::add_line_element(l, 0, 0, 10, 0); },
       {"mode copy", "pen solid 0 0000ff", "move_to 4,50", "line_to 196,50", "pen solid 1 000000"}},
      {"a single point is drawn at the centre",
       [](core::ElementList& l) { core::add_point_element(l, 7, 7); },
       {"mode copy", "pen solid 1 0000ff", "move_to 97,50", "line_to 103,50", "move_to 100,47",
        "line_to 100,53", "pen solid 1 000000"}},
      {"a vertical line is scaled by the height alone",
       [](core::ElementList& l) { core::add_line_element(l, 0, 0, 0, 10); },
       {"mode copy", "pen solid 0 0000ff", "move_to 100,96", "line_to 100,4", "pen solid 1 000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    core::ElementList list;
    c.build(list);
    double xmin, ymin, xmax, ymax;
    // element_list_extents returns 0 when it has found extents for the list.
    ASSERT_EQ(core::element_list_extents(list, xmin, ymin, xmax, ymax), 0);
    // The caller's dotted pen style does not show in the picture, which records solid pens, and it
    // is still dotted afterwards.
    dc.pen.pen_style = plat::PenStyle::Dot;
    core::draw_elements_fitted({0, 0, 200, 100}, list, xmin, ymin, xmax, ymax, dc);
    EXPECT_EQ(rec.calls, c.calls);
    // The picture drew through a context of its own: the caller's pen is as it was.
    EXPECT_FALSE(dc.pen.no_clip);
    EXPECT_EQ(dc.pen.pen_style, plat::PenStyle::Dot);
  }
}

TEST_F(PrimitivesTest, ElementsThroughAMatrix) {
  core::ElementList list;
  core::add_circle_element(list, 0, 0, 5);
  // The contour starts at (0, 0). Its members carry only their end points, each member starting
  // where the previous one ended.
  core::ElementNode* contour = core::add_contour_element(list, 0, 0, 0);
  auto& members = contour->as<core::ContourData>()->members;
  core::add_contour_line(members, 10, 0);
  // End (10, 10) about (10, 5) with type 3: a counter-clockwise half circle of radius 5 from the
  // line's end at (10, 0).
  core::add_contour_arc(members, 10, 10, 10, 5, 3);
  // Overwriting the first member's start shows that drawing takes each member's start from the
  // contour start or the previous end.
  members.head->as<core::LineData>()->x1 = 999;  // a member's own start is not used
  core::add_text_element(list, core::TextRecord{}, "not drawn");

  // The combined matrix rotates by pi/3, scales by 2 and moves the origin to world (300, 200),
  // which is device (300, 280).
  core::Affine2D m;
  core::matrix_identity(m);
  core::matrix_rotate(kPi / 3, m);
  core::matrix_multiply(m, core::Affine2D{2, 0, 0, 2, 0, 0});
  core::matrix_translate(300, 200, m);

  std::vector<Calls> per_element;
  for (const core::ElementNode* n = list.head; n; n = n->next) {
    rec.clear();
    // Every element, text included, returns 1 here. The text element records no calls.
    EXPECT_EQ(core::draw_element_transformed(*n, m, dc), 1);
    per_element.push_back(rec.calls);
  }
  ASSERT_EQ(per_element.size(), 3u);
  // Radius 5 scaled by 2 is 10 pixels, so the box around device (300, 280) is 290..310 by
  // 270..290.
  EXPECT_EQ(per_element[0], (Calls{"pen solid 0 0000ff", "brush null", "ellipse 290,270,310,290", "brush ffffff",
                                   "pen solid 1 000000"}))
      << "radius scaled by the matrix";
  const Calls& c = per_element[1];
  ASSERT_EQ(c.size(), 7u);
  EXPECT_EQ(c[1], "move_to 300,280") << "from the contour's start";
  core::Point2D end_of_line, end_of_arc;
  core::matrix_apply(10, 0, m, end_of_line);
  core::matrix_apply(10, 10, m, end_of_arc);
  // The line member's end is compared against the matrix applied to (10, 0) and then converted to
  // device, so the test does not depend on the rotation's exact pixels.
  EXPECT_EQ(c[2], "line_to " + std::to_string(core::world_to_device_x(end_of_line.x, dc.view)) + "," +
                      std::to_string(core::world_to_device_y(end_of_line.y, dc.view)));
  const auto arc = polyline_points(c[5]);
  // The half circle's radius becomes 10 pixels after the matrix, and it is drawn as 8 chords.
  ASSERT_EQ(arc.size(), 9u) << "half circle of radius 10 pixels: 8 chords";
  EXPECT_EQ(arc.front(), (plat::IPoint{core::world_to_device_x(end_of_line.x, dc.view), core::world_to_device_y(end_of_line.y, dc.view)}));
  EXPECT_NEAR(arc.back().x, core::world_to_device_x(end_of_arc.x, dc.view), 1);
  EXPECT_NEAR(arc.back().y, core::world_to_device_y(end_of_arc.y, dc.view), 1);
  EXPECT_TRUE(per_element[2].empty());
}

}  // namespace
