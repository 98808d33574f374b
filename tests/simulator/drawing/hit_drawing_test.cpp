// Tool hits by shape code on a recording device context: exact device coordinates of outlines and
// centre crosses, filled punches, the missing-tool marker, special shapes and arc polylines.
#include "simulator/drawing/hit_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/geometry/drawing_model.h"
#include "core/geometry/elements.h"
#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/settings.h"
#include "core/tooling/special_shapes.h"
#include "core/tooling/tool_data.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "simulator/drawing/point_buffer.h"
#include "tests/support/view_setup.h"

namespace {

using Calls = std::vector<std::string>;
using test_support::kScreen;

// The drawing calls of a recording, without pen, brush and mode selections.
Calls geometry(const plat::RecordingDC& dc) {
  // Keeps only the drawing calls, so the expected lists below need not repeat pen, brush or mode
  // selections; `rfind(prefix, 0) == 0` is a starts-with test.
  Calls out;
  for (const auto& c : dc.calls) {
    if (c.rfind("pen ", 0) == 0 || c.rfind("brush ", 0) == 0 || c.rfind("mode ", 0) == 0) continue;
    out.push_back(c);
  }
  return out;
}

// Reads the vertex list out of one recorded polygon call, in device pixels.
std::vector<plat::IPoint> polygon_points(const std::string& call) {
  return test_support::recorded_points(call, "polygon");
}

// Builds a tool with only the fields the hit drawing reads; the code is narrowed to `uint8_t`, so
// a code above 255 would wrap.
std::unique_ptr<core::ToolRecord> tool_record(int code, double length, double width = 0,
                                            double radius = 0, const char* type_text = "") {
  auto t = std::make_unique<core::ToolRecord>();
  t->shape_code = static_cast<std::uint8_t>(code);
  t->length = length;
  t->width = width;
  t->radius = radius;
  t->type_text = type_text;
  return t;
}

class HitDrawingTest : public ::testing::Test {
 protected:
  // Every test starts from reset global state, so settings changed by an earlier test, such as the
  // body display mode, do not leak in.
  void SetUp() override {
    plat::reset_all_state();
    // World x 0..640, y 0..480 at one millimetre per pixel: world (x, y) is device (x, 480 - y).
    test_support::set_unit_view(dc.view, 640, 480);
    // The pen colour shows up later in the recording as `0000ff`, in `set_pixel` and `brush`
    // calls.
    dc.pen.pen_colour = 0x0000FF;
    // Zero selects outline drawing with a centre cross; the solid tests switch this to 1
    // themselves.
    core::env_settings().tool_body_display = 0;
  }
  void TearDown() override { plat::reset_all_state(); }

  // The centre cross a hit at (x, y) turned by 0 or 90 degrees must show, as world lines.
  static void reference_cross(double x, double y, int angle, core::DrawContext& dc) {
    if (angle == 0) {
      core::draw_clipped_line(x - 8, y, x + 8, y, dc);
      core::draw_clipped_line(x, y - 4, x, y + 4, dc);
    } else {
      core::draw_clipped_line(x, y - 8, x, y + 8, dc);
      core::draw_clipped_line(x + 4, y, x - 4, y, dc);
    }
  }

  // `rec` keeps every call in order; `dc` draws through it with the view and pen set in `SetUp`.
  plat::RecordingDC rec{kScreen};
  core::DrawContext dc{rec};
};

// Worked example for the first case: RO with L 10 at world (100, 50) has radius 5 about device
// (100, 430), hence `ellipse 95,425,105,435`. The cross spans 92..108 across and 434..426 down,
// since world y - 4 becomes device row 434. The angle of 33 is ignored.
TEST_F(HitDrawingTest, StraightOutlinesAndCrossesAtExactPixels) {
  struct Case {
    const char* caption;
    int code;
    double length, width;
    double x, y, angle;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"RO: circle of radius L/2, never turned, cross 16 wide and 8 high",
       core::kShapeRO,
       10,
       0,
       100,
       50,
       33,
       {"ellipse 95,425,105,435", "move_to 92,430", "line_to 108,430", "move_to 100,434",
        "line_to 100,426"}},
      {"SQ turned 45: corners on the axes 7.07 away, cross turned with it",
       core::kShapeSQ,
       10,
       0,
       100,
       100,
       45,
       {"move_to 100,387", "line_to 107,380", "move_to 107,380", "line_to 100,373",
        "move_to 100,373", "line_to 93,380", "move_to 93,380", "line_to 100,387", "move_to 94,386",
        "line_to 106,374", "move_to 103,383", "line_to 97,377"}},
      {"RE 20 x 10 turned 90 stands 10 wide and 20 high",
       core::kShapeRE,
       20,
       10,
       200,
       100,
       90,
       {"move_to 205,390", "line_to 205,370", "move_to 205,370", "line_to 195,370",
        "move_to 195,370", "line_to 195,390", "move_to 195,390", "line_to 205,390",
        "move_to 200,388", "line_to 200,372", "move_to 204,380", "line_to 196,380"}},
      {"TR 10 x 6 points towards +x",
       core::kShapeTR,
       10,
       6,
       300,
       100,
       0,
       {"move_to 295,383", "line_to 305,380", "move_to 305,380", "line_to 295,377",
        "move_to 295,377", "line_to 295,383", "move_to 292,380", "line_to 308,380",
        "move_to 300,384", "line_to 300,376"}},
      {"CP is the point marker alone, not turned",
       core::kShapeCP,
       10,
       10,
       50,
       60,
       30,
       {"move_to 47,420", "line_to 53,420", "move_to 50,417", "line_to 50,423"}},
      {"an SP tool whose shape is not in the library draws nothing",
       core::kShapeSP,
       10,
       10,
       50,
       60,
       0,
       {}},
      {"code 0 draws nothing", 0, 10, 10, 50, 60, 0, {}},
      {"a code past 11 draws nothing", 12, 10, 10, 50, 60, 0, {}},
  };
  // Each case clears the recorder first, so it is judged only on its own calls. Only the SP case
  // gets a type name, one that no shape in the library carries.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    auto tool = tool_record(c.code, c.length, c.width, 0, c.code == core::kShapeSP ? "NOSUCH" : "");
    sim::draw_tool_hit(c.x, c.y, tool.get(), c.angle, dc);
    EXPECT_EQ(geometry(rec), c.calls);
  }
}

// With no tool record, the hit shows the same 3-pixel marker as CP at device (50, 420), and the
// angle of 45 has no effect.
TEST_F(HitDrawingTest, MissingToolIsAMarkerAtTheHit) {
  sim::draw_tool_hit(50, 60, nullptr, 45, dc);
  EXPECT_EQ(geometry(rec),
            (Calls{"move_to 47,420", "line_to 53,420", "move_to 50,417", "line_to 50,423"}));
}

// Shapes with arcs: the hit must draw exactly what the primitives draw for the outline worked out
// by hand in world millimetres.
TEST_F(HitDrawingTest, ArcOutlinesMatchTheirWorldGeometry) {
  // Each case gives a lambda that draws the expected outline with the core primitives. The hit
  // must produce the same calls, pen selections included.
  struct Case {
    const char* caption;
    int code;
    double length, width, radius;
    double x, y, angle;
    std::function<void(core::DrawContext&)> reference;
  };
  const std::vector<Case> cases = {
      {"SD 10/8: flat 3 above the centre, long arc round the bottom", core::kShapeSD, 10, 8, 0, 100,
       100, 0,
       [](core::DrawContext& d) {
         // Radius 5 and half chord 4 put the flat at sqrt(25 - 16) = 3 above the centre. The
         // clockwise arc from its right end runs down and round the bottom.
         core::draw_clipped_line(96, 103, 104, 103, d);
         core::draw_arc(104, 103, 96, 103, 100, 100, core::kElemArcCw, d);
         reference_cross(100, 100, 0, d);
       }},
      {"SD turned 90: the flat stands 3 left of the centre", core::kShapeSD, 10, 8, 0, 100, 100, 90,
       [](core::DrawContext& d) {
         // Turning by 90 maps (x, y) to (-y, x), so the flat end (-4, 3) lands at (97, 96) and the
         // end (4, 3) at (97, 104).
         core::draw_clipped_line(97, 96, 97, 104, d);
         core::draw_arc(97, 104, 97, 96, 100, 100, core::kElemArcCw, d);
         reference_cross(100, 100, 90, d);
       }},
      {"DD 10/6: flats at +-3, arcs on the left and right", core::kShapeDD, 10, 6, 0, 200, 200, 0,
       [](core::DrawContext& d) {
         // Flats at plus or minus 3 end at half chord sqrt(25 - 9) = 4. The left arc runs
         // counter-clockwise from the top-left to the bottom-left end, then the edges continue
         // round anticlockwise.
         core::draw_arc(196, 203, 196, 197, 200, 200, core::kElemArcCcw, d);
         core::draw_clipped_line(196, 197, 204, 197, d);
         core::draw_arc(204, 197, 204, 203, 200, 200, core::kElemArcCcw, d);
         core::draw_clipped_line(204, 203, 196, 203, d);
         reference_cross(200, 200, 0, d);
       }},
      {"RR 20 x 10 with corner radius 2", core::kShapeRR, 20, 10, 2, 300, 300, 0,
       [](core::DrawContext& d) {
         // Half sizes 10 by 5 and radius 2 put the corner centres at (292, 297), (308, 297), (308,
         // 303) and (292, 303). The walk starts on the bottom-left arc and goes counter-clockwise.
         const int ccw = core::kElemArcCcw;
         core::draw_arc(290, 297, 292, 295, 292, 297, ccw, d);
         core::draw_clipped_line(292, 295, 308, 295, d);
         core::draw_arc(308, 295, 310, 297, 308, 297, ccw, d);
         core::draw_clipped_line(310, 297, 310, 303, d);
         core::draw_arc(310, 303, 308, 305, 308, 303, ccw, d);
         core::draw_clipped_line(308, 305, 292, 305, d);
         core::draw_arc(292, 305, 290, 303, 292, 303, ccw, d);
         core::draw_clipped_line(290, 303, 290, 297, d);
         reference_cross(300, 300, 0, d);
       }},
      {"OB 20 x 10 turned 90: straight sides along Y, half circles at both ends", core::kShapeOB,
       20, 10, 0, 100, 300, 90,
       [](core::DrawContext& d) {
         // The straight sides are L - W = 10 long, at x = 100 plus or minus 5. The end half
         // circles of radius 5 are centred at y 305 and 295.
         core::draw_clipped_line(105, 295, 105, 305, d);
         core::draw_arc(105, 305, 95, 305, 100, 305, core::kElemArcCcw, d);
         core::draw_clipped_line(95, 305, 95, 295, d);
         core::draw_arc(95, 295, 105, 295, 100, 295, core::kElemArcCcw, d);
         reference_cross(100, 300, 90, d);
       }},
      {"CR 20 with R 4: corners cut by inward quarter circles about the corners", core::kShapeCR,
       20, 99, 4, 400, 100, 0,
       [](core::DrawContext& d) {
         // A width of 99 is given so that only L sets the square: side 20 about (400, 100). Each
         // clockwise quarter arc has radius 4 and is centred on a corner, so it bites inward.
         const int cw = core::kElemArcCw;
         core::draw_arc(390, 94, 394, 90, 390, 90, cw, d);
         core::draw_clipped_line(394, 90, 406, 90, d);
         core::draw_arc(406, 90, 410, 94, 410, 90, cw, d);
         core::draw_clipped_line(410, 94, 410, 106, d);
         core::draw_arc(410, 106, 406, 110, 410, 110, cw, d);
         core::draw_clipped_line(406, 110, 394, 110, d);
         core::draw_arc(394, 110, 390, 106, 390, 110, cw, d);
         core::draw_clipped_line(390, 106, 390, 94, d);
         reference_cross(400, 100, 0, d);
       }},
      {"SD whose flat misses the circle (W = L) shows the round punch", core::kShapeSD, 10, 10, 0,
       100, 100, 0,
       [](core::DrawContext& d) {
         // Here the expected drawing is the plain round punch of radius L/2 with the cross, and no
         // flat.
         core::draw_circle(100, 100, 5, d);
         reference_cross(100, 100, 0, d);
       }},
      {"DD with no width across the flats shows the round punch", core::kShapeDD, 10, 0, 0, 100,
       100, 0,
       [](core::DrawContext& d) {
         core::draw_circle(100, 100, 5, d);
         reference_cross(100, 100, 0, d);
       }},
  };
  // The expected context shares the hit's view and pen, so both recordings see the same transform
  // and colour.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    auto tool = tool_record(c.code, c.length, c.width, c.radius);
    sim::draw_tool_hit(c.x, c.y, tool.get(), c.angle, dc);
    plat::RecordingDC expected_rec{kScreen};
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
    c.reference(expected);
    // The full call lists are compared, including pen, brush and mode selections made by the
    // primitives.
    EXPECT_EQ(rec.calls, expected_rec.calls);
    // Guards against both recordings being empty, which would make the equality above pass
    // trivially.
    EXPECT_FALSE(geometry(rec).empty());
  }
}

// Doubling the world extents to 1280 by 960 keeps the 640 by 480 device. RO 20 at (200, 100) then
// has radius 10 mm = 5 px about device (100, 430), exactly the first straight-outline case. The
// cross stays 16 by 8 pixels rather than shrinking.
TEST_F(HitDrawingTest, CrossKeepsItsPixelSizeAtAnyScale) {
  // Two millimetres per pixel: the circle halves on screen, the cross stays 16 x 8 pixels.
  auto& v = dc.view;
  v.x1 = 1280;
  v.y1 = 960;
  v.scale_x = v.scale_y = 2;
  auto tool = tool_record(core::kShapeRO, 20);
  sim::draw_tool_hit(200, 100, tool.get(), 0, dc);
  EXPECT_EQ(geometry(rec), (Calls{"ellipse 95,425,105,435", "move_to 92,430", "line_to 108,430",
                                 "move_to 100,434", "line_to 100,426"}));
}

// Mode 1 fills bodies and draws no centre cross.
TEST_F(HitDrawingTest, SolidPunchesAreFilledWithoutCross) {
  core::env_settings().tool_body_display = 1;
  struct Case {
    const char* caption;
    int code;
    double length, width;
    double x, y;
    Calls calls;
  };
  const std::vector<Case> cases = {
      {"RO filled circle", core::kShapeRO, 10, 0, 100, 50, {"ellipse 95,425,105,435"}},
      {"RO below two pixels is one pixel",
       core::kShapeRO,
       2,
       0,
       100,
       50,
       {"set_pixel 100,430 0000ff"}},
      {"SQ one filled quad",
       core::kShapeSQ,
       10,
       0,
       100,
       100,
       {"polygon 95,385 105,385 105,375 95,375"}},
      {"RE one filled quad",
       core::kShapeRE,
       20,
       10,
       100,
       100,
       {"polygon 90,385 110,385 110,375 90,375"}},
      {"TR three corners and the first again",
       core::kShapeTR,
       10,
       6,
       300,
       100,
       {"polygon 295,383 305,380 295,377 295,383"}},
      {"CP stays the marker",
       core::kShapeCP,
       10,
       0,
       50,
       60,
       {"move_to 47,420", "line_to 53,420", "move_to 50,417", "line_to 50,423"}},
  };
  // Every solid case is drawn unturned.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    rec.clear();
    auto tool = tool_record(c.code, c.length, c.width);
    sim::draw_tool_hit(c.x, c.y, tool.get(), 0, dc);
    EXPECT_EQ(geometry(rec), c.calls);
  }
  // The fill is the pen colour in force.
  rec.clear();
  // The geometry filter would hide the brush, so the raw calls are searched for the fill brush in
  // the `SetUp` pen colour.
  auto sq = tool_record(core::kShapeSQ, 10);
  sim::draw_tool_hit(100, 100, sq.get(), 0, dc);
  EXPECT_NE(std::find(rec.calls.begin(), rec.calls.end(), "brush 0000ff"), rec.calls.end());
}

// SD 10/8 in solid mode must come out as a single polygon: the flat, then the long arc.
TEST_F(HitDrawingTest, SolidRoundFlatsFollowTheLongArc) {
  core::env_settings().tool_body_display = 1;
  auto tool = tool_record(core::kShapeSD, 10, 8);
  sim::draw_tool_hit(100, 100, tool.get(), 0, dc);
  const Calls g = geometry(rec);
  ASSERT_EQ(g.size(), 1u);
  const auto pts = polygon_points(g[0]);
  // The flat's two ends, then the arc from the right end round the bottom to the left end:
  // r = 5 px gives 10 segments (half the radius plus 12 per turn over 254 degrees).
  ASSERT_EQ(pts.size(), 13u);
  // The flat at world y 103 is device row 377. Its right end appears twice because the arc starts
  // where the flat ends.
  EXPECT_EQ(pts[0], (plat::IPoint{96, 377}));
  EXPECT_EQ(pts[1], (plat::IPoint{104, 377}));
  EXPECT_EQ(pts[2], (plat::IPoint{104, 377}));
  EXPECT_EQ(pts[12], (plat::IPoint{96, 377}));
  // The inner arc points must lie below the flat on screen. They must also lie within 0.75 px of
  // radius 5 about device (100, 380), which allows for integer rounding.
  for (std::size_t i = 3; i < 12; ++i) {
    SCOPED_TRACE(i);
    EXPECT_GT(pts[i].y, 377);  // below the flat on screen
    EXPECT_NEAR(std::hypot(pts[i].x - 100, pts[i].y - 380), 5, 0.75);
  }
}

// CR 20 with R 4 in solid mode must also be one polygon.
TEST_F(HitDrawingTest, SolidCornerCutSquareLeavesItsCornersOut) {
  core::env_settings().tool_body_display = 1;
  auto tool = tool_record(core::kShapeCR, 20, 0, 4);
  sim::draw_tool_hit(400, 100, tool.get(), 0, dc);
  const Calls g = geometry(rec);
  ASSERT_EQ(g.size(), 1u);
  const auto pts = polygon_points(g[0]);
  // Four quarter arcs of 4 px (3 segments, 4 points) each followed by their end once more, and the
  // start point last.
  ASSERT_EQ(pts.size(), 21u);
  // The start is world (390, 94), the end of the top-left... the first arc's start, which is
  // device (390, 386); the polygon closes on it.
  EXPECT_EQ(pts.front(), (plat::IPoint{390, 386}));
  EXPECT_EQ(pts.back(), (plat::IPoint{390, 386}));
  // The square's true corners are the arc centres, so none of them may appear among the vertices.
  for (const plat::IPoint corner : {plat::IPoint{390, 390}, plat::IPoint{410, 390},
                                    plat::IPoint{410, 370}, plat::IPoint{390, 370}})
    EXPECT_EQ(std::count(pts.begin(), pts.end(), corner), 0);
}

class SpecialShapeHitTest : public HitDrawingTest {
 protected:
  // The base setup runs first, so the view, pen and settings are in place before the shape is
  // added to the global library.
  void SetUp() override {
    HitDrawingTest::SetUp();
    // "STAR": a line, a circle, a point (never drawn) and a contour of a line and a half circle.
    auto shape = core::new_shape_head();
    core::set_special_shape_name(*shape, "STAR");
    core::ElementList& o = shape->outline;
    core::add_line_element(o, 0, 0, 10, 0);
    core::add_circle_element(o, 5, 0, 2);
    core::add_point_element(o, 1, 1);
    // The contour starts at (-5, -5). Its members are a line to (5, -5) and a counter-clockwise
    // half circle of radius 5 about (5, 0), ending at (5, 5).
    core::ElementNode* contour = core::add_contour_element(o, -5, -5, 0);
    auto& members = contour->as<core::ContourData>()->members;
    core::add_contour_line(members, 5, -5);
    core::add_contour_arc(members, 5, 5, 5, 0, core::kElemArcCcw);
    core::append_shape_head(core::special_shapes(), std::move(shape));
  }
};

// Turning by 90 about (100, 100) maps (x, y) to (100 - y, 100 + x). The line therefore becomes
// (100, 100) to (100, 110), and the circle centre becomes (100, 105). The contour starts at (105,
// 95) and ends at (95, 105). The point element is expected to leave no call.
TEST_F(SpecialShapeHitTest, ElementsFollowTheHitTransform) {
  auto tool = tool_record(core::kShapeSP, 10, 10, 0, "STAR");
  sim::draw_tool_hit(100, 100, tool.get(), 90, dc);
  plat::RecordingDC expected_rec{kScreen};
  core::DrawContext expected(expected_rec, dc.view, dc.pen);
  core::draw_clipped_line(100, 100, 100, 110, expected);
  core::draw_circle(100, 105, 2, expected);  // the radius survives the turn
  core::draw_clipped_line(105, 95, 105, 105, expected);
  core::draw_arc(105, 105, 95, 105, 100, 105, core::kElemArcCcw, expected);
  reference_cross(100, 100, 90, expected);
  EXPECT_EQ(rec.calls, expected_rec.calls);
}

// Lower-case `star` does not find `STAR`. Nothing at all is recorded: no pen selection and no
// cross.
TEST_F(SpecialShapeHitTest, NamesCompareExactly) {
  auto tool = tool_record(core::kShapeSP, 10, 10, 0, "star");
  sim::draw_tool_hit(100, 100, tool.get(), 0, dc);
  EXPECT_TRUE(rec.calls.empty());
}

// Unturned in solid mode, the line maps to device row 380. The circle of radius 2 at world (105,
// 100) becomes `ellipse 103,378,107,382`.
TEST_F(SpecialShapeHitTest, SolidShapeFillsCirclesAndContours) {
  core::env_settings().tool_body_display = 1;
  auto tool = tool_record(core::kShapeSP, 10, 10, 0, "STAR");
  sim::draw_tool_hit(100, 100, tool.get(), 0, dc);
  const Calls g = geometry(rec);
  // The line, the 2 px circle filled, the point left out, the contour as one polygon from its
  // start; no centre cross.
  ASSERT_EQ(g.size(), 4u);
  EXPECT_EQ(g[0], "move_to 100,380");
  EXPECT_EQ(g[1], "line_to 110,380");
  EXPECT_EQ(g[2], "ellipse 103,378,107,382");
  // The contour polygon starts at world (95, 105), device (95, 385), and then (105, 385), the
  // line's end. That end repeats as the arc's first point. Only these first three vertices are
  // checked by prefix.
  EXPECT_EQ(g[3].rfind("polygon 95,385 105,385 105,385 ", 0), 0u);
  // The half circle ends at world (105, 105), which is device row 375.
  EXPECT_EQ(polygon_points(g[3]).back(), (plat::IPoint{105, 375}));
}

// Type 3 is counter-clockwise and type 2 clockwise, as in the turn test below. Buffer points stay
// in world units, so ends are compared with the given doubles.
TEST_F(HitDrawingTest, ArcToPolylineSegmentRules) {
  struct Case {
    const char* caption;
    double scale;
    double sx, sy, ex, ey, cx, cy;
    int type;
    int points;
  };
  const std::vector<Case> cases = {
      {"half circle of 50 at 0.5 mm per pixel: 31 segments", 0.5, 150, 100, 50, 100, 100, 100, 3,
       32},
      {"full turn of 20 px: half the radius plus 12 segments", 1, 120, 100, 120, 100, 100, 100, 3,
       23},
      {"a large arc is held to 60 segments", 1, 600, 100, 600, 100, 100, 100, 3, 61},
      {"one pixel of radius: the two ends only", 1, 101, 100, 100, 101, 100, 100, 3, 2},
      {"below one pixel: nothing", 1, 100.4, 100, 100, 100.4, 100, 100, 3, 0},
      {"a short sweep on 2 px rounds to no segment: its start only", 1, 102, 100,
       100 + 2 * std::cos(0.5), 100 + 2 * std::sin(0.5), 100, 100, 3, 1},
      {"wholly left of the clip box: nothing", 1, -50, 100, -100, 150, -100, 100, 3, 0},
      {"wholly above the clip box: nothing", 1, 100, 600, 150, 650, 100, 650, 2, 0},
  };
  // The scale changes per case, and the buffer is cleared each time so that counts do not add up.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Worked example for the first case: radius 50 at 0.5 mm per pixel is 100 px. Half of that
    // plus 12 gives 62 segments per turn, half a turn gives 31, and so 32 points.
    dc.view.scale_x = dc.view.scale_y = c.scale;
    sim::clear_point_buffer();
    sim::arc_to_polyline(c.sx, c.sy, c.ex, c.ey, c.cx, c.cy, c.type, dc);
    const auto& b = sim::point_buffer();
    ASSERT_EQ(b.count, c.points);
    // An empty result has no ends to check, and a single point has only its start.
    if (c.points == 0) continue;
    EXPECT_DOUBLE_EQ(b.points[0].x, c.sx);
    EXPECT_DOUBLE_EQ(b.points[0].y, c.sy);
    if (c.points < 2) continue;
    EXPECT_NEAR(b.points[static_cast<std::size_t>(c.points - 1)].x, c.ex, 1e-9);
    EXPECT_NEAR(b.points[static_cast<std::size_t>(c.points - 1)].y, c.ey, 1e-9);
  }
  // Building the polyline fills the buffer only; nothing is drawn.
  EXPECT_TRUE(rec.calls.empty());
}

// All 8 arcs run from (300, 200) to (200, 300) about (200, 200), radius 100.
TEST_F(HitDrawingTest, ArcToPolylineTurnsByType) {
  struct Case {
    const char* caption;
    int type;
    double mid_x_sign, mid_y_sign;
  };
  // From (r, 0) to (0, r) about the origin: counter-clockwise is the short quarter through the
  // first quadrant, clockwise the long way through the other three.
  const std::vector<Case> cases = {
      {"counter-clockwise", 3, 1, 1},
      {"clockwise", 2, -1, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    sim::clear_point_buffer();
    sim::arc_to_polyline(300, 200, 200, 300, 200, 200, c.type, dc);
    const auto& b = sim::point_buffer();
    ASSERT_GT(b.count, 4);
    // The middle buffer point shows which way the arc went: it lies in the first quadrant for
    // counter-clockwise and in the third for clockwise.
    const core::Point2D mid = b.points[static_cast<std::size_t>(b.count / 2)];
    EXPECT_GT((mid.x - 200) * c.mid_x_sign, 0);
    EXPECT_GT((mid.y - 200) * c.mid_y_sign, 0);
    // Points are unrounded world values, so every one lies on radius 100 to 1e-9.
    for (int i = 0; i < b.count; ++i)
      EXPECT_NEAR(std::hypot(b.points[static_cast<std::size_t>(i)].x - 200,
                             b.points[static_cast<std::size_t>(i)].y - 200),
                  100, 1e-9);
  }
}

// 600 points are offered, but the buffer holds 499. Point 498, the 499th, is still the last kept,
// so later points are dropped rather than overwriting earlier ones.
TEST_F(HitDrawingTest, PointBufferDropsPointsPastItsCapacity) {
  sim::clear_point_buffer();
  for (int i = 0; i < 600; ++i) sim::add_point_to_buffer(i, -i);
  const auto& b = sim::point_buffer();
  EXPECT_EQ(b.count, 499);
  EXPECT_EQ(b.points[498].x, 498);
  EXPECT_EQ(b.points[498].y, -498);
}

}  // namespace
