// The sheet-name barcode: its call sequence over a recording drawer, and zint's Code 39 drawn into
// an image that a barcode reader decodes back to the upper-cased name.
#include "sheets/print/sheet_barcode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

// Logs every call; the step named in fail_at answers 7 instead of 0.
class RecordingBarcode : public sheets::BarcodeDrawer {
 public:
  // Each call appends one entry in call order, and text entries carry the bytes passed, so a test
  // can compare the whole sequence, upper-casing included.
  std::vector<std::string> log;
  // Left empty, no step fails, because step compares its name against it and neither "check" nor
  // "create" is empty.
  std::string fail_at;

  void allocate() override { log.push_back("allocate"); }
  void set_text(std::string_view bytes) override { log.push_back("text " + std::string(bytes)); }
  void set_symbology(int type) override { log.push_back("type " + std::to_string(type)); }
  // check and create return what step returns, so setup_sheet_barcode sees 7 from the named step
  // and 0 from every other.
  int check() override { return step("check"); }
  int create() override { return step("create"); }
  void draw(plat::DeviceContext*, const plat::IRect&) override { log.push_back("draw"); }
  void release() override { log.push_back("release"); }

 private:
  // The name is logged before the result is chosen, so a failing step still shows in the log as
  // the last entry when the sequence stops there.
  int step(const std::string& name) {
    log.push_back(name);
    return name == fail_at ? 7 : 0;
  }
};

// Every run is expected to begin with the text, then symbology 8, then the given steps. allocate,
// draw and release never appear, so setup_sheet_barcode must not call them.
std::vector<std::string> expected_calls(const std::string& text, const std::vector<std::string>& steps) {
  std::vector<std::string> calls{"text " + text, "type 8"};
  calls.insert(calls.end(), steps.begin(), steps.end());
  return calls;
}

TEST(SheetBarcodeTest, CallSequenceStopsAtTheFirstFailure) {
  struct Case {
    const char* caption;
    std::string name, text, fail_at;
    int result;
    std::vector<std::string> steps;
  };
  const std::string big5 = "\xA4\x75\xA5\x6F";  // two Big5 characters whose trail bytes are 'u' and 'o'
  // In the empty-name and Big5 cases the refusal comes from fail_at, so they show the text and
  // type are still set first. The Big5 case raises only the trailing "ab" and leaves the other
  // bytes as they are.
  const Case cases[] = {
      {"plain name", "P100", "P100", "", 0, {"check", "create"}},
      {"lower case is raised", "p-100a", "P-100A", "", 0, {"check", "create"}},
      {"empty name still calls, the check refuses", "", "", "check", 7, {"check"}},
      {"Big5 trail bytes stay as they are", big5 + "ab", big5 + "AB", "check", 7, {"check"}},
      {"a failed check stops before create", "A1", "A1", "check", 7, {"check"}},
      {"a failed create is returned", "A1", "A1", "create", 7, {"check", "create"}},
  };
  for (const Case& c : cases) {
    RecordingBarcode drawer;
    drawer.fail_at = c.fail_at;
    // The result of the first failing step is passed through: 7 here, 0 when both steps pass.
    EXPECT_EQ(sheets::setup_sheet_barcode(drawer, c.name), c.result) << c.caption;
    EXPECT_EQ(drawer.log, expected_calls(c.text, c.steps)) << c.caption;
  }
}

// Count of black pixels in the image, and the leftmost and rightmost black column.
struct Ink {
  // top is the first black row in scan order and bottom the last. A value of -1 means no black
  // pixel was found.
  int count = 0, left = -1, right = -1, top = -1, bottom = -1;
};
Ink ink_of(const plat::ImageDC& dc) {
  Ink ink;
  for (int y = 0; y < dc.height(); ++y) {
    for (int x = 0; x < dc.width(); ++x) {
      // Only a pixel value of exactly 0 counts as black; grey or any other value is skipped.
      if (dc.pixel(x, y) != 0) continue;
      ++ink.count;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      // Rows are scanned top to bottom, so top is set once, at the first black pixel, and bottom
      // ends at the row of the last one.
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

// Runs the system's barcode reader on the image; its output line, or "" when it read nothing.
std::string decode(const plat::ImageDC& dc, const std::string& folder) {
  // A binary PGM (P5, maxval 255) is written with the low byte of each pixel as its grey level.
  const std::string file = folder + "/barcode.pgm";
  std::ofstream out(file, std::ios::binary);
  out << "P5\n" << dc.width() << " " << dc.height() << "\n255\n";
  for (int y = 0; y < dc.height(); ++y)
    for (int x = 0; x < dc.width(); ++x) out.put(static_cast<char>(dc.pixel(x, y) & 0xFF));
  out.close();
  // --raw prints only the decoded data, and stderr is discarded. If popen fails or nothing is
  // read, the result stays empty.
  const std::string command = "zbarimg --quiet --raw '" + file + "' 2>/dev/null";
  std::string text;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  return text;
}

TEST(SheetBarcodeTest, Code39FillsTheFieldAndDecodesToTheUpperCasedName) {
  test_support::TempDir dir;
  ASSERT_TRUE(dir.create("sheet_barcode_"));
  for (const char* name : {"p100", "AB-1234", "x 9.$/+%"}) {
    auto drawer = sheets::make_code39_barcode();
    drawer->allocate();
    ASSERT_EQ(sheets::setup_sheet_barcode(*drawer, name), 0) << name;
    // A 45 x 8 mm field at 600 dpi inside a white page margin, as on the first page.
    plat::ImageDC dc(1300, 400);
    const plat::IRect field{100, 100, 100 + 1063, 100 + 189};
    drawer->draw(&dc, field);
    drawer->release();
    const Ink ink = ink_of(dc);
    // The field's right and bottom are exclusive, so bars filling it end at right - 1 and bottom -
    // 1; the checks below require ink to reach all four edges.
    EXPECT_EQ(ink.left, field.left) << name;
    EXPECT_EQ(ink.right, field.right - 1) << name;
    EXPECT_EQ(ink.top, field.top) << name;
    EXPECT_EQ(ink.bottom, field.bottom - 1) << name;
    EXPECT_EQ(decode(dc, dir.path()), sheets::barcode_text(name)) << name;
  }
}

TEST(SheetBarcodeTest, NamesCode39CannotCarryLeaveTheFieldEmpty) {
  // The cases are an empty name, a name with a character outside Code 39's set, and non-ASCII
  // bytes.
  for (const char* name : {"", "P_100", "\xA4\x75\xA5\x6F"}) {
    auto drawer = sheets::make_code39_barcode();
    drawer->allocate();
    // Any nonzero return must leave draw with nothing to paint, which the zero ink count checks.
    EXPECT_NE(sheets::setup_sheet_barcode(*drawer, name), 0) << name;
    plat::ImageDC dc(300, 100);
    drawer->draw(&dc, {10, 10, 290, 90});
    drawer->release();
    EXPECT_EQ(ink_of(dc).count, 0) << name;
  }
}

TEST(SheetBarcodeTest, NothingIsDrawnWithoutAnAllocatedBarcode) {
  auto drawer = sheets::make_code39_barcode();
  // Without allocate, setup fails and draw leaves the image white.
  EXPECT_NE(sheets::setup_sheet_barcode(*drawer, "P100"), 0);
  plat::ImageDC dc(300, 100);
  drawer->draw(&dc, {10, 10, 290, 90});
  EXPECT_EQ(ink_of(dc).count, 0);
}

}  // namespace
