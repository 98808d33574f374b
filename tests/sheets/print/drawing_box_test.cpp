// A drawing fitted into each of the printed sheet's drawing boxes keeps every line: a rectangle,
// printed alone into the box the sheet's layout gives it (header 2D box, NC box, 3D box, the 2D
// drawing's own turned page) with the layout's pen, then rendered by pdftoppm, shows ink along the
// whole length of all four of its sides, at the fitted size.
#include <gtest/gtest.h>

#include <QImage>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/geometry/line_types.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "sheets/print/drawing_box.h"
#include "sheets/print/sheet_print_job.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRenderDpi = 150;

struct PrintedBox {
  const sheets::PartDrawing* drawing;
  double x, y, w, h;
  bool turned;
  core::DrawState pen;
};

void add_rectangle(sheets::PartDrawing& d, double w, double h) {
  const double corners[5][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}, {0, 0}};
  for (int i = 0; i < 4; ++i) {
    auto e = sheets::new_drawing_entity(sheets::kEntityLine);
    e->data = core::LineData{corners[i][0], corners[i][1], corners[i + 1][0], corners[i + 1][1]};
    sheets::append_drawing_entity(d, std::move(e));
  }
  d.min_x = d.min_y = 0;
  d.max_x = w;
  d.max_y = h;
}

// The ink of a rendered page: its bounding box, and whether each side of that box is inked along
// all of its length (a band as wide as the pen, corners left out).
struct InkSides {
  int left = 0, top = 0, right = -1, bottom = -1;
  bool sides[4] = {};  // left, right, top, bottom
};

// image in Format_Grayscale8.
bool inked(const QImage& image, int x, int y) { return image.constScanLine(y)[x] < 160; }

InkSides ink_sides(const QImage& image, int band) {
  InkSides s;
  s.left = image.width();
  s.top = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (inked(image, x, y)) {
        s.left = std::min(s.left, x);
        s.right = std::max(s.right, x);
        s.top = std::min(s.top, y);
        s.bottom = std::max(s.bottom, y);
      }
  if (s.right < s.left) return s;
  // Every position along a side has ink within the band inside that side.
  const auto column_band = [&](int x0, int y) {
    for (int x = x0; x < x0 + band; ++x)
      if (x >= 0 && x < image.width() && inked(image, x, y)) return true;
    return false;
  };
  const auto row_band = [&](int y0, int x) {
    for (int y = y0; y < y0 + band; ++y)
      if (y >= 0 && y < image.height() && inked(image, x, y)) return true;
    return false;
  };
  const int skip = 2 * band;
  bool left = true, right = true, top = true, bottom = true;
  for (int y = s.top + skip; y <= s.bottom - skip; ++y) {
    left = left && column_band(s.left, y);
    right = right && column_band(s.right - band + 1, y);
  }
  for (int x = s.left + skip; x <= s.right - skip; ++x) {
    top = top && row_band(s.top, x);
    bottom = bottom && row_band(s.bottom - band + 1, x);
  }
  s.sides[0] = left;
  s.sides[1] = right;
  s.sides[2] = top;
  s.sides[3] = bottom;
  return s;
}

class DrawingBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    ASSERT_TRUE(dir_.create("drawing_box_"));
  }
  void TearDown() override { plat::reset_all_state(); }

  static void a4_pdf(QPrinter& printer, const std::string& path) { test_support::set_a4_pdf(printer, path, 600); }

  test_support::TempDir dir_;
};

TEST_F(DrawingBoxTest, ARectangleKeepsAllFourEdgesInEveryBoxKind) {
  // 120 x 80 in the header's box and on its own page, 120 x 80 in the NC box, 60 x 100 in the 3D
  // box: fitted by height, by width and turned, so that every side of a box carries an edge once.
  sheets::SheetState sheet;
  sheet.sheet_name = "P100";
  add_rectangle(sheet.drawing_2d, 120, 80);
  add_rectangle(sheet.nc_picture, 120, 80);
  add_rectangle(sheet.drawing_3d, 60, 100);
  sheets::SheetSettings settings;
  settings.print_2d = 1;
  settings.margin_top = settings.margin_bottom = settings.margin_left = settings.margin_right = 10;

  // The boxes and pens the sheet's layout gives the drawings.
  std::vector<PrintedBox> boxes;
  sheets::SheetPrintJob job;
  job.sheet = &sheet;
  job.settings = &settings;
  job.tools = &sheets::drawing_state().tools;
  job.draw_drawing = [&](const sheets::PartDrawing& d, double x, double y, double w, double h, bool turned,
                         core::DrawContext& dc) { boxes.push_back({&d, x, y, w, h, turned, dc.pen}); };
  {
    QPrinter printer(QPrinter::HighResolution);
    a4_pdf(printer, dir_.path() + "/layout.pdf");
    ASSERT_GT(plat::print_job_pages(printer, sheets::sheet_print_job(job)), 0);
  }
  ASSERT_EQ(boxes.size(), 4u) << "header 2D, NC, 3D, the 2D drawing's page";
  EXPECT_EQ(std::count_if(boxes.begin(), boxes.end(), [](const PrintedBox& b) { return b.turned; }), 1);

  // Each drawing alone on a page of its own, in its box, as the sheet prints it.
  plat::PrintJobPages pages;
  pages.layout = [&](plat::DeviceContext&) { return static_cast<int>(boxes.size()); };
  pages.draw_page = [&](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    page.clip(core::printer_page_clip(caps));
    const PrintedBox& b = boxes[n - 1];
    core::DrawContext dc(page.dc(), core::printer_page_view(caps), b.pen);
    sheets::print_drawing_in_box(*b.drawing, b.x, b.y, b.w, b.h, b.turned, dc);
  };
  const std::string pdf = dir_.path() + "/boxes.pdf";
  {
    QPrinter printer(QPrinter::HighResolution);
    a4_pdf(printer, pdf);
    ASSERT_EQ(plat::print_job_pages(printer, pages), static_cast<int>(boxes.size()));
  }

  const double px_per_mm = kRenderDpi / 25.4;
  const char* const kSides[] = {"left", "right", "top", "bottom"};
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const PrintedBox& b = boxes[i];
    SCOPED_TRACE("box " + std::to_string(i + 1) + (b.turned ? " (turned)" : ""));
    const std::string png = dir_.path() + "/box" + std::to_string(i + 1);
    const QString page = QString::number(i + 1);
    test_support::run_tool("pdftoppm", {"-r", QString::number(kRenderDpi), "-f", page, "-l", page, "-gray", "-png",
                                        "-singlefile", QString::fromStdString(pdf), QString::fromStdString(png)});
    ASSERT_TRUE(plat::file_exists(png + ".png")) << "pdftoppm (poppler-utils) renders the page";
    const QImage image = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_Grayscale8);
    ASSERT_FALSE(image.isNull());

    const int band = std::max(2, static_cast<int>(std::ceil(b.pen.pen_width * px_per_mm)) + 2);
    const InkSides ink = ink_sides(image, band);
    ASSERT_LE(ink.left, ink.right) << "nothing printed";
    for (int side = 0; side < 4; ++side) EXPECT_TRUE(ink.sides[side]) << kSides[side] << " edge missing";

    // The rectangle at its fitted size: the whole of the box one way.
    const double dx = b.drawing->max_x - b.drawing->min_x, dy = b.drawing->max_y - b.drawing->min_y;
    const double a = b.turned ? dy : dx, c = b.turned ? dx : dy;
    const double k = std::min(b.w / a, b.h / c);
    EXPECT_NEAR(ink.right - ink.left, k * a * px_per_mm, band + 1);
    EXPECT_NEAR(ink.bottom - ink.top, k * c * px_per_mm, band + 1);
  }
}

}  // namespace
