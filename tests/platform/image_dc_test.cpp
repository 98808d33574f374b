// Pixel checks of the image device context: GDI's end-pixel and box rules, XOR / NOT-XOR, clipping.
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <functional>
#include <limits>
#include <set>
#include <utility>
#include <vector>

#include "platform/device_context.h"
#include "platform/qt_access.h"

namespace plat {
namespace {

// White is the background the tests compare against; an ImageDC made without a colour starts in
// it, which pixels_differing(dc, kWhite) after a bare draw relies on.
constexpr Color kWhite = 0xFFFFFF;
constexpr Color kBlack = 0x000000;
// Pen and brush colours differ from each other and from white and black, so a probe can tell which
// tool painted a pixel, and XOR with either changes a white pixel.
constexpr Color kPenColor = rgb(200, 30, 0);
constexpr Color kBrushColor = rgb(0, 60, 220);

using PixelSet = std::set<std::pair<int, int>>;

// Collects, row by row, every pixel whose colour is not the background, giving the set a drawing
// changed; a pixel painted in the background colour itself would not show.
PixelSet pixels_differing(const ImageDC& dc, Color background) {
  PixelSet set;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x)
      if (dc.pixel(x, y) != background) set.insert({x, y});
  return set;
}

// Copies all pixels in row-major order, so pixel (x, y) sits at index y * width + x, the index the
// clip test reads back.
std::vector<Color> snapshot(const ImageDC& dc) {
  std::vector<Color> all;
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) all.push_back(dc.pixel(x, y));
  return all;
}

// A background where every pixel differs from its neighbours, so a lost or doubled XOR shows.
void paint_pattern(ImageDC& dc) {
  // Each channel mixes x and y with its own factors; for example (0, 0) is black and (1, 0) is
  // rgb(37, 3, 29).
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) dc.set_pixel(x, y, rgb(x * 37 + y, y * 53 + x * 3, (x ^ y) * 29));
}

struct Bounds {
  // Starts inverted, so the first pixel fed in sets all four edges; an empty set leaves left above
  // right.
  int left = 1 << 30, top = 1 << 30, right = -(1 << 30), bottom = -(1 << 30);  // right/bottom exclusive
};

Bounds bounds_of(const PixelSet& set) {
  Bounds b;
  for (auto [x, y] : set) {
    b.left = std::min(b.left, x), b.top = std::min(b.top, y);
    // Right and bottom are one past the last pixel, e.g. a single pixel at (4, 7) gives {4, 7, 5,
    // 8}, the same exclusive edges as the IRect boxes in the ellipse cases.
    b.right = std::max(b.right, x + 1), b.bottom = std::max(b.bottom, y + 1);
  }
  return b;
}

struct Figure {
  const char* caption;
  // Takes the base DeviceContext so one figure can be drawn on several ImageDCs and the results
  // compared.
  std::function<void(DeviceContext&)> draw;
};

Pen pen_of(PenStyle style, int width) { return Pen{style, width, kPenColor}; }

// Figures whose every pixel belongs to one primitive once: no self-crossing outlines.
std::vector<Figure> simple_figures() {
  // Wraps a body so it first selects its own pen and brush, either a filled kBrushColor brush or
  // the hollow Brush{true, 0}; every DC a figure is drawn on thus starts from the same tools,
  // whatever was selected before.
  auto with = [](Pen pen, bool brush, std::function<void(DeviceContext&)> body) {
    return [=](DeviceContext& dc) {
      dc.select_pen(pen);
      dc.select_brush(brush ? Brush{false, kBrushColor} : Brush{true, 0});
      body(dc);
    };
  };
  const Pen thin = pen_of(PenStyle::Solid, 1);
  return {
      {"horizontal line", with(thin, false, [](DeviceContext& dc) { dc.move_to(5, 5); dc.line_to(40, 5); })},
      {"steep line up and left", with(thin, false, [](DeviceContext& dc) { dc.move_to(40, 40); dc.line_to(30, 2); })},
      {"shallow diagonal", with(thin, false, [](DeviceContext& dc) { dc.move_to(2, 30); dc.line_to(45, 20); })},
      {"line_to chain shares its vertices",
       with(thin, false, [](DeviceContext& dc) { dc.move_to(3, 3); dc.line_to(20, 9); dc.line_to(20, 30); dc.line_to(4, 44); })},
      {"polyline with sharp turns", with(thin, false, [](DeviceContext& dc) {
         // Each inner vertex is shared by two segments; because a segment leaves out its end
         // pixel, the once-only test can hold each vertex to being drawn once.
         const IPoint p[] = {{5, 5}, {40, 5}, {40, 30}, {10, 35}, {12, 8}};
         dc.polyline(p);
       })},
      {"dashed polyline", with(pen_of(PenStyle::Dash, 1), false, [](DeviceContext& dc) {
         const IPoint p[] = {{2, 2}, {45, 2}, {45, 45}, {2, 40}};
         dc.polyline(p);
       })},
      {"dotted rectangle", with(pen_of(PenStyle::Dot, 0), false, [](DeviceContext& dc) { dc.rectangle({4, 4, 30, 22}); })},
      {"rectangle with brush", with(thin, true, [](DeviceContext& dc) { dc.rectangle({6, 7, 33, 25}); })},
      {"rectangle one pixel wide", with(thin, true, [](DeviceContext& dc) { dc.rectangle({6, 7, 7, 25}); })},
      {"rectangle without pen", with(pen_of(PenStyle::Null, 1), true, [](DeviceContext& dc) { dc.rectangle({6, 7, 33, 25}); })},
      {"rectangle wide pen", with(pen_of(PenStyle::Solid, 5), true, [](DeviceContext& dc) { dc.rectangle({8, 8, 36, 30}); })},
      {"rectangle inside frame", with(pen_of(PenStyle::InsideFrame, 4), true, [](DeviceContext& dc) { dc.rectangle({8, 8, 36, 30}); })},
      {"circle with brush", with(thin, true, [](DeviceContext& dc) { dc.ellipse({5, 5, 36, 36}); })},
      {"flat hollow ellipse", with(thin, false, [](DeviceContext& dc) { dc.ellipse({2, 10, 45, 17}); })},
      {"even-sized ellipse", with(thin, true, [](DeviceContext& dc) { dc.ellipse({4, 4, 24, 14}); })},
      {"ellipse one pixel tall", with(thin, true, [](DeviceContext& dc) { dc.ellipse({5, 5, 30, 6}); })},
      {"ellipse wide pen", with(pen_of(PenStyle::Solid, 5), true, [](DeviceContext& dc) { dc.ellipse({8, 8, 40, 30}); })},
      {"ellipse inside frame", with(pen_of(PenStyle::InsideFrame, 3), true, [](DeviceContext& dc) { dc.ellipse({8, 8, 40, 30}); })},
      {"ellipse without pen", with(pen_of(PenStyle::Null, 1), true, [](DeviceContext& dc) { dc.ellipse({8, 8, 40, 30}); })},
      {"triangle with pen and brush", with(thin, true, [](DeviceContext& dc) {
         const IPoint p[] = {{4, 40}, {24, 3}, {44, 38}};
         dc.polygon(p);
       })},
      {"star with brush (outline crosses itself)", with(thin, true, [](DeviceContext& dc) {
         // This filled star's outline crosses itself, yet it sits among the simple figures, so the
         // once-only test holds it to drawing each pixel once; the hollow star is only in
         // all_figures.
         const IPoint p[] = {{24, 2}, {37, 44}, {3, 17}, {45, 17}, {11, 44}};
         dc.polygon(p);
       })},
      {"polygon wide pen", with(pen_of(PenStyle::Solid, 4), true, [](DeviceContext& dc) {
         const IPoint p[] = {{6, 6}, {40, 10}, {30, 40}, {8, 30}};
         dc.polygon(p);
       })},
      {"wide line", with(pen_of(PenStyle::Solid, 4), false, [](DeviceContext& dc) { dc.move_to(5, 40); dc.line_to(40, 10); })},
      {"wide polyline", with(pen_of(PenStyle::Solid, 3), false, [](DeviceContext& dc) {
         const IPoint p[] = {{4, 4}, {40, 8}, {10, 25}, {42, 42}};
         dc.polyline(p);
       })},
      {"pixels", with(thin, false, [](DeviceContext& dc) {
         // Both corners of the 48 by 48 images: (47, 47) is the last pixel.
         dc.set_pixel(3, 3, kPenColor);
         dc.set_pixel(47, 47, kPenColor);
       })},
  };
}

// Figures that touch some pixels twice (as on the original platform) still restore under XOR.
std::vector<Figure> all_figures() {
  std::vector<Figure> figures = simple_figures();
  // Without a brush the crossing edges of the star touch their shared pixels twice, so this figure
  // only goes to the tests that allow that.
  figures.push_back({"hollow star", [](DeviceContext& dc) {
                       dc.select_pen(pen_of(PenStyle::Solid, 1));
                       dc.select_brush(Brush{true, 0});
                       const IPoint p[] = {{24, 2}, {37, 44}, {3, 17}, {45, 17}, {11, 44}};
                       dc.polygon(p);
                     }});
  // The slope is 2000000040 / 4000000000, just over one half, so at x = 0 the line is near y = 20
  // and it crosses the image climbing about one row every two columns; every coordinate still fits
  // in an int.
  figures.push_back({"far-away line through the image", [](DeviceContext& dc) {
                       dc.select_pen(pen_of(PenStyle::Solid, 1));
                       dc.move_to(-2000000000, -1000000000);
                       dc.line_to(2000000000, 1000000040);
                     }});
  return figures;
}

TEST(ImageDcRasterModes, BitwiseResultOfOnePixel) {
  struct Case {
    const char* caption;
    RasterMode mode;
    Color background, pen, expected;
  } cases[] = {
      {"NOT-XOR of red on white gives red", RasterMode::NotXor, kWhite, rgb(255, 0, 0), rgb(255, 0, 0)},
      {"XOR of red on black gives red", RasterMode::Xor, kBlack, rgb(255, 0, 0), rgb(255, 0, 0)},
      {"XOR of red on white gives cyan", RasterMode::Xor, kWhite, rgb(255, 0, 0), rgb(0, 255, 255)},
      {"NOT-XOR of white on grey inverts nothing", RasterMode::NotXor, rgb(90, 90, 90), kWhite, rgb(90, 90, 90)},
      {"copy stores the colour", RasterMode::Copy, kWhite, rgb(1, 2, 3), rgb(1, 2, 3)},
  };
  // NOT-XOR stores ~(dst ^ pen): on white, white ^ red is cyan and its complement red; on grey,
  // grey ^ white is grey's complement, which the NOT turns back into rgb(90, 90, 90).
  for (const auto& c : cases) {
    ImageDC dc(8, 8, c.background);
    dc.set_raster_mode(c.mode);
    dc.select_pen(Pen{PenStyle::Solid, 1, c.pen});
    dc.move_to(1, 4);
    // The line covers x 1 to 5, so (3, 4) lies inside it; set_pixel at (2, 6) goes through the
    // raster mode as well.
    dc.line_to(6, 4);
    dc.set_pixel(2, 6, c.pen);
    EXPECT_EQ(dc.pixel(3, 4), c.expected) << c.caption << " (line)";
    EXPECT_EQ(dc.pixel(2, 6), c.expected) << c.caption << " (pixel)";
    // The Qt image agrees, with an opaque alpha whatever the bits did.
    EXPECT_EQ(qimage(dc).pixel(3, 4), 0xFF000000u | (static_cast<unsigned>(red_of(c.expected)) << 16) |
                                          (static_cast<unsigned>(green_of(c.expected)) << 8) | blue_of(c.expected))
        << c.caption;
  }
}

// XOR twice gives back the pixel, since (d ^ s) ^ s = d, and so does NOT-XOR, since ~(~(d ^ s) ^
// s) = d; any figure, even one touching a pixel twice, must leave the pattern exactly as it was.
TEST(ImageDcRasterModes, DrawingTwiceRestoresTheImage) {
  for (RasterMode mode : {RasterMode::Xor, RasterMode::NotXor}) {
    for (const auto& figure : all_figures()) {
      ImageDC dc(48, 48);
      paint_pattern(dc);
      const auto before = snapshot(dc);
      dc.set_raster_mode(mode);
      figure.draw(dc);
      // Without this check a figure that drew nothing would pass the restore check trivially.
      EXPECT_NE(snapshot(dc), before) << figure.caption << ": the figure drew nothing";
      figure.draw(dc);
      EXPECT_EQ(snapshot(dc), before) << figure.caption << (mode == RasterMode::Xor ? " (xor)" : " (not-xor)");
    }
  }
}

// XOR changes exactly the pixels it touches an odd number of times; copy changes every pixel it
// touches. The same sets mean each pixel of the figure is drawn once: no holes at shared vertices,
// where fill and outline meet, or where the strokes of a wide outline overlap.
TEST(ImageDcRasterModes, EachPixelOfAFigureIsDrawnOnce) {
  for (RasterMode mode : {RasterMode::Xor, RasterMode::NotXor}) {
    for (const auto& figure : simple_figures()) {
      ImageDC copy_dc(48, 48);
      figure.draw(copy_dc);
      // On white, one XOR or NOT-XOR of the non-white pen or brush colour changes a pixel and a
      // second one puts white back, so the two differing sets match only when nothing is drawn
      // twice or skipped.
      ImageDC xor_dc(48, 48);
      xor_dc.set_raster_mode(mode);
      figure.draw(xor_dc);
      const PixelSet drawn = pixels_differing(copy_dc, kWhite);
      EXPECT_FALSE(drawn.empty()) << figure.caption;
      EXPECT_EQ(pixels_differing(xor_dc, kWhite), drawn) << figure.caption;
    }
  }
}

// The last pixel of a line is left out: 3,10 to 30,10 draws x 3 to 29, 27 pixels, the larger of
// the two coordinate spans.
TEST(ImageDcLines, EndPixelIsLeftOut) {
  struct Case {
    const char* caption;
    int x0, y0, x1, y1;
  } cases[] = {
      {"right", 3, 10, 30, 10},  {"left", 30, 10, 3, 10},        {"down", 10, 2, 10, 35},
      {"up", 10, 35, 10, 2},     {"45 degrees", 2, 2, 30, 30},   {"shallow", 2, 30, 37, 21},
      {"steep", 20, 1, 13, 38},  {"one step", 7, 7, 8, 8},       {"zero length", 9, 9, 9, 9},
  };
  for (const auto& c : cases) {
    ImageDC dc(40, 40);
    dc.select_pen(Pen{PenStyle::Solid, 1, kBlack});
    dc.move_to(c.x0, c.y0);
    dc.line_to(c.x1, c.y1);
    const PixelSet drawn = pixels_differing(dc, kWhite);
    const int steps = std::max(std::abs(c.x1 - c.x0), std::abs(c.y1 - c.y0));
    EXPECT_EQ(static_cast<int>(drawn.size()), steps) << c.caption;
    // Even the zero-length line, which draws nothing, moves the current position to its end.
    EXPECT_EQ(dc.current_position(), (IPoint{c.x1, c.y1})) << c.caption;
    if (steps == 0) continue;
    EXPECT_TRUE(drawn.count({c.x0, c.y0})) << c.caption << ": start pixel";
    EXPECT_FALSE(drawn.count({c.x1, c.y1})) << c.caption << ": end pixel";
    // One pixel per step along the major axis, all inside the line's box.
    std::set<int> majors;
    // At 45 degrees the spans tie and x counts as major; either way each major coordinate must
    // appear exactly once.
    const bool x_major = std::abs(c.x1 - c.x0) >= std::abs(c.y1 - c.y0);
    for (auto [x, y] : drawn) {
      majors.insert(x_major ? x : y);
      EXPECT_TRUE(x >= std::min(c.x0, c.x1) && x <= std::max(c.x0, c.x1)) << c.caption;
      EXPECT_TRUE(y >= std::min(c.y0, c.y1) && y <= std::max(c.y0, c.y1)) << c.caption;
    }
    EXPECT_EQ(static_cast<int>(majors.size()), steps) << c.caption;
  }
}

// A line cut by the image edge lands on the very pixels it has on a bigger surface.
TEST(ImageDcLines, ClippingKeepsThePixelsOfTheWholeLine) {
  struct Case {
    const char* caption;
    int x0, y0, x1, y1;
  } cases[] = {
      {"enters from the left", -100, 5, 60, 25},   {"crosses top to bottom", 20, -50, 25, 80},
      {"corner to corner beyond", -300, -290, 300, 310}, {"leaves through the top left", 39, 29, -1000, -13},
      {"long and shallow", -5000, 10, 5000, 12},   {"steep going up", 7, 900, 12, -700},
      {"misses the image", -50, -5, 100, -1},
  };
  // The small image is the window under test; the big one holds the whole line.
  const int w = 40, h = 30;
  for (const auto& c : cases) {
    ImageDC small(w, h);
    small.select_pen(Pen{PenStyle::Solid, 1, kBlack});
    small.move_to(c.x0, c.y0);
    small.line_to(c.x1, c.y1);

    // Offsets shift both ends to non-negative coordinates: for -100,5 to 60,25, ox is 100 and oy
    // 0, the big image is 161 by 31, and small's (x, y) is compared with big's (x + 100, y).
    const int ox = -std::min({c.x0, c.x1, 0}), oy = -std::min({c.y0, c.y1, 0});
    ImageDC big(std::max({c.x0, c.x1, w}) + ox + 1, std::max({c.y0, c.y1, h}) + oy + 1);
    big.select_pen(Pen{PenStyle::Solid, 1, kBlack});
    big.move_to(c.x0 + ox, c.y0 + oy);
    big.line_to(c.x1 + ox, c.y1 + oy);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_EQ(small.pixel(x, y), big.pixel(x + ox, y + oy)) << c.caption << " at " << x << "," << y;
  }
}

// The ends lie two billion pixels out, a span of 4000000000 columns, of which only the 64 inside
// the image are drawn.
TEST(ImageDcLines, FarAwayEndsStillDrawTheVisiblePartAtOnce) {
  ImageDC dc(64, 32);
  dc.select_pen(Pen{PenStyle::Solid, 1, kBlack});
  dc.move_to(-2000000000, 15);
  dc.line_to(2000000000, 17);
  const PixelSet drawn = pixels_differing(dc, kWhite);
  ASSERT_EQ(drawn.size(), 64u);  // one pixel in every column
  for (auto [x, y] : drawn) EXPECT_EQ(y, 16) << x;  // the middle of its two-row climb

  // The whole int range: one far below the image draws nothing, one across it fills its row.
  constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
  ImageDC edge(64, 32);
  edge.select_pen(Pen{PenStyle::Solid, 1, kBlack});
  // Both lines lie near the most negative and the most positive row, far outside the image; the
  // span hi - lo is itself larger than any int.
  edge.move_to(lo, lo);
  edge.line_to(hi, lo + 1);
  edge.move_to(hi, hi);
  edge.line_to(lo, hi - 1);
  EXPECT_TRUE(pixels_differing(edge, kWhite).empty());
  // Along row 20 across the whole int range, all 64 columns are drawn.
  edge.move_to(lo, 20);
  edge.line_to(hi, 20);
  EXPECT_EQ(pixels_differing(edge, kWhite).size(), 64u);
}

TEST(ImageDcLines, DashPatternsAndTheirContinuation) {
  struct Case {
    const char* caption;
    PenStyle style;
    std::vector<int> on_runs;  // period first, then alternate on/off run lengths
  } cases[] = {
      {"dot: 3 on 3 off", PenStyle::Dot, {3, 3}},
      {"dash: 18 on 6 off", PenStyle::Dash, {18, 6}},
      {"dash-dot: 9 on 6 off 3 on 6 off", PenStyle::DashDot, {9, 6, 3, 6}},
  };
  for (const auto& c : cases) {
    std::vector<bool> expected;
    // Expands the run lengths into a per-pixel mask, even-indexed runs on, repeated until it has
    // 60 entries: the dot pen is on at x 0 to 2, off at 3 to 5, on at 6 to 8.
    while (expected.size() < 60)
      for (std::size_t k = 0; k < c.on_runs.size(); ++k) expected.insert(expected.end(), c.on_runs[k], k % 2 == 0);
    expected.resize(60);

    ImageDC whole(64, 4), split(64, 4);
    for (ImageDC* dc : {&whole, &split}) dc->select_pen(Pen{c.style, 1, kBlack});
    whole.move_to(0, 1);
    whole.line_to(60, 1);
    split.move_to(0, 1);
    // x 13 falls inside a run for every style, so the second call has to pick the pattern up
    // mid-run.
    split.line_to(13, 1);  // the pattern goes on across consecutive line_to calls
    split.line_to(60, 1);
    for (int x = 0; x < 60; ++x) {
      EXPECT_EQ(whole.pixel(x, 1) == kBlack, expected[static_cast<std::size_t>(x)]) << c.caption << " x=" << x;
      EXPECT_EQ(split.pixel(x, 1), whole.pixel(x, 1)) << c.caption << " continued, x=" << x;
    }
  }
  // move_to starts the pattern again; a wide dashed pen draws solid.
  ImageDC dc(64, 8);
  dc.select_pen(Pen{PenStyle::Dot, 1, kBlack});
  dc.move_to(0, 1);
  // The first segment draws x 0 to 3 with x 3 off; restarting at 4 puts the next on run at 4 to 6,
  // so x 4 is black and x 7 white, where a continued pattern would leave 4 white and 7 black.
  dc.line_to(4, 1);
  dc.move_to(4, 1);
  dc.line_to(10, 1);
  EXPECT_EQ(dc.pixel(4, 1), kBlack);
  EXPECT_EQ(dc.pixel(7, 1), kWhite);
  // With width 3 the Dash style is ignored: every x from 2 to 59 comes out black.
  dc.select_pen(Pen{PenStyle::Dash, 3, kBlack});
  dc.move_to(2, 5);
  dc.line_to(60, 5);
  for (int x = 2; x < 60; ++x) EXPECT_EQ(dc.pixel(x, 5), kBlack) << x;
}

TEST(ImageDcLines, WidePenIsCentredOnTheLine) {
  ImageDC dc(40, 24);
  dc.select_pen(Pen{PenStyle::Solid, 3, kBlack});
  dc.move_to(5, 10);
  dc.line_to(30, 10);
  // Width 3 centred on row 10 covers rows 9 to 11, one row either side, and leaves rows 7, 8, 12
  // and 13 white.
  for (int y = 7; y <= 13; ++y) EXPECT_EQ(dc.pixel(15, y) == kBlack, y >= 9 && y <= 11) << "row " << y;
  dc.select_pen(Pen{PenStyle::Null, 3, kBlack});
  dc.move_to(5, 18);
  dc.line_to(30, 18);
  EXPECT_EQ(dc.pixel(15, 18), kWhite);  // the null pen draws nothing but still moves
  EXPECT_EQ(dc.current_position(), (IPoint{30, 18}));
}

TEST(ImageDcShapes, RectangleRules) {
  struct Probe {
    int x, y;
    Color expected;
  };
  struct Case {
    const char* caption;
    Pen pen;
    bool brush;
    IRect box;
    std::vector<Probe> probes;
  };
  // Shorthand colours for the probes below.
  const Color P = kPenColor, B = kBrushColor, W = kWhite;
  // For the box {10, 10, 20, 16}, the thin pen covers x 10 to 19 and y 10 to 15, and the brush the
  // inside, 11 to 18 by 11 to 14; width 3 spreads each border pixel one either side, reaching 9
  // and 20, and InsideFrame puts three pen rows inside, so a box 5 tall is all pen.
  const Case cases[] = {
      {"thin pen: border on the outermost pixels, right and bottom left out",
       Pen{PenStyle::Solid, 1, P}, true, {10, 10, 20, 16},
       {{10, 10, P}, {19, 10, P}, {19, 15, P}, {10, 15, P}, {20, 12, W}, {12, 16, W}, {11, 11, B}, {18, 14, B}, {9, 10, W}}},
      {"reversed corners are the same box", Pen{PenStyle::Solid, 1, P}, true, {20, 16, 10, 10},
       {{10, 10, P}, {19, 15, P}, {20, 16, W}, {11, 11, B}}},
      {"null pen: the brush loses its right column and bottom row", Pen{PenStyle::Null, 1, P}, true, {10, 10, 20, 16},
       {{10, 10, B}, {18, 14, B}, {19, 14, W}, {18, 15, W}}},
      {"hollow brush keeps the inside", Pen{PenStyle::Solid, 1, P}, false, {10, 10, 20, 16}, {{12, 12, W}, {10, 12, P}}},
      {"wide pen centred on the border pixels", Pen{PenStyle::Solid, 3, P}, true, {10, 10, 20, 16},
       {{9, 9, P}, {8, 9, W}, {20, 16, P}, {21, 16, W}, {11, 11, P}, {12, 12, B}, {17, 13, B}, {18, 13, P}}},
      {"inside frame keeps the pen in the box", Pen{PenStyle::InsideFrame, 3, P}, true, {10, 10, 20, 18},
       {{10, 10, P}, {9, 10, W}, {19, 17, P}, {20, 17, W}, {12, 12, P}, {13, 13, B}, {16, 14, B}, {17, 13, P}, {13, 15, P}}},
      {"inside frame wider than the box fills it with the pen", Pen{PenStyle::InsideFrame, 3, P}, true, {10, 10, 20, 15},
       {{10, 10, P}, {14, 12, P}, {19, 14, P}, {20, 14, W}, {14, 15, W}}},
      {"empty box draws nothing", Pen{PenStyle::Solid, 1, P}, true, {10, 10, 10, 16}, {{10, 10, W}, {10, 12, W}}},
  };
  for (const auto& c : cases) {
    ImageDC dc(32, 24);
    dc.select_pen(c.pen);
    dc.select_brush(c.brush ? Brush{false, B} : Brush{true, 0});
    // Each case draws on a fresh 32 by 24 image with its own tools, so probes outside the box have
    // to stay white.
    dc.rectangle(c.box);
    for (const auto& p : c.probes) EXPECT_EQ(dc.pixel(p.x, p.y), p.expected) << c.caption << " at " << p.x << "," << p.y;
  }
}

TEST(ImageDcShapes, EllipseFillsItsBoxSymmetricallyAndIsClosed) {
  struct Case {
    const char* caption;
    Pen pen;
    IRect box;
    Bounds expected;  // bounding box of everything drawn
  };
  const Pen thin{PenStyle::Solid, 1, kPenColor};
  // Expected bounds are exclusive: the pen of width 5 reaches 2 pixels past each edge, {8, 8, 38,
  // 30} becoming {6, 6, 40, 32}, and the null pen ends one short, 36 and 30 becoming 35 and 29.
  const Case cases[] = {
      {"odd circle", thin, {5, 5, 36, 36}, {5, 5, 36, 36}},
      {"even flat ellipse", thin, {4, 10, 44, 20}, {4, 10, 44, 20}},
      {"reversed corners", thin, {44, 20, 4, 10}, {4, 10, 44, 20}},
      {"one pixel wide", thin, {8, 3, 9, 30}, {8, 3, 9, 30}},
      {"one pixel tall", thin, {3, 8, 40, 9}, {3, 8, 40, 9}},
      {"two by two", thin, {10, 10, 12, 12}, {10, 10, 12, 12}},
      {"null pen loses right column and bottom row", Pen{PenStyle::Null, 1, 0}, {5, 5, 36, 30}, {5, 5, 35, 29}},
      {"wide pen reaches half its width outside", Pen{PenStyle::Solid, 5, kPenColor}, {8, 8, 38, 30}, {6, 6, 40, 32}},
      {"inside frame stays in the box", Pen{PenStyle::InsideFrame, 5, kPenColor}, {8, 8, 38, 30}, {8, 8, 38, 30}},
  };
  for (const auto& c : cases) {
    ImageDC dc(48, 40);
    dc.select_pen(c.pen);
    dc.select_brush(Brush{false, kBrushColor});
    dc.ellipse(c.box);
    const PixelSet drawn = pixels_differing(dc, kWhite);
    const Bounds b = bounds_of(drawn);
    EXPECT_EQ(b.left, c.expected.left) << c.caption;
    EXPECT_EQ(b.top, c.expected.top) << c.caption;
    EXPECT_EQ(b.right, c.expected.right) << c.caption;
    EXPECT_EQ(b.bottom, c.expected.bottom) << c.caption;
    for (auto [x, y] : drawn) {
      // Mirror images across both axes of the box.
      EXPECT_TRUE(drawn.count({b.left + b.right - 1 - x, y})) << c.caption << " mirror x of " << x << "," << y;
      EXPECT_TRUE(drawn.count({x, b.top + b.bottom - 1 - y})) << c.caption << " mirror y of " << x << "," << y;
      // The outline is closed: no brush pixel touches the outside.
      if (c.pen.style != PenStyle::Null && dc.pixel(x, y) == kBrushColor) {
        // A brush pixel with a white 4-neighbour would mean the fill reaches past the outline.
        for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          EXPECT_NE(dc.pixel(x + dx, y + dy), kWhite) << c.caption << " leak at " << x << "," << y;
      }
    }
  }
}

TEST(ImageDcShapes, ThinEllipseOutlineIsOnePixelThick) {
  ImageDC dc(64, 48);
  dc.select_pen(Pen{PenStyle::Solid, 1, kPenColor});
  dc.select_brush(Brush{true, 0});
  // A hollow ellipse in the box 2, 2 to 62, 46, whose centre (32, 24) must stay white.
  dc.ellipse({2, 2, 62, 46});
  // A pixel of a one-pixel outline never has pen pixels on all four sides.
  for (auto [x, y] : pixels_differing(dc, kWhite)) {
    int pen_neighbours = 0;
    // Counts pen pixels among the four neighbours; four would mean the pixel sits inside a band
    // thicker than one pixel.
    for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) pen_neighbours += dc.pixel(x + dx, y + dy) == kPenColor;
    EXPECT_LT(pen_neighbours, 4) << x << "," << y;
  }
  EXPECT_EQ(dc.pixel(32, 24), kWhite);  // hollow
}

TEST(ImageDcShapes, PolygonAlternateFillAtPixelCentres) {
  struct Probe {
    int x, y;
    bool filled;
  };
  struct Case {
    const char* caption;
    std::vector<IPoint> points;
    int expected_count;  // -1: not checked
    std::vector<Probe> probes;
  };
  // The square 2 to 8 fills x and y 2 to 7, 6 by 6 = 36 pixels; with alternate filling, a point
  // enclosed by an even number of edges stays empty, like the star's middle and the U's notch.
  const Case cases[] = {
      {"square: right column and bottom row left out", {{2, 2}, {8, 2}, {8, 8}, {2, 8}}, 36,
       {{2, 2, true}, {7, 7, true}, {8, 5, false}, {5, 8, false}}},
      {"star: the middle crossed twice stays empty", {{24, 2}, {37, 44}, {3, 17}, {45, 17}, {11, 44}}, -1,
       {{24, 26, false}, {24, 8, true}, {8, 18, true}, {40, 18, true}}},
      {"U shape: the notch stays empty", {{2, 2}, {8, 2}, {8, 12}, {14, 12}, {14, 2}, {20, 2}, {20, 20}, {2, 20}}, -1,
       {{11, 5, false}, {4, 5, true}, {17, 5, true}, {11, 15, true}}},
      {"fewer than three points fill nothing", {{2, 2}, {30, 30}}, 0, {}},
  };
  for (const auto& c : cases) {
    ImageDC dc(48, 48);
    // The null pen leaves only the fill, so counts and probes see the brush alone.
    dc.select_pen(Pen{PenStyle::Null, 1, 0});
    dc.select_brush(Brush{false, kBrushColor});
    dc.polygon(c.points);
    // -1 skips the count, for shapes where only the probes are fixed.
    if (c.expected_count >= 0) {
      EXPECT_EQ(static_cast<int>(pixels_differing(dc, kWhite).size()), c.expected_count) << c.caption;
    }
    for (const auto& p : c.probes) EXPECT_EQ(dc.pixel(p.x, p.y) == kBrushColor, p.filled) << c.caption << " at " << p.x << "," << p.y;
  }
}

// Both images start from the same pattern; inside the clip the clipped image must match the
// unclipped drawing pixel for pixel, outside it must still hold the pattern, read from the
// snapshot at y * 48 + x.
TEST(ImageDcClip, NothingOutsideTheClipAndTheSamePixelsInside) {
  const IRect clip{10, 6, 33, 29};
  for (const auto& figure : all_figures()) {
    ImageDC whole(48, 48), clipped(48, 48);
    paint_pattern(whole);
    paint_pattern(clipped);
    const auto before = snapshot(clipped);
    clipped.set_clip(clip);
    // clip_box reports the clip unchanged because it lies inside the image.
    EXPECT_EQ(clipped.clip_box(), clip);
    figure.draw(whole);
    figure.draw(clipped);
    for (int y = 0; y < 48; ++y)
      for (int x = 0; x < 48; ++x) {
        const Color expected = clip.contains(x, y) ? whole.pixel(x, y) : before[static_cast<std::size_t>(y * 48 + x)];
        ASSERT_EQ(clipped.pixel(x, y), expected) << figure.caption << " at " << x << "," << y;
      }
  }
}

TEST(ImageDcClip, ClipBoxCapsAndResize) {
  ImageDC dc(100, 50);
  // With no clip set, the box is the whole image.
  EXPECT_EQ(dc.clip_box(), (IRect{0, 0, 100, 50}));
  dc.set_clip({90, 40, 200, 300});
  EXPECT_EQ(dc.clip_box(), (IRect{90, 40, 100, 50}));  // within the image
  // An empty IRect removes the clip.
  dc.set_clip({});
  EXPECT_EQ(dc.clip_box(), (IRect{0, 0, 100, 50}));
  DeviceCaps caps = dc.caps();
  EXPECT_EQ(caps.width_px, 100);
  EXPECT_EQ(caps.dpi_x, 96);
  // 100 pixels at 96 dpi are 100 * 25.4 / 96, about 26.46 mm.
  EXPECT_NEAR(caps.width_mm, 100 * 25.4 / 96, 1e-9);
  EXPECT_FALSE(caps.is_printer);
  // The millimetre size is kept as given.
  dc.set_caps(DeviceCaps{0, 0, 508.0, 285.75, 96, 96, false, false});
  EXPECT_EQ(dc.caps().width_mm, 508.0);
  EXPECT_EQ(dc.caps().width_px, 100);  // a zero size takes the image's
  dc.set_clip({5, 5, 10, 10});
  // resize fills the new 30 by 20 image with the given colour and resets the clip set just before
  // to the whole image.
  dc.resize(30, 20, rgb(1, 2, 3));
  EXPECT_EQ(dc.width(), 30);
  EXPECT_EQ(dc.pixel(29, 19), rgb(1, 2, 3));
  EXPECT_EQ(dc.clip_box(), (IRect{0, 0, 30, 20}));
  // Outside the image pixel() returns 0xFFFFFFFF, which has bits above the 24 colour bits and so
  // differs from kWhite.
  EXPECT_EQ(dc.pixel(30, 0), 0xFFFFFFFFu);
  EXPECT_EQ(dc.pixel(-1, 0), 0xFFFFFFFFu);
}

TEST(ImageDcPixels, SetPixelHonoursTheModeFillRectDoesNot) {
  ImageDC dc(10, 10, kWhite);
  dc.set_raster_mode(RasterMode::Xor);
  dc.set_pixel(1, 1, rgb(255, 0, 0));
  // White XOR red is cyan.
  EXPECT_EQ(dc.pixel(1, 1), rgb(0, 255, 255));
  dc.fill_rect({2, 2, 6, 5}, rgb(10, 20, 30));
  // Two fills in XOR mode would bring white back; since both leave the colour, fill_rect ignores
  // the raster mode, and the box covers x 2 to 5 and y 2 to 4.
  dc.fill_rect({2, 2, 6, 5}, rgb(10, 20, 30));
  EXPECT_EQ(dc.pixel(2, 2), rgb(10, 20, 30));
  EXPECT_EQ(dc.pixel(5, 4), rgb(10, 20, 30));
  EXPECT_EQ(dc.pixel(6, 4), kWhite);  // right and bottom left out
  EXPECT_EQ(dc.pixel(5, 5), kWhite);
  dc.set_pixel(-1, 3, 0);  // outside: ignored
  dc.set_pixel(10, 3, 0);
}

TEST(ImageDcTools, SelectionReturnsThePreviousToolAndTheSaverRestoresIt) {
  ImageDC dc(4, 4);
  const Pen pen{PenStyle::Dot, 2, rgb(1, 2, 3)};
  // select_pen returns the pen it replaces; a fresh DC holds the default Pen{}.
  EXPECT_EQ(dc.select_pen(pen), Pen{});
  {
    // The saver's scope ends at the closing brace, where pen, brush and raster mode return to what
    // they were when it was made.
    DcToolSaver saver(dc);
    dc.select_pen(Pen{});
    dc.select_brush(Brush{true, 0});
    dc.set_raster_mode(RasterMode::NotXor);
  }
  EXPECT_EQ(dc.pen(), pen);
  EXPECT_EQ(dc.brush(), Brush{});
  EXPECT_EQ(dc.raster_mode(), RasterMode::Copy);
}

TEST(ImageDcQt, CopiesOfTheImageKeepWhatTheySaw) {
  ImageDC dc(10, 10);
  // QImage copies share pixel data until one is written (Qt's implicit sharing), so this copy,
  // taken before any drawing, must not show the DC's later writes.
  const QImage copy = qimage(dc);
  dc.set_pixel(3, 3, kBlack);
  dc.text_out(0, 0, "x");  // restarting the text painter must not write into the copy either
  dc.set_pixel(4, 4, kBlack);
  // In the QImage's ARGB values, 0xFFFFFFFF is opaque white and 0xFF000000 opaque black.
  EXPECT_EQ(copy.pixel(3, 3), 0xFFFFFFFFu);
  EXPECT_EQ(copy.pixel(4, 4), 0xFFFFFFFFu);
  EXPECT_EQ(qimage(dc).pixel(3, 3), 0xFF000000u);
  EXPECT_EQ(qimage(dc).pixel(4, 4), 0xFF000000u);
}

TEST(ImageDcQt, PaintOnDrawsIntoTheBufferInsideTheClip) {
  ImageDC dc(20, 20);
  dc.text_out(0, 0, "x");  // the DC's own painter is open: paint_on must still reach the pixels
  dc.set_clip({5, 5, 15, 15});
  QImage bitmap(20, 20, QImage::Format_RGB32);
  bitmap.fill(QColor(0, 0, 255));
  // The bitmap covers the whole image, yet only the clip, x and y 5 to 14, turns blue.
  paint_on(dc, [&](QPainter& painter) { painter.drawImage(0, 0, bitmap); });
  EXPECT_EQ(dc.pixel(5, 5), rgb(0, 0, 255));
  EXPECT_EQ(dc.pixel(14, 14), rgb(0, 0, 255));
  EXPECT_EQ(dc.pixel(15, 15), kWhite);
  EXPECT_EQ(dc.pixel(4, 10), kWhite);
  dc.set_pixel(6, 6, kBlack);  // and the DC draws on afterwards
  EXPECT_EQ(dc.pixel(6, 6), kBlack);
}

TEST(ImageDcText, AlignmentAndEscapementPlaceTheText) {
  struct Case {
    const char* caption;
    int align;
    int escapement;
    // Where the drawn pixels must lie relative to the reference point (80, 60).
    std::function<bool(const Bounds&)> placed;
  } cases[] = {
      {"left top: right of and below the point", kAlignLeft | kAlignTop, 0,
       [](const Bounds& b) { return b.left >= 79 && b.top >= 59 && b.right > 100; }},
      {"right: ends at the point", kAlignRight | kAlignTop, 0, [](const Bounds& b) { return b.right <= 81 && b.left < 60; }},
      {"centre: around the point", kAlignCenter | kAlignTop, 0, [](const Bounds& b) { return b.left < 75 && b.right > 85; }},
      {"bottom: above the point", kAlignLeft | kAlignBottom, 0, [](const Bounds& b) { return b.bottom <= 61 && b.top < 50; }},
      {"baseline: mostly above the point", kAlignLeft | kAlignBaseline, 0,
       [](const Bounds& b) { return b.top < 50 && b.bottom <= 68 && b.bottom > 55; }},
      {"escapement 90 degrees runs upwards", kAlignLeft | kAlignBaseline, 900,
       [](const Bounds& b) { return b.bottom <= 62 && b.top < 30 && (b.bottom - b.top) > (b.right - b.left); }},
  };
  for (const auto& c : cases) {
    ImageDC dc(160, 120);
    // Height 20, with escapement 0 or 900, the caption's 90 degrees counted in tenths.
    dc.set_font(Font{"", 20, 400, false, c.escapement});
    dc.set_text_color(kBlack);
    dc.set_text_align(c.align);
    // The text mixes Latin and CJK characters, so glyphs of both scripts are placed by one
    // alignment.
    dc.text_out(80, 60, "Hi中文");
    const PixelSet drawn = pixels_differing(dc, kWhite);
    ASSERT_FALSE(drawn.empty()) << c.caption;
    const Bounds b = bounds_of(drawn);
    // The checks allow a pixel of slack around (80, 60), e.g. left >= 79 and right <= 81.
    EXPECT_TRUE(c.placed(b)) << c.caption << ": drawn in " << b.left << "," << b.top << "," << b.right << "," << b.bottom;
  }
}

TEST(ImageDcText, ExtentGrowsWithTheTextAndFollowsTheFont) {
  ImageDC dc(10, 10);
  // Extents grow with the number of characters and with the font height; a single character is at
  // least as tall as the height asked for.
  dc.set_font(Font{"AR PL UMing TW", 24, 400, false, 0});
  const IPoint one = dc.text_extent("中");
  const IPoint two = dc.text_extent("中文");
  EXPECT_GE(one.y, 24);
  EXPECT_GT(one.x, 10);
  EXPECT_GT(two.x, one.x);
  dc.set_font(Font{"AR PL UMing TW", 12, 400, false, 0});
  EXPECT_LT(dc.text_extent("中文").x, two.x);
  EXPECT_EQ(dc.text_extent("").x, 0);
}

}  // namespace
}  // namespace plat
