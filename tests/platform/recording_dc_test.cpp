// The recording device context's text format, which other tests compare line by line.
#include <gtest/gtest.h>

#include "platform/device_context.h"

namespace plat {
namespace {

// Each call below must add exactly one string to calls, in call order. Colours are printed as six
// hex digits with the red byte last: rgb(255, 0, 0) gives "0000ff" and rgb(0x12, 0x34, 0x56) gives
// "563412", while a raw value such as 0x0A0B0C is printed as it stands.
TEST(RecordingDc, EveryCallIsOneLineInTheDocumentedFormat) {
  RecordingDC dc;
  const IPoint poly[] = {{1, 2}, {3, 4}, {-5, 6}};
  dc.select_pen(Pen{PenStyle::Solid, 1, rgb(255, 0, 0)});
  dc.select_pen(Pen{PenStyle::DashDot, 0, rgb(0x12, 0x34, 0x56)});
  dc.select_pen(Pen{PenStyle::InsideFrame, 3, 0});
  dc.select_pen(Pen{PenStyle::Null, 1, 0xFFFFFF});
  // A brush whose first field is true is recorded as "brush null" with no colour; with false, only
  // its colour is written.
  dc.select_brush(Brush{true, 0});
  dc.select_brush(Brush{false, rgb(0, 255, 0)});
  dc.set_raster_mode(RasterMode::NotXor);
  dc.set_raster_mode(RasterMode::Xor);
  dc.set_raster_mode(RasterMode::Copy);
  dc.move_to(10, 20);
  dc.line_to(-30, 40);
  dc.polyline(poly);
  dc.polygon(poly);
  dc.rectangle({1, 2, 3, 4});
  dc.ellipse({5, 6, 7, 8});
  dc.fill_rect({0, 0, 9, 9}, rgb(0, 0, 255));
  dc.set_pixel(7, 8, 0x0A0B0C);
  // The font name goes last on its line, after the four numbers, blanks and all.
  dc.set_font(Font{"AR PL UMing TW", 16, 700, true, 900});
  dc.set_text_color(rgb(1, 2, 3));
  dc.set_text_align(kAlignCenter | kAlignBaseline);
  dc.text_out(50, 60, "中文 A");
  // A query such as text_extent is recorded like any drawing call.
  dc.text_extent("ab");
  // Painted as an image: the box and scale, then paint's calls on the recording itself.
  dc.paint_as_image({10, 20, 110, 70}, 0.5, [](DeviceContext& on, const IRect& box, double scale) {
    // The paint function gets the box unchanged and a scale of 1.0, while the recorded "image"
    // line keeps the 0.5 that was asked for; whatever paint draws on its context lands in calls
    // right after that line.
    EXPECT_EQ(box, (IRect{10, 20, 110, 70}));
    EXPECT_EQ(scale, 1.0);
    on.move_to(box.left, box.top);
  });
  const std::vector<std::string> expected = {
      "pen solid 1 0000ff",
      "pen dashdot 0 563412",
      "pen insideframe 3 000000",
      "pen null 1 ffffff",
      "brush null",
      "brush 00ff00",
      "mode notxor",
      "mode xor",
      "mode copy",
      "move_to 10,20",
      "line_to -30,40",
      "polyline 1,2 3,4 -5,6",
      "polygon 1,2 3,4 -5,6",
      "rectangle 1,2,3,4",
      "ellipse 5,6,7,8",
      "fill_rect 0,0,9,9 ff0000",
      "set_pixel 7,8 0a0b0c",
      "font 16 700 1 900 AR PL UMing TW",
      "text_color 030201",
      "text_align 30",
      "text_out 50,60 中文 A",
      "text_extent ab",
      "image 10,20,110,70 0.5",
      "move_to 10,20",
  };
  EXPECT_EQ(dc.calls, expected);
  // clear empties the record, so one context can serve several checks.
  dc.clear();
  EXPECT_TRUE(dc.calls.empty());
}

// The capabilities given here make the starting clip box the whole 800 by 600 surface.
TEST(RecordingDc, KeepsToolsPositionAndAnswersQueries) {
  RecordingDC dc({800, 600, 211.7, 158.8, 96, 96, false, false});
  EXPECT_EQ(dc.clip_box(), (IRect{0, 0, 800, 600}));
  EXPECT_EQ(dc.caps().width_mm, 211.7);
  const Pen pen{PenStyle::Dot, 1, 5};
  // select_pen and set_raster_mode hand back what they replace: a default Pen and Copy, since
  // nothing was chosen before.
  EXPECT_EQ(dc.select_pen(pen), Pen{});
  EXPECT_EQ(dc.pen(), pen);
  EXPECT_EQ(dc.set_raster_mode(RasterMode::Xor), RasterMode::Copy);
  dc.move_to(3, 4);
  dc.line_to(7, 9);
  EXPECT_EQ(dc.current_position(), (IPoint{7, 9}));
  dc.set_clip({10, 10, 20, 20});
  EXPECT_EQ(dc.clip_box(), (IRect{10, 10, 20, 20}));

  // For text extents, each ASCII byte is one column and each CJK character two, and a column is
  // half the font height rounded up. Height 12 gives 6 and height 15 gives 8, so "a中" is 3 × 8 =
  // 24 wide. The height returned is the font height, even for empty text.
  struct Case {
    const char* caption;
    int height;
    const char* text;
    IPoint expected;
  } cases[] = {
      {"ASCII: one column each", 12, "abc", {3 * 6, 12}},
      {"CJK: two columns each", 12, "中文", {4 * 6, 12}},
      {"odd height rounds the column up", 15, "a中", {3 * 8, 15}},
      {"empty text", 20, "", {0, 20}},
  };
  for (const auto& c : cases) {
    dc.set_font(Font{"", c.height, 400, false, 0});
    EXPECT_EQ(dc.text_extent(c.text), c.expected) << c.caption;
  }
}

}  // namespace
}  // namespace plat
