// The printed sheet's cell routines: the Big5-safe split, a text fitted into a cell (as it is,
// shrunk on one line, split over two lines, or nothing in a cell of no width), the shaded box.
#include "sheets/print/sheet_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/geometry/view_transform.h"

namespace {

TEST(SheetCellsTest, SplitBig5TextKeepsCharactersWhole) {
  struct Case {
    const char* caption;
    std::string text;
    int n;
    std::string first, rest;
  };
  const std::string big5 = "\xA4\x40\xA4\x47";  // two Big5 characters
  // n counts characters, and a two-byte Big5 character counts as one. With n = 3 over big5 + "ab",
  // the two Big5 characters and 'a' go first. A lead byte with no byte after it is kept as a
  // single byte.
  const Case cases[] = {
      {"empty text", "", 3, "", ""},
      {"two Big5 characters and a letter", big5 + "ab", 3, big5 + "a", "b"},
      {"after the first Big5 character", big5 + "ab", 1, "\xA4\x40", "\xA4\x47" "ab"},
      {"n past the end takes all", "abc", 9, "abc", ""},
      {"n of 0 takes nothing", "abc", 0, "", "abc"},
      {"a lead byte at the very end stays one byte", "ab\xA4", 3, "ab\xA4", ""},
  };
  for (const Case& c : cases) {
    // Both outputs are preset so the test proves the split overwrites them rather than appending
    // or leaving them.
    std::string first = "x", rest = "y";
    sheets::split_big5_text(c.text, c.n, first, rest);
    EXPECT_EQ(first, c.first) << c.caption;
    EXPECT_EQ(rest, c.rest) << c.caption;
  }
}

// A page of 0.1 mm pixels: device x = 10 x, device y = 3000 - 10 y.
core::ViewTransform tenth_mm_view() {
  // Cell position (5, 20) mm maps to device (50, 2800), the text_out position expected below.
  core::ViewTransform v;
  core::set_unit_view(v, 0, 0, 2000, 3000);
  v.scale_x = v.scale_y = 0.1;
  return v;
}

std::vector<std::string> calls_starting(const std::vector<std::string>& calls, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : calls)
    if (c.rfind(prefix, 0) == 0) out.push_back(c);
  return out;
}

TEST(SheetCellsTest, TextInBoxFitsShrinksOrSplits) {
  // The recording context measures half the font height per column: 3.5 mm text gives 1.8 mm.
  struct Case {
    const char* caption;
    std::string text;
    double w, e;
    std::vector<std::string> texts, fonts;
  };
  // "ABCDEFGHIJ" at 1.8 mm per column is 18 mm. In 9 mm with no band, it is drawn on one line with
  // a font of height 18, and the 35 font is set back after. In 12 mm with a band, 6 columns (10.8
  // mm) fit on the first line and the rest go 40 pixels lower.
  const Case cases[] = {
      {"fits as it is", "ABC", 10, 0, {"text_out 50,2800 ABC"}, {}},
      {"too wide, one line: drawn at half height", "ABCDEFGHIJ", 9, 0,
       {"text_out 50,2800 ABCDEFGHIJ"}, {"font c18 400 0 0 Arial", "font c35 400 0 0 Arial"}},
      {"too wide with a band: two lines, the first that fits", "ABCDEFGHIJ", 12, 8,
       {"text_out 50,2790 ABCDEF", "text_out 50,2830 GHIJ"},
       {"font c35 400 0 0 Arial", "font c35 400 0 0 Arial"}},
      {"a cell of no width draws nothing", "ABC", 0, 8, {}, {}},
      {"a cell of negative width draws nothing", "ABC", -3, 0, {}, {}},
  };
  for (const Case& c : cases) {
    plat::RecordingDC device;
    core::DrawContext dc(device, tenth_mm_view(), {});
    plat::Font font = sheets::sheet_font(3.5, dc);
    device.set_font(font);
    // The calls from setting up the font are cleared, so only draw_text_in_box's own calls are
    // compared.
    device.clear();
    // It returns 1 even when the cell has no width and nothing is drawn.
    EXPECT_EQ(sheets::draw_text_in_box(c.text, 5, 20, dc, font, 3.5, c.w, c.e), 1) << c.caption;
    EXPECT_EQ(calls_starting(device.calls, "text_out"), c.texts) << c.caption;
    EXPECT_EQ(calls_starting(device.calls, "font"), c.fonts) << c.caption;
    EXPECT_EQ(font.height, 35) << c.caption << ": the cell's own height again afterwards";
  }
}

TEST(SheetCellsTest, PrintBoxIsFilledGreyWhenShaded) {
  for (const bool shaded : {true, false}) {
    plat::RecordingDC device;
    core::DrawContext dc(device, tenth_mm_view(), {});
    // (10, 280) to (30, 270) mm maps to x 100 to 300 and y 3000 - 2800 = 200 to 3000 - 2700 = 300,
    // the rectangle expected below. Only the first brush's colour tells shaded from plain.
    sheets::draw_print_box(shaded, 10, 280, 30, 270, dc);
    const auto brushes = calls_starting(device.calls, "brush");
    ASSERT_FALSE(brushes.empty());
    EXPECT_NE(brushes.front().find(shaded ? "eeeeee" : "ffffff"), std::string::npos) << brushes.front();
    EXPECT_EQ(calls_starting(device.calls, "rectangle"),
              std::vector<std::string>{"rectangle 100,200,300,300"});
  }
}

}  // namespace
