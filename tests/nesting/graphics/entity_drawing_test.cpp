// Nest drawing helpers: placement angles, Bezier pieces, text boxes and fonts, device colours,
// grid dots, clamps and division lines, and the drag drawing's interrupt check.
#include "nesting/engine/graphics/entity_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "core/geometry/bezier.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/graphics/sheet_drawing.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;

using test_support::unit_view;

// Draws on a recording device through a nest context built on the unit view. dc_ is declared
// before c_, so it is constructed before c_ takes it. Global state is reset both before and after
// each test.
class NestDrawingHelpers : public ::testing::Test {
 protected:
  NestDrawingHelpers() : c_(dc_, unit_view()) { plat::reset_all_state(); }
  ~NestDrawingHelpers() override { plat::reset_all_state(); }
  // Counts the recorded calls whose text starts with verb; rfind at position 0 is a prefix test.
  int count_calls(const char* verb) const {
    int n = 0;
    for (const std::string& s : dc_.calls) n += s.rfind(verb, 0) == 0;
    return n;
  }
  plat::RecordingDC dc_;
  nest::NestDrawContext c_;
};

// vector_angle_2pi returns 0 for a matrix without rotation, and 1e-12 counts as none. Otherwise it
// returns 1 and an angle in 0..2pi, so -pi/2 comes out as 1.5 pi. The translation 5, 7 never
// enters the angle, but transform_point adds it.
TEST(PlacementAngle, Table) {
  const double pi = std::numbers::pi;
  const struct {
    double rotation;
    int result;
    double angle;
  } cases[] = {{0, 0, 0}, {1e-12, 0, 0}, {pi / 2, 1, pi / 2}, {-pi / 2, 1, 1.5 * pi}, {pi, 1, pi}};
  for (const auto& c : cases) {
    core::Affine2D m{std::cos(c.rotation), std::sin(c.rotation), -std::sin(c.rotation),
                     std::cos(c.rotation), 5, 7};
    double a = -1;
    EXPECT_EQ(nest::vector_angle_2pi(a, m), c.result) << c.rotation;
    EXPECT_NEAR(a, c.angle, 1e-12) << c.rotation;
    const core::Point2D p = nest::transform_point({1, 0}, m);
    EXPECT_NEAR(p.x, 5 + std::cos(c.rotation), 1e-12);
    EXPECT_NEAR(p.y, 7 + std::sin(c.rotation), 1e-12);
  }
  // Rotating (3, 1) by pi/2 about (2, 1) turns the offset (1, 0) into (0, 1), giving (2, 2).
  double x = 3, y = 1;
  nest::rotate_point_about(pi / 2, x, y, 2, 1);
  EXPECT_NEAR(x, 2, 1e-12);
  EXPECT_NEAR(y, 2, 1e-12);
}

// bezier_steps counts pieces from the pixel distance between the two points given: 2 gives 1, 9
// gives 3 and 1000 gives 50.
TEST_F(NestDrawingHelpers, BezierPieces) {
  const struct {
    const char* caption;
    double length;
    int pieces;
  } cases[] = {{"2 pixels: one segment", 2, 1}, {"9 pixels: three", 9, 3}, {"1000 pixels: fifty", 1000, 50}};
  for (const auto& c : cases)
    EXPECT_EQ(core::bezier_steps({10, 10}, {10 + c.length, 10}, c_.view), c.pieces) << c.caption;
  nest::draw_bezier({10, 10}, {10, 12}, {12, 12}, {12, 10}, c_);
  // A curve whose ends are 2 pixels apart is drawn as a single line_to.
  EXPECT_EQ(count_calls("line_to"), 1);
  // The first piece ends on the curve at t = 1/3 of a three-piece curve.
  dc_.clear();
  nest::draw_bezier({0, 0}, {0, 9}, {9, 9}, {9, 0}, c_);
  // B(1/3) = (8/27*0 + 12/27*0 + 6/27*9 + 1/27*9, 0 + 12/27*9 + 6/27*9 + 0) = (2.33, 6)
  EXPECT_EQ(dc_.calls[2], "line_to 2,474");
}

// The font gets the pixel height 12 and the escapement for 0.5 radians. measured_width and
// measured_height are written back in world units from the device's measured text size.
TEST_F(NestDrawingHelpers, TextFontAndMeasuredSizeIgnoreTheSnap) {
  c_.view.scale_x = c_.view.scale_y = 0.5;  // two pixels a millimetre
  c_.pen.pen_colour = 0x00FF00;
  core::TextEntity t;
  t.x = 10;
  t.y = 20;
  t.height = 6;  // 12 pixels
  t.angle = 0.5;
  t.text = "AB";
  t.face = "Arial";
  nest::draw_text_entity(t, c_);
  ASSERT_GE(dc_.calls.size(), 2u);
  EXPECT_EQ(dc_.calls[0], "font 12 400 0 280 Arial");
  // The recorder measures 6 pixels a column and 12 high: 12 x 12 pixels, 6 x 6 mm unrounded.
  EXPECT_DOUBLE_EQ(t.measured_width, 6);
  EXPECT_DOUBLE_EQ(t.measured_height, 6);
  // The text is drawn, then the device's own font and colour come back (the alignment drawn with
  // is the device's already, so it is left alone).
  ASSERT_GE(dc_.calls.size(), 3u);
  EXPECT_EQ(dc_.calls[dc_.calls.size() - 3].rfind("text_out ", 0), 0u);
  EXPECT_EQ(dc_.calls[dc_.calls.size() - 2], "font 12 400 0 0 ");
  EXPECT_EQ(dc_.calls.back(), "text_color 000000");
  EXPECT_NE(std::find(dc_.calls.begin(), dc_.calls.end(), "text_color 00ff00"), dc_.calls.end());
  // text_escapement is odd in the angle: -0.5 radians gives the negation of the 280 in the font
  // call.
  EXPECT_EQ(core::text_escapement(-0.5), -280);
}

// printer_color keeps a colour unless it would vanish. On a screen, a colour equal to the
// background is swapped for black on white or white on black. On a printer, white turns black.
TEST_F(NestDrawingHelpers, DeviceColours) {
  const struct {
    const char* caption;
    bool printer;
    plat::Color background, colour, result;
  } cases[] = {
      {"screen: other colours stay", false, 0xFFFFFF, 0x0000FF, 0x0000FF},
      {"screen: background colour on white becomes black", false, 0xFFFFFF, 0xFFFFFF, 0},
      {"screen: black on black becomes white", false, 0, 0, 0xFFFFFF},
      {"printer: white becomes black", true, 0, 0xFFFFFF, 0},
      {"printer: colours stay", true, 0, 0x00FF00, 0x00FF00},
  };
  for (const auto& c : cases) {
    // The seventh caps field carries the printer flag of the case.
    dc_.set_caps({640, 480, 169.3, 127.0, 96, 96, c.printer, false});
    c_.pen.background_colour = c.background;
    EXPECT_EQ(nest::printer_color(c.colour, c_), c.result) << c.caption;
  }
}

TEST_F(NestDrawingHelpers, GridDots) {
  c_.view.x0 = 5;
  c_.view.y0 = -5;
  c_.view.x1 = 25;
  c_.view.y1 = 15;
  c_.view.scale_x = c_.view.scale_y = 1;
  // draw_grid_dots refuses a step under 3 pixels, including 0: it returns 0 and draws nothing.
  // Otherwise it returns 1 after setting one pixel at each multiple of the step inside the view,
  // between two copy-mode calls.
  EXPECT_EQ(nest::draw_grid_dots(1, 2.9, 0x123456, c_), 0) << "below 3 pixels a step";
  EXPECT_TRUE(dc_.calls.empty());
  EXPECT_EQ(nest::draw_grid_dots(1, 0, 0x123456, c_), 0);
  EXPECT_EQ(nest::draw_grid_dots(1, 10, 0x123456, c_), 1);
  // Columns 10 and 20, rows 0 and 10: device x 5, 15; device y 480 - 5 = 475, 465.
  EXPECT_EQ(dc_.calls, (Calls{"mode copy", "set_pixel 5,475 123456", "set_pixel 5,465 123456",
                              "set_pixel 15,475 123456", "set_pixel 15,465 123456", "mode copy"}));
}

TEST_F(NestDrawingHelpers, ClampsAndDivisionLines) {
  // draw_clamp uses the second colour with a solid pen and draws four line_to calls. The division
  // line draws each segment in XOR with a dotted pen of the third colour and puts a solid black
  // pen back after each one. World y 100 and 200 land on device rows 380 and 280.
  const nest::NestColours colours{1, 2, 3, 4, 5, 0xFFFFFF};
  nest::draw_clamp(1, 10, 10, 20, 20, colours, c_);
  EXPECT_EQ(dc_.calls[1], "pen solid 1 000002");
  EXPECT_EQ(count_calls("line_to"), 4);
  const nest::WorldSegment segs[] = {{0, 100, 100, 100}, {100, 100, 100, 200}};
  dc_.clear();
  nest::draw_division_line(2, segs, colours, c_);
  EXPECT_EQ(dc_.calls, (Calls{"mode xor", "pen dot 1 000003", "move_to 0,380", "line_to 100,380",
                              "pen solid 1 000000", "pen dot 1 000003", "move_to 100,380", "line_to 100,280",
                              "pen solid 1 000000"}));
}

// A drag drawing of n entities with the interrupt check, as the nest drawing runs it: the
// entities drawn in order until the check says stop.
int drag_drawing(int n, const nest::NestViewState& view) {
  // Returns the index of the entity at which the check said stop, or n after finish_drag_drawing
  // once all were drawn.
  for (int i = 0; i < n; ++i)
    if (!nest::draw_interrupt_check(i, view)) return i;
  nest::finish_drag_drawing(n);
  return n;
}

// Each case loads the frame with moves_after reads at the handled position (50, 50), then one more
// read that is (60, 50) when the cursor is to move. The first drawing stops at that move. The
// second drawing, the erase, must stop at the same entity without reading the cursor, and no stop
// may be left pending.
TEST_F(NestDrawingHelpers, InterruptCheckPairsDrawAndErase) {
  plat::ScopedRecordingFrame frame;
  nest::NestViewState view;
  view.cursor = {50, 50};
  const struct {
    const char* caption;
    int moves_after;  // cursor reads before the cursor leaves the handled position; -1 never
    int drawn;
  } cases[] = {
      {"complete drawing, complete erase", -1, 6},
      {"moved after three entities", 3, 3},
      {"moved before the first entity", 0, 0},
  };
  for (const auto& c : cases) {
    // drag_stop is shared state, cleared so that one case's stop cannot reach the next.
    nest::drag_stop() = {};
    frame.cursor_positions.assign(c.moves_after < 0 ? 1 : c.moves_after, plat::IPoint{50, 50});
    frame.cursor_positions.push_back(c.moves_after < 0 ? plat::IPoint{50, 50} : plat::IPoint{60, 50});
    frame.cursor_reads = 0;
    EXPECT_EQ(drag_drawing(6, view), c.drawn) << c.caption;
    const int reads = static_cast<int>(frame.cursor_reads);
    EXPECT_EQ(drag_drawing(6, view), c.drawn) << c.caption << ": the erase draws as many";
    EXPECT_EQ(static_cast<int>(frame.cursor_reads), reads) << c.caption << ": the erase never gives way";
    EXPECT_FALSE(nest::drag_stop().pending) << c.caption;
  }
}

}  // namespace
