// The sheet program's primitives through the recording device: both clippers, the chord counts of
// circles and arcs, the text dot, the pattern fetch and the fit anchored at the bottom-left.
#include "sheets/drawing/sheet_primitives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "sheets/print/drawing_box.h"

namespace {

constexpr double kPi = std::numbers::pi;

// One world unit a pixel, world (0, 0) at device (0, 100).
core::ViewTransform unit_view() {
  core::ViewTransform v;
  core::set_unit_view(v, 0, 0, 200, 100);
  return v;
}

class SheetPrimitivesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    c_.clip = {0, 0, 199, 99};
    c_.pen.pen_colour = 0x0000FF;
  }
  void TearDown() override { plat::reset_all_state(); }

  int count(const std::string& prefix) const {
    return static_cast<int>(std::count_if(dc_.calls.begin(), dc_.calls.end(),
                                          [&](const std::string& s) { return s.rfind(prefix, 0) == 0; }));
  }
  std::vector<std::string> drawn() const {  // moves and lines only
    std::vector<std::string> out;
    for (const std::string& s : dc_.calls)
      if (s.rfind("move_to", 0) == 0 || s.rfind("line_to", 0) == 0) out.push_back(s);
    return out;
  }

  plat::RecordingDC dc_;
  sheets::SheetDrawContext c_{dc_, unit_view()};
};

struct ClipCase {
  const char* caption;
  double x1, y1, x2, y2;
  int result;
  double ex1, ey1, ex2, ey2;
};

TEST(ClipSegment, Doubles) {
  const ClipCase cases[] = {
      {"inside stays", 1, 2, 3, 4, 1, 1, 2, 3, 4},
      {"both ends left: rejected at once", -5, 0, -1, 20, 0, 0, 0, 0, 0},
      {"both above", 0, 11, 5, 12, 0, 0, 0, 0, 0},
      {"horizontal across the left side: only x moves", -5, 5, 5, 5, 1, 0, 5, 5, 5},
      {"nearly vertical across the left side: y unchanged", -0.000001, 5, 0.000004, 8, 1, 0, 5, 0.000004, 8},
      {"diagonal across the left side", -5, 0, 5, 10, 1, 0, 5, 5, 10},
      {"from the left side to the top side", -5, 5, 5, 12, 1, 0, 8.5, 15.0 / 7, 10},
      {"across the whole box, right to left", 15, 5, -5, 5, 1, 10, 5, 0, 5},
      {"from below to the right, through the corner", 5, -10, 15, 10, 1, 10, 0, 10, 0},
  };
  for (const ClipCase& c : cases) {
    double x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(sheets::clip_segment(0, 0, 10, 10, x1, y1, x2, y2), c.result) << c.caption;
    if (c.result == 0) continue;
    EXPECT_NEAR(x1, c.ex1, 1e-12) << c.caption;
    EXPECT_NEAR(y1, c.ey1, 1e-12) << c.caption;
    EXPECT_NEAR(x2, c.ex2, 1e-12) << c.caption;
    EXPECT_NEAR(y2, c.ey2, 1e-12) << c.caption;
  }
}

TEST(ClipSegment, EndsNearACornerAndOnNotANumber) {
  // A segment that misses the box past its corner: the passes move one end onto a side and the
  // other off the next, and end with both on the corner (nothing to see).
  double x1 = -5, y1 = 5, x2 = 5, y2 = 20;
  EXPECT_EQ(sheets::clip_segment(0, 0, 10, 10, x1, y1, x2, y2), 1);
  EXPECT_EQ(x1, 0);
  EXPECT_EQ(y1, 10);
  EXPECT_EQ(x2, 0);
  EXPECT_EQ(y2, 10);
  double a = -std::numeric_limits<double>::infinity(), b = 5, p = 20, q = 5;
  EXPECT_EQ(sheets::clip_segment(0, 0, 10, 10, a, b, p, q), 1) << "an endless end is cut to the side";
  EXPECT_EQ(a, 0);
  EXPECT_EQ(p, 10);
}

struct IntClipCase {
  const char* caption;
  int x1, y1, x2, y2;
  int result;
  int ex1, ey1, ex2, ey2;
};

TEST(ClipSegment, Ints) {
  const IntClipCase cases[] = {
      {"inside, bounds inclusive", 0, 0, 99, 99, 1, 0, 0, 99, 99},
      {"both left", -10, -10, -5, 200, 0, 0, 0, 0, 0},
      {"horizontal from the left", -10, 50, 50, 50, 1, 0, 50, 50, 50},
      {"below the bottom edge", 50, 150, 50, 50, 1, 50, 99, 50, 50},
      {"diagonal from the left", -10, 0, 10, 20, 1, 0, 10, 10, 20},
      {"the product comes before the truncating division", -2, 0, 1, 2, 1, 0, 1, 1, 2},
      {"above the top edge", 20, -30, 20, 30, 1, 20, 0, 20, 30},
  };
  for (const IntClipCase& c : cases) {
    int x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    ASSERT_EQ(sheets::clip_segment_int(0, 0, 99, 99, x1, y1, x2, y2), c.result) << c.caption;
    if (c.result == 0) continue;
    EXPECT_EQ(x1, c.ex1) << c.caption;
    EXPECT_EQ(y1, c.ey1) << c.caption;
    EXPECT_EQ(x2, c.ex2) << c.caption;
    EXPECT_EQ(y2, c.ey2) << c.caption;
  }
}

TEST_F(SheetPrimitivesTest, CircleByItsSizeInPixels) {
  const struct {
    const char* caption;
    double r;
    int pixels, lines, polylines;
  } cases[] = {
      {"below half a pixel: one pixel", 0.4, 1, 0, 0},
      {"about one pixel: a diamond", 1, 0, 0, 1},
      {"two pixels: 8 chords", 2, 0, 8, 0},
      {"ten pixels: 17 chords", 10, 0, 17, 0},
      {"very large: 500 chords", 10000, 0, 500, 0},
  };
  for (const auto& k : cases) {
    dc_.clear();
    c_.clip = {-100000, -100000, 100000, 100000};
    EXPECT_EQ(sheets::draw_world_circle(50, 50, k.r, c_), 1) << k.caption;
    EXPECT_EQ(count("set_pixel"), k.pixels) << k.caption;
    EXPECT_EQ(count("line_to"), k.lines) << k.caption;
    EXPECT_EQ(count("polyline"), k.polylines) << k.caption;
  }
  dc_.clear();
  sheets::draw_world_circle(50, 50, 1, c_);
  EXPECT_EQ(dc_.calls[1], "polyline 51,50 50,49 49,50 50,51 51,50");
  dc_.clear();
  sheets::draw_world_circle(50, 50, 0.4, c_);
  EXPECT_EQ(dc_.calls[0], "set_pixel 50,50 0000ff");
  c_.clip = {0, 0, 199, 99};
  EXPECT_EQ(sheets::draw_world_circle(500, 50, 10, c_), 0) << "outside the clip rectangle";
}

TEST_F(SheetPrimitivesTest, ChordsOfACircleCutByTheClipRectangle) {
  c_.clip = {0, 0, 199, 99};
  sheets::draw_world_circle(0, 50, 20, c_);  // its left half lies outside
  for (const std::string& s : drawn()) {
    const int x = std::stoi(s.substr(s.find(' ') + 1));
    EXPECT_GE(x, 0) << s;
  }
  EXPECT_GT(count("line_to"), 0);
  EXPECT_LT(count("line_to"), sheets::circle_chord_count(20, 20, c_.view));
}

TEST_F(SheetPrimitivesTest, ArcChordCounts) {
  const core::ViewTransform v = unit_view();
  EXPECT_EQ(sheets::arc_chord_count(kPi, 1, 1, v), 4) << "under 2 pixels: sweep x 4 / pi";
  EXPECT_EQ(sheets::arc_chord_count(0.1, 1, 1, v), 1) << "at least one";
  EXPECT_EQ(sheets::arc_chord_count(kPi / 2, 10, 10, v), 4);
  EXPECT_EQ(sheets::arc_chord_count(-2 * kPi, 100000, 100000, v), 500);
  // A counter-clockwise arc whose ends meet sweeps the whole circle, a clockwise one too.
  for (int clockwise : {0, 1}) {
    dc_.clear();
    sheets::draw_world_arc(60, 50, 60, 50, 50, 50, clockwise, c_);
    const int chords = count("line_to");
    EXPECT_EQ(chords, sheets::arc_chord_count(2 * kPi, 10, 10, c_.view)) << clockwise;
    EXPECT_EQ(dc_.calls[1], "move_to 60,50");
    // The first chord turns up on the device (counter-clockwise) or down (clockwise).
    EXPECT_EQ(dc_.calls[2], clockwise ? "line_to 59,54" : "line_to 59,46") << clockwise;
  }
}

// The regions of a picture's white pixels that no 4-connected path of white pixels joins to its
// border: one for each closed ring drawn.
int enclosed_regions(const plat::ImageDC& image) {
  const int w = image.width(), h = image.height();
  std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
  const auto white = [&](int x, int y) { return image.pixel(x, y) == 0xFFFFFF; };
  const auto fill = [&](int x0, int y0) {
    std::vector<std::pair<int, int>> todo{{x0, y0}};
    seen[static_cast<std::size_t>(y0) * w + x0] = 1;
    while (!todo.empty()) {
      const auto [x, y] = todo.back();
      todo.pop_back();
      for (const auto& [nx, ny] : {std::pair{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}}) {
        if (nx < 0 || ny < 0 || nx >= w || ny >= h || !white(nx, ny)) continue;
        char& s = seen[static_cast<std::size_t>(ny) * w + nx];
        if (!s) {
          s = 1;
          todo.push_back({nx, ny});
        }
      }
    }
  };
  for (int x = 0; x < w; ++x)
    for (const int y : {0, h - 1})
      if (white(x, y) && !seen[static_cast<std::size_t>(y) * w + x]) fill(x, y);
  for (int y = 0; y < h; ++y)
    for (const int x : {0, w - 1})
      if (white(x, y) && !seen[static_cast<std::size_t>(y) * w + x]) fill(x, y);
  int regions = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (white(x, y) && !seen[static_cast<std::size_t>(y) * w + x]) {
        ++regions;
        fill(x, y);
      }
  return regions;
}

// The "Center" line type of the sample drawings (8 -2 2 -2) as the sheet program holds it: read at
// one pixel a millimetre, as index 1 of the active table.
void add_center_line_type() {
  core::LineTypeDefinition d = core::solid_line_type();
  d.id = 1;
  d.name = "Center";
  d.dash_lengths = {8, -2, 2, -2};
  core::line_type_tables().main.push_back(core::make_line_type(d, core::ViewTransform{}));
}

// A hole of a few pixels drawn dashed would show two or three broken arcs: a circle, or arcs of
// one, too small for a dozen dashes of its pattern is a closed ring; a large one keeps its dashes.
TEST_F(SheetPrimitivesTest, SmallDashedCirclesAndArcsDrawClosedRings) {
  struct Case {
    const char* caption;
    double radius;
    bool two_arcs;  // two counter-clockwise half arcs, each starting where the other ends
    bool closed;
  };
  const Case cases[] = {
      {"hole of 3 pixels", 3, false, true},
      {"hole of 5 pixels", 5, false, true},
      {"hole of 10 pixels", 10, false, true},
      {"two half arcs of 5 pixels", 5, true, true},
      {"two half arcs of 10 pixels", 10, true, true},
      {"circle of 40 pixels, dashed", 40, false, false},
      {"two half arcs of 40 pixels, dashed", 40, true, false},
  };
  add_center_line_type();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.caption);
    plat::ImageDC image(100, 100);
    core::ViewTransform v;
    core::set_unit_view(v, 0, 0, 100, 100);
    sheets::SheetDrawContext c(image, v);
    c.clip = {0, 0, 99, 99};
    c.pen.pen_colour = 0x0000FF;
    core::line_type_pattern(core::line_type_tables().main, 1, c.pattern);
    c.line_type = 1;
    const double r = k.radius;
    if (k.two_arcs) {
      sheets::draw_world_arc(50 + r, 50, 50 - r, 50, 50, 50, 0, c);
      sheets::draw_world_arc(50 - r, 50, 50 + r, 50, 50, 50, 0, c);
    } else {
      sheets::draw_world_circle(50.3, 49.8, r, c);
    }
    EXPECT_EQ(enclosed_regions(image), k.closed ? 1 : 0);
  }
}

// The sample bracket's holes (line type "Center", 5 and 10 mm across) in a preview of the drawing
// dialog's size are five closed rings.
TEST_F(SheetPrimitivesTest, PreviewDrawsTheSampleHolesWhole) {
  add_center_line_type();
  sheets::PartDrawing d;
  for (const auto& [x, y, r] : {std::tuple{15.0, 15.0, 2.5}, {105.0, 15.0, 2.5}, {15.0, 65.0, 2.5}, {105.0, 45.0, 2.5},
                                {60.0, 30.0, 5.0}}) {
    auto hole = sheets::new_drawing_entity(sheets::kEntityCircle);
    hole->line_type = 1;
    hole->colour = 0x0000FF;
    hole->data = core::CircleData{x, y, r};
    sheets::append_drawing_entity(d, std::move(hole));
  }
  d.max_x = 120;
  d.max_y = 80;
  for (const auto& [w, h] : {std::pair{240, 220}, {196, 226}}) {
    SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
    plat::ImageDC image(w, h);
    core::ViewTransform v;
    core::set_unit_view(v, 0, 0, w, h);
    sheets::SheetDrawContext c(image, v);
    sheets::draw_drawing_in_rect(d, {0, 0, w - 1, h - 1}, c);
    EXPECT_EQ(enclosed_regions(image), 5);
  }
}

TEST_F(SheetPrimitivesTest, PointMarkerBySizeOfTheDevice) {
  EXPECT_EQ(sheets::mark_world_point(10, 10, c_), 1);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"move_to 7,90", "line_to 13,90", "move_to 10,87", "line_to 10,93"}));
  dc_.clear();
  dc_.set_caps({2000, 2000, 700, 700, 96, 96, true, false});
  sheets::mark_world_point(10, 10, c_);
  EXPECT_EQ(dc_.calls[1], "move_to 5,90");
  EXPECT_EQ(sheets::mark_world_point(-1, 10, c_), 0);
}

TEST_F(SheetPrimitivesTest, TextTooSmallIsADot) {
  sheets::TextRecord t;
  t.x = 10;
  t.y = 20;
  t.height = 1;  // one pixel
  std::snprintf(t.text.data(), t.text.size(), "AB");
  EXPECT_EQ(sheets::draw_text_entity(t, c_), 0);
  EXPECT_EQ(dc_.calls, std::vector<std::string>{"set_pixel 10,80 0000ff"});
  dc_.clear();
  t.height = 10;
  std::snprintf(t.face.data(), t.face.size(), "Arial");
  EXPECT_EQ(sheets::draw_text_entity(t, c_), 1);
  EXPECT_EQ(dc_.calls[0], "font 10 400 0 0 Arial");
  // The recorder measures 5 pixels a column and 10 high; the text hangs from its box's top-left.
  EXPECT_EQ(t.measured_width, 10);
  EXPECT_EQ(t.measured_height, 10);
  EXPECT_NE(std::find(dc_.calls.begin(), dc_.calls.end(), "text_out 10,70 AB"), dc_.calls.end());
  EXPECT_EQ(dc_.font(), plat::Font{}) << "the device's font comes back";
}

// A CAD drawing's text stands on its baseline at its point, in a font of its capitals' height, its
// width factor, its mirrors and its angle to the tenth of a degree; a GRP text keeps its calls.
TEST_F(SheetPrimitivesTest, CadTextsStandOnTheirBaselineInTheirOwnFont) {
  struct Case {
    const char* caption;
    std::int32_t cad;
    double width, degrees;
    const char* font;
    double measured_width;
    const char* align;
    const char* out;
  } cases[] = {
      {"capitals' height, width factor", sheets::kTextCad, 5, 0, "font 10 400 0 0 Arial cap w0.5", 5, "text_align 24",
       "text_out 10,80 AB"},
      {"no width: factor 1", sheets::kTextCad, 0, 0, "font 10 400 0 0 Arial cap", 10, "text_align 24", "text_out 10,80 AB"},
      {"mirrored both ways", sheets::kTextCad | sheets::kTextBackward | sheets::kTextUpsideDown, 10, 0,
       "font 10 400 0 0 Arial cap back upside", 10, "text_align 24", "text_out 10,80 AB"},
      {"backward only", sheets::kTextCad | sheets::kTextBackward, 10, 0, "font 10 400 0 0 Arial cap back", 10,
       "text_align 24", "text_out 10,80 AB"},
      {"an angle to the nearest tenth", sheets::kTextCad, 20, 30.06, "font 10 400 0 301 Arial cap w2", 20,
       "text_align 24", "text_out 10,80 AB"},
      {"a negative angle", sheets::kTextCad, 10, -12.34, "font 10 400 0 -123 Arial cap", 10, "text_align 24",
       "text_out 10,80 AB"},
      {"GRP: whole degrees, no width factor, hung from its box's top", 0, 5, 0.4, "font 10 400 0 0 Arial", 10,
       "text_align 0", nullptr},
      {"GRP: mirror bits without the CAD bit change nothing", sheets::kTextBackward, 5, 0, "font 10 400 0 0 Arial", 10,
       "text_align 0", "text_out 10,70 AB"},
  };
  for (const Case& c : cases) {
    dc_.clear();
    sheets::TextRecord t;
    t.cad = c.cad;
    t.x = 10;
    t.y = 20;
    t.height = 10;
    t.width = c.width;
    t.angle = c.degrees * kPi / 180;
    std::snprintf(t.text.data(), t.text.size(), "AB");
    std::snprintf(t.face.data(), t.face.size(), "Arial");
    ASSERT_EQ(sheets::draw_text_entity(t, c_), 1) << c.caption;
    ASSERT_GE(dc_.calls.size(), 5u) << c.caption;
    EXPECT_EQ(dc_.calls[0], c.font) << c.caption;
    EXPECT_EQ(t.measured_width, c.measured_width) << c.caption;
    EXPECT_EQ(t.measured_height, 10) << c.caption;
    EXPECT_EQ(dc_.calls[3], c.align) << c.caption;
    if (c.out) {
      EXPECT_EQ(dc_.calls[4], c.out) << c.caption;
    }
    EXPECT_EQ(dc_.font(), plat::Font{}) << c.caption << ": the device's font comes back";
  }
  // Drawn as part of a drawing at twice the size, the width factor stays.
  auto text = sheets::new_drawing_entity(sheets::kEntityText);
  sheets::TextRecord& t = *text->as<sheets::TextRecord>();
  t.cad = sheets::kTextCad;
  t.height = 10;
  t.width = 5;
  std::snprintf(t.text.data(), t.text.size(), "AB");
  dc_.clear();
  sheets::draw_entity(*text, 0, 0, 2, 2, 0, 0, c_);
  EXPECT_EQ(count("font 20 400 0 0  cap w0.5"), 1) << ::testing::PrintToString(dc_.calls);
}

// A horizontal line entity of the line type, 20 units long, at height y.
std::unique_ptr<sheets::DrawingEntity> dashed_line(int line_type, double y) {
  auto e = sheets::new_drawing_entity(sheets::kEntityLine);
  e->line_type = static_cast<std::int16_t>(line_type);
  e->data = core::LineData{0, y, 20, y};
  return e;
}

TEST_F(SheetPrimitivesTest, PatternFetchedOnlyWhenTheLineTypeChanges) {
  core::LineTypeTable& table = core::line_type_tables().main;
  for (int i = 1; i <= 3; ++i) {
    core::LineTypeDefinition d = core::solid_line_type();
    d.dash_lengths = {4, -2};
    table.push_back(core::make_line_type(d, c_.view));
  }
  const auto first = dashed_line(3, 10), second = dashed_line(3, 20), third = dashed_line(3, 30);
  auto text = sheets::new_drawing_entity(sheets::kEntityText);
  sheets::draw_entity(*first, 0, 0, 1, 1, 0, 0, c_);
  table[3].pixel_pattern = {10, -10};  // a fetch from now on would see this one
  dc_.clear();
  sheets::draw_entity(*second, 0, 0, 1, 1, 0, 0, c_);
  EXPECT_EQ(drawn()[1], "line_to 4,80") << "the pattern fetched for the first line";
  sheets::draw_entity(*text, 0, 0, 1, 1, 0, 0, c_);
  EXPECT_EQ(c_.line_type, 0) << "a text resets the current line type";
  dc_.clear();
  sheets::draw_entity(*third, 0, 0, 1, 1, 0, 0, c_);
  EXPECT_EQ(drawn(), (std::vector<std::string>{"move_to 0,70", "line_to 10,70", "move_to 20,70"}));
}

TEST_F(SheetPrimitivesTest, EntityColourPassesTheFixUp) {
  sheets::drawing_state().background = 0xFFFFFF;
  auto e = sheets::new_drawing_entity(sheets::kEntityLine);
  e->colour = 0xFFFFFF;
  e->data = core::LineData{0, 10, 20, 10};
  sheets::draw_entity(*e, 0, 0, 1, 1, 0, 0, c_);
  EXPECT_EQ(dc_.calls[0], "pen solid 1 000000");
}

TEST_F(SheetPrimitivesTest, FitIsCentredAndClippedToTheRect) {
  sheets::PartDrawing d;
  auto line = sheets::new_drawing_entity(sheets::kEntityLine);
  line->data = core::LineData{0, 0, 100, 10};
  sheets::append_drawing_entity(d, std::move(line));
  d.max_x = 100;
  d.max_y = 10;
  EXPECT_EQ(sheets::draw_drawing_in_rect(d, {0, 0, 200, 100}, c_), 1);
  // Box 2..198 x 2..98 pixels; the width sets the scale 1.96; the drawing 19.6 pixels high stands
  // in the middle of the box's height, as the print centres it.
  EXPECT_EQ(drawn(), (std::vector<std::string>{"move_to 2,60", "line_to 198,40"}));
  EXPECT_EQ(c_.clip, (plat::IRect{0, 0, 200, 100}));
  // The device clips what is drawn to the rectangle (texts too), for the drawing only.
  EXPECT_EQ(dc_.calls.front(), "clip 0,0,200,100");
  EXPECT_EQ(dc_.calls.back(), "clip_end");

  // A drawing of one point: dw = dh = 1, the unit square centred, the point at its corner.
  sheets::PartDrawing p;
  auto dot = sheets::new_drawing_entity(sheets::kEntityPoint);
  dot->data = core::PointData{5, 5};
  sheets::append_drawing_entity(p, std::move(dot));
  p.min_x = p.max_x = p.min_y = p.max_y = 5;
  dc_.clear();
  sheets::draw_drawing_in_rect(p, {0, 0, 200, 100}, c_);
  EXPECT_EQ(drawn()[0], "move_to 49,98");
}

TEST_F(SheetPrimitivesTest, TallDrawingIsScaledByItsHeightWithSquarePixels) {
  sheets::PartDrawing d;
  auto circle = sheets::new_drawing_entity(sheets::kEntityCircle);
  circle->data = core::CircleData{10, 10, 10};
  sheets::append_drawing_entity(d, std::move(circle));
  d.max_x = d.max_y = 20;
  sheets::draw_drawing_in_rect(d, {0, 0, 200, 100}, c_);
  // Height 96 pixels over 20 units: 4.8 both ways, so the circle stays round, in the middle.
  int min_x = 1000, max_x = -1000, min_y = 1000, max_y = -1000;
  for (const std::string& s : drawn()) {
    const std::string xy = s.substr(s.find(' ') + 1);
    const int x = std::stoi(xy), y = std::stoi(xy.substr(xy.find(',') + 1));
    min_x = std::min(min_x, x);
    max_x = std::max(max_x, x);
    min_y = std::min(min_y, y);
    max_y = std::max(max_y, y);
  }
  EXPECT_EQ(min_x, 52);
  EXPECT_EQ(max_x, 148);
  EXPECT_EQ(min_y, 2);
  EXPECT_EQ(max_y, 98);
}

TEST_F(SheetPrimitivesTest, PreviewBackground) {
  sheets::drawing_state().background = 0xC0C0C0;
  sheets::fill_preview_background({10, 20, 110, 80}, c_);
  EXPECT_EQ(dc_.calls, (std::vector<std::string>{"pen insideframe 1 c0c0c0", "brush c0c0c0",
                                                 "rectangle 10,20,110,80", "brush ffffff", "pen solid 1 000000"}));
}

}  // namespace

// A Bezier piece and a text printed into a box move and turn with the drawing: the piece's ends
// land where a line between the same points lands, and the text turns when the drawing does.
TEST_F(SheetPrimitivesTest, BoxPrintMapsBeziersAndTextsLikeLines) {
  for (const bool turned : {false, true}) {
    SCOPED_TRACE(turned ? "turned" : "upright");
    sheets::PartDrawing d;
    auto line = sheets::new_drawing_entity(sheets::kEntityLine);
    line->data = core::LineData{10, 20, 50, 40};
    sheets::append_drawing_entity(d, std::move(line));
    auto bezier = sheets::new_drawing_entity(sheets::kEntityBezier);
    *bezier->as<core::BezierData>() = core::BezierData{{10, 20}, {20, 45}, {40, 15}, {50, 40}};
    sheets::append_drawing_entity(d, std::move(bezier));
    auto text = sheets::new_drawing_entity(sheets::kEntityText);
    sheets::TextRecord& t = *text->as<sheets::TextRecord>();
    t.kind = sheets::kTextKindText;
    t.x = 10;
    t.y = 20;
    t.height = 4;
    std::snprintf(t.text.data(), t.text.size(), "A");
    sheets::append_drawing_entity(d, std::move(text));
    d.min_x = 10;
    d.min_y = 15;
    d.max_x = 50;
    d.max_y = 45;
    core::DrawContext dc(dc_, unit_view(), c_.pen);
    sheets::print_drawing_in_box(d, 0, 0, 200, 100, turned, dc);

    const std::vector<std::string> points = drawn();
    ASSERT_GE(points.size(), 4u);
    const std::string line_start = points[0].substr(points[0].find(' '));
    const std::string line_end = points[1].substr(points[1].find(' '));
    EXPECT_EQ(points[2].substr(points[2].find(' ')), line_start) << "the piece starts at the line's start";
    EXPECT_EQ(points.back().substr(points.back().find(' ')), line_end) << "and ends at its end";
    const auto font = std::find_if(dc_.calls.begin(), dc_.calls.end(),
                                   [](const std::string& s) { return s.rfind("font ", 0) == 0; });
    ASSERT_NE(font, dc_.calls.end()) << "the text is drawn";
    std::istringstream fields(*font);
    std::string word, height, weight, italic, escapement;
    fields >> word >> height >> weight >> italic >> escapement;
    EXPECT_EQ(escapement, turned ? "900" : "0") << "the text turns with the drawing: " << *font;
    dc_.clear();
  }
}
