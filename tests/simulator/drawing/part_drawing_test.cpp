// Part drawing on a recording device context: every element type in the part-drawing colour,
// outline sub-lists, Bezier chord counts and culling, filled triangles on screen, printer and
// plotter, and special-shape elements outlined and filled.
#include "simulator/drawing/part_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "simulator/drawing/hit_drawing.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;
using P2 = std::array<double, 2>;
using test_support::kScreen;
// kPrinter and kPlotter share the same numbers and differ only in the last flag. In
// TriangleFillByDevice that flag alone turns the fill brush into a null brush. Both devices
// convert pen widths from millimetres, while the screen case passes its width through as pixels.
const plat::DeviceCaps kPrinter{640, 480, 169.3, 127.0, 96, 96, true, false};
const plat::DeviceCaps kPlotter{640, 480, 169.3, 127.0, 96, 96, true, true};
// The device context records this colour in hex as 00aa00, and the tests search the recorded pen
// calls for that text.
constexpr plat::Color kPartColour = 0x00AA00;

// Counts the recorded calls that start with prefix. rfind from position 0 can only match at the
// very start, so it works as a starts-with test.
int count_prefix(const Calls& calls, const std::string& prefix) {
  return static_cast<int>(std::count_if(
      calls.begin(), calls.end(), [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

class PartDrawingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings and element lists are global and shared between tests, so each test starts from
    // reset state and TearDown resets again.
    plat::reset_all_state();
    // Sets a 640 by 480 view at one world unit per pixel with Y flipped: world (10, 10) is
    // recorded at device (10, 470).
    test_support::set_unit_view(dc.view, 640, 480);
    auto& s = core::env_settings();
    s.graphic_display = 1;
    // Tool bodies are off, so special shapes are only outlined; the filled-shape tests switch this
    // to 1.
    s.tool_body_display = 0;
    s.colours[core::kColourGraphic] = kPartColour;
    core::element_attributes().colour = 0x123456;  // an element colour the drawing must ignore
    core::element_attributes().colour_by_layer = 0;
  }
  void TearDown() override { plat::reset_all_state(); }

  // The reference pen: the part-drawing colour, solid.
  static void part_pen(core::DrawContext& reference, plat::Color colour = kPartColour) {
    // Only colour and style are set. Width and the other pen fields stay as copied from the
    // context under test, so the expected pen calls match the drawn ones exactly.
    reference.pen.pen_colour = colour;
    reference.pen.pen_style = plat::PenStyle::Solid;
  }

  // rec keeps one text line per device call, and dc draws through it using the view set in SetUp.
  plat::RecordingDC rec{kScreen};
  core::DrawContext dc{rec};
};

// Every element type of a part drawing, against the primitives drawing the same world geometry.
TEST_F(PartDrawingTest, EveryElementTypeInThePartDrawingColour) {
  // This is the global list that draw_part_drawing draws. Elements are added in the same order the
  // expected calls follow below.
  core::ElementList& list = core::current_part_drawing();
  core::add_line_element(list, 10, 10, 100, 10);
  core::add_arc_element(list, 200, 100, 100, 200, 100, 100, core::kElemArcCw);
  core::add_circle_element(list, 300, 300, 20);
  core::add_point_element(list, 50, 50);
  core::add_bezier_element(list, {100, 300}, {150, 350}, {200, 250}, {250, 300});
  core::TextRecord shown;
  // Text of kind 1 is drawn through its strokes, lines and Beziers alike. The kind 2 text below is
  // skipped whole.
  shown.text_kind = 1;
  auto* text = core::add_text_element(list, shown, "A")->as<core::TextData>();
  core::add_line_element(text->strokes, 10, 400, 30, 400);
  core::add_bezier_element(text->strokes, {10, 410}, {15, 420}, {25, 420}, {30, 410});
  core::TextRecord hidden;
  hidden.text_kind = 2;
  auto* hidden_text = core::add_text_element(list, hidden, "B")->as<core::TextData>();
  core::add_line_element(hidden_text->strokes, 0, 0, 600, 470);  // must not appear
  {
    // Only lines slot 1, arcs slot 0 and arrows slot 1 are filled. The empty slots add no calls,
    // and the dimension text's strokes are drawn after the arrow.
    std::array<std::unique_ptr<core::LineData>, 4> lines;
    lines[1] = std::make_unique<core::LineData>(core::make_line_data(400, 200, 500, 200));
    std::array<std::unique_ptr<core::DimensionArcData>, 2> arcs;
    // The direction 3 given here is expected to draw as a counter-clockwise arc.
    arcs[0] = std::make_unique<core::DimensionArcData>(
        core::make_dimension_arc_data(3, 450, 250, 400, 300, 400, 250));
    std::array<std::unique_ptr<core::TriangleData>, 2> arrows;
    arrows[1] = std::make_unique<core::TriangleData>();
    // The fourth corner is unused: the expected triangle takes only the first three.
    arrows[1]->points = {{{400, 200}, {410, 205}, {410, 195}, {0, 0}}};
    auto dim_text = std::make_unique<core::TextData>();
    core::add_line_element(dim_text->strokes, 440, 210, 460, 210);
    core::add_dimension_element(list, 0, std::move(lines), std::move(arcs), std::move(arrows),
                                std::move(dim_text));
  }
  core::add_triangle_element(list, 0, {400, 100}, {420, 100}, {410, 120});
  // Contour members continue from the previous end. The line runs from the start (500, 10) to
  // (550, 10), and the arc runs from there to (550, 60) about (550, 35).
  core::ElementNode* contour = core::add_contour_element(list, 500, 10, 1);
  auto& members = contour->as<core::ContourData>()->members;
  core::add_contour_line(members, 550, 10);
  core::add_contour_arc(members, 550, 60, 550, 35, core::kElemArcCcw);
  // Of a tool hit only its outline list is drawn, and of that only the circle. A hit pattern
  // likewise draws just its outline line.
  core::ElementNode* hit = core::add_tool_hit_element(list, 600, 400, 1, 10, 10, 0, 0);
  auto& hit_outline = hit->as<core::ToolHitData>()->outline;
  core::add_circle_element(hit_outline, 600, 400, 5);
  core::add_arc_element(hit_outline, 610, 400, 600, 410, 600, 400, 3);  // plain arcs are left out
  core::ElementNode* pattern = core::add_hit_pattern_element(list, 0, 0, 2, {}, 1, {});
  core::add_line_element(pattern->as<core::HitPatternData>()->outline, 5, 450, 25, 450);

  sim::draw_part_drawing(dc);

  plat::RecordingDC expected_rec{kScreen};
  // The reference context copies view and pen from dc, and its calls follow the list's element
  // order one for one.
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  part_pen(expected);
  core::draw_clipped_line(10, 10, 100, 10, expected);
  core::draw_arc(200, 100, 100, 200, 100, 100, core::kElemArcCw, expected);
  core::draw_circle(300, 300, 20, expected);
  core::draw_marker(50, 50, expected);
  sim::draw_bezier_curve({100, 300}, {150, 350}, {200, 250}, {250, 300}, expected);
  core::draw_clipped_line(10, 400, 30, 400, expected);
  sim::draw_bezier_curve({10, 410}, {15, 420}, {25, 420}, {30, 410}, expected);
  core::draw_clipped_line(400, 200, 500, 200, expected);
  core::draw_arc(450, 250, 400, 300, 400, 250, core::kElemArcCcw, expected);
  sim::draw_triangle_element({400, 200}, {410, 205}, {410, 195}, expected);
  core::draw_clipped_line(440, 210, 460, 210, expected);
  sim::draw_triangle_element({400, 100}, {420, 100}, {410, 120}, expected);
  core::draw_clipped_line(500, 10, 550, 10, expected);
  core::draw_arc(550, 10, 550, 60, 550, 35, core::kElemArcCcw, expected);
  core::draw_circle(600, 400, 5, expected);
  core::draw_clipped_line(5, 450, 25, 450, expected);
  // Comparing whole call lists checks order, coordinates and every pen change, not just that
  // something was drawn.
  EXPECT_EQ(rec.calls, expected_rec.calls);
  // The recorded part pen has width 0.
  EXPECT_GT(count_prefix(rec.calls, "pen solid 0 00aa00"), 0);
  // No recorded call may carry the element colour 0x123456 set in SetUp.
  for (const auto& call : rec.calls) EXPECT_EQ(call.find("123456"), std::string::npos) << call;
}

// Each case draws on a fresh recorder. Every drawing is followed by a solid black width-1 pen
// call. Display 0 records no call at all, not even a pen. The backup list replaces the current
// one. White becomes black only on the printer.
TEST_F(PartDrawingTest, DisplaySwitchBackupAndPrinting) {
  core::add_line_element(core::current_part_drawing(), 10, 10, 100, 10);
  core::add_line_element(core::backup_part_drawing(), 20, 20, 200, 20);
  struct Case {
    const char* caption;
    int display;
    bool backup;
    plat::DeviceCaps caps;
    plat::Color colour;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"the current drawing",
       1,
       false,
       kScreen,
       kPartColour,
       {"pen solid 0 00aa00", "move_to 10,470", "line_to 100,470", "pen solid 1 000000"}},
      {"the backup while the import dialog has moved the drawing aside",
       1,
       true,
       kScreen,
       kPartColour,
       {"pen solid 0 00aa00", "move_to 20,460", "line_to 200,460", "pen solid 1 000000"}},
      {"display off: nothing", 0, false, kScreen, kPartColour, {}},
      {"white prints black",
       1,
       false,
       kPrinter,
       0xFFFFFF,
       {"pen solid 0 000000", "move_to 10,470", "line_to 100,470", "pen solid 1 000000"}},
      {"white stays white on the screen",
       1,
       false,
       kScreen,
       0xFFFFFF,
       {"pen solid 0 ffffff", "move_to 10,470", "line_to 100,470", "pen solid 1 000000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::RecordingDC d_rec{c.caps};
    core::DrawContext d(d_rec, dc.view, dc.pen);
    core::env_settings().graphic_display = c.display;
    core::env_settings().colours[core::kColourGraphic] = c.colour;
    sim::part_drawing_view().show_backup = c.backup;
    // The recorded pens are all solid, so the dotted style passed in never reaches the device.
    d.pen.pen_style = plat::PenStyle::Dot;  // left over from a selected node
    sim::draw_part_drawing(d);
    EXPECT_EQ(d_rec.calls, c.calls);
  }
}

// The chord counts equal the control polygon's length in pixels divided by 20, plus 4, held to at
// most 24. The 200-unit polygon gives 14 at scale 1 and 9 at scale 2. The last case's polygon, 70
// + 0 + 70, gives 11. A curve wholly outside the view returns 0 and records no chord.
TEST_F(PartDrawingTest, BezierChordsAndCulling) {
  struct Case {
    const char* caption;
    double scale;
    P2 p0, p1, p2, p3;
    int result;
    int chords;
  };
  const std::vector<Case> cases = {
      {"a control polygon of no length: 4 chords",
       1,
       {100, 100},
       {100, 100},
       {100, 100},
       {100, 100},
       1,
       4},
      {"200 long at 1 mm per pixel: 10 + 4",
       1,
       {100, 100},
       {150, 100},
       {200, 100},
       {300, 100},
       1,
       14},
      {"the same at 2 mm per pixel: 5 + 4",
       2,
       {100, 100},
       {150, 100},
       {200, 100},
       {300, 100},
       1,
       9},
      {"long on the screen: at most 24", 1, {0, 100}, {640, 100}, {0, 100}, {640, 100}, 1, 24},
      {"wholly left of the view", 1, {-100, 100}, {-50, 200}, {-30, 100}, {-10, 0}, 0, 0},
      {"wholly above the view", 1, {100, 500}, {150, 600}, {200, 500}, {250, 490}, 0, 0},
      {"ends outside but an inner sample inside: drawn whole",
       1,
       {-10, 100},
       {60, 100},
       {60, 100},
       {-10, 100},
       1,
       11},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    auto& v = dc.view;
    // Scaling and widening the view together keeps it 640 by 480 pixels, so only the curve's
    // length in pixels changes between cases.
    v.scale_x = v.scale_y = c.scale;
    v.x1 = 640 * c.scale;
    v.y1 = 480 * c.scale;
    // The recorder is cleared per case so chord counts are not carried over.
    rec.clear();
    EXPECT_EQ(sim::draw_bezier_curve(c.p0, c.p1, c.p2, c.p3, dc), c.result);
    // Each chord is recorded with exactly one move_to.
    EXPECT_EQ(count_prefix(rec.calls, "move_to"), c.chords);
  }
}

TEST_F(PartDrawingTest, BezierChordEndsLieOnTheCurve) {
  const P2 p0{100, 100}, p1{100, 300}, p2{300, 300}, p3{300, 100};
  sim::draw_bezier_curve(p0, p1, p2, p3, dc);
  // L = 600 gives 34 chords, held to 24: the points at t = j / 24 and P3 last.
  plat::RecordingDC expected_rec{kScreen};
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  // Evaluates the cubic Bernstein form of the curve at t.
  auto at = [&](double t) {
    const double u = 1 - t;
    return P2{
        u * u * u * p0[0] + 3 * t * u * u * p1[0] + 3 * t * t * u * p2[0] + t * t * t * p3[0],
        u * u * u * p0[1] + 3 * t * u * u * p1[1] + 3 * t * t * u * p2[1] + t * t * t * p3[1]};
  };
  for (int j = 0; j < 24; ++j) {
    // The last chord is expected to end on p3 itself rather than on at(1.0).
    const P2 a = at(j / 24.0), b = j == 23 ? p3 : at((j + 1) / 24.0);
    core::draw_clipped_line(a[0], a[1], b[0], b[1], expected);
  }
  EXPECT_EQ(rec.calls, expected_rec.calls);
}

// World (10, 10), (30, 10), (20, 30) become device 10,470 30,470 20,450, and the polygon closes on
// its first corner. On the printer, 0.5 mm at 600 dpi is 0.5 × 600 / 25.4 ≈ 11.8, recorded as 11.
// Afterwards pen and brush go back to solid black width 1 and a white brush.
TEST_F(PartDrawingTest, TriangleFillByDevice) {
  struct Case {
    const char* caption;
    plat::DeviceCaps caps;
    double pen_width;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"screen: solid brush, pen width in pixels",
       kScreen,
       2,
       {"pen solid 2 0000ff", "brush 0000ff", "polygon 10,470 30,470 20,450 10,470",
        "pen solid 1 000000", "brush ffffff"}},
      {"printer: pen width from millimetres at the printer's resolution",
       kPrinter,
       0.5,
       {"pen solid 11 0000ff", "brush 0000ff", "polygon 10,470 30,470 20,450 10,470",
        "pen solid 1 000000", "brush ffffff"}},
      {"plotter: no brush",
       kPlotter,
       0.5,
       {"pen solid 11 0000ff", "brush null", "polygon 10,470 30,470 20,450 10,470",
        "pen solid 1 000000", "brush ffffff"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    plat::RecordingDC d_rec{c.caps};
    core::DrawContext d(d_rec, dc.view, dc.pen);
    auto& s = d.pen;
    s.pen_colour = 0x0000FF;
    s.pen_width = c.pen_width;
    // This is the resolution used for millimetre widths; the screen case shows it is not applied
    // there.
    s.printer_dpi = 600;
    sim::draw_triangle_element({10, 10}, {30, 10}, {20, 30}, d);
    EXPECT_EQ(d_rec.calls, c.calls);
  }
}

// turn90 places shapes at (100, 100) turned 90 degrees, so (x, y) goes to (100 - y, 100 + x). For
// example, the line's end (10, 0) lands on (100, 110).
class SpecialShapeElementTest : public PartDrawingTest {
 protected:
  core::ElementList elements;
  core::Affine2D turn90 = sim::hit_transform(100, 100, 90);
};

TEST_F(SpecialShapeElementTest, OutlinedElementsThroughTheHitTransform) {
  core::ElementNode* line = core::add_line_element(elements, 0, 0, 10, 0);
  core::ElementNode* circle = core::add_circle_element(elements, 5, 0, 4);
  core::ElementNode* point = core::add_point_element(elements, 1, 1);
  core::ElementNode* arc = core::add_arc_element(elements, 1, 0, 0, 1, 0, 0, 3);
  core::ElementNode* contour = core::add_contour_element(elements, -5, -5, 1);
  auto& members = contour->as<core::ContourData>()->members;
  core::add_contour_line(members, 5, -5);
  core::add_contour_arc(members, 5, 5, 5, 0, core::kElemArcCcw);

  // Each shape that draws returns 0. The point and the plain arc return 1 and add no call to the
  // expected list.
  EXPECT_EQ(sim::draw_special_shape(*line, turn90, dc), 0);
  EXPECT_EQ(sim::draw_special_shape(*circle, turn90, dc), 0);
  EXPECT_EQ(sim::draw_special_shape(*point, turn90, dc), 1);
  EXPECT_EQ(sim::draw_special_shape(*arc, turn90, dc), 1);
  EXPECT_EQ(sim::draw_special_shape(*contour, turn90, dc), 0);

  plat::RecordingDC expected_rec{kScreen};
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  core::draw_clipped_line(100, 100, 100, 110, expected);
  core::draw_circle(100, 105, 4, expected);
  // The contour start (-5, -5) maps to (105, 95) and its line end (5, -5) to (105, 105). The arc
  // ends at (95, 105) about (100, 105) and stays counter-clockwise after the turn.
  core::draw_clipped_line(105, 95, 105, 105, expected);
  core::draw_arc(105, 105, 95, 105, 100, 105, core::kElemArcCcw, expected);
  EXPECT_EQ(rec.calls, expected_rec.calls);
}

// With tool bodies on, the contour becomes one filled polygon: 600 members go in and 499 points
// come out.
TEST_F(SpecialShapeElementTest, FilledContourKeepsTheFirst499Points) {
  core::env_settings().tool_body_display = 1;
  core::ElementNode* contour = core::add_contour_element(elements, 0, 0, 1);
  auto& members = contour->as<core::ContourData>()->members;
  // Member n ends at x 10 for odd n and x 0 for even n, at y n / 2, making a zig-zag upward.
  for (int n = 1; n <= 600; ++n) core::add_contour_line(members, n % 2 ? 10 : 0, n * 0.5);
  const core::Affine2D at = sim::hit_transform(100, 100, 0);
  EXPECT_EQ(sim::draw_special_shape(*contour, at, dc), 0);
  ASSERT_EQ(count_prefix(rec.calls, "polygon "), 1);
  const auto poly = *std::find_if(rec.calls.begin(), rec.calls.end(),
                                  [](const std::string& c) { return c.rfind("polygon ", 0) == 0; });
  // There is one space after the word polygon and one between each pair of points, which gives one
  // space per point.
  EXPECT_EQ(std::count(poly.begin(), poly.end(), ' '), 499);
  // The start, then member ends up to the 498th: (100, 100), (110, 100.5), ... (100, 349).
  EXPECT_EQ(poly.rfind("polygon 100,380 110,379 100,379 ", 0), 0u);
  EXPECT_EQ(poly.substr(poly.rfind(' ') + 1), "100,131");
}

TEST_F(SpecialShapeElementTest, FilledCircleKeepsItsRadius) {
  core::env_settings().tool_body_display = 1;
  // With tool bodies on, the circle keeps radius 4, and turn90 moves its centre (5, 0) to (100,
  // 105).
  core::ElementNode* circle = core::add_circle_element(elements, 5, 0, 4);
  sim::draw_special_shape(*circle, turn90, dc);
  plat::RecordingDC expected_rec{kScreen};
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  core::draw_filled_circle(100, 105, 4, expected);
  EXPECT_EQ(rec.calls, expected_rec.calls);
}

}  // namespace
