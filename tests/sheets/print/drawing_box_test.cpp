// A drawing fitted into each of the printed sheet's drawing boxes keeps clear of the box's frame and
// keeps every line, drawn shape by shape or as one image: a rectangle, printed alone into the box the sheet's layout gives it (header 2D
// box, NC box, 3D box, the 2D drawing's own turned page) with the layout's pen, inside a frame line
// on all four sides of the box (as the header's 2D box has on two), then rendered by pdftoppm,
// shows white of at least a pen width between the frame's ink and its own on every side, is
// centred and as large as that allows, and is inked along the whole length of all four sides.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/geometry/line_types.h"
#include "core/geometry/primitives.h"
#include "platform/files.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/qt_access.h"
#include "sheets/print/drawing_box.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/rectangle_drawing.h"
#include "tests/support/sample_sheet_drawings.h"
#include "tests/support/suite_paths.h"
#include "tests/support/temp_dir.h"

namespace {

constexpr int kRenderDpi = 300;

struct PrintedBox {
  const sheets::PartDrawing* drawing;
  double x, y, w, h;
  bool turned;
  core::DrawState pen;
};

using test_support::add_rectangle;

// image in Format_Grayscale8.
bool inked(const QImage& image, int x, int y) { return image.constScanLine(y)[x] < 160; }

struct InkBox {
  int left = 0, top = 0, right = -1, bottom = -1;
};

InkBox ink_box(const QImage& image) {
  InkBox b;
  b.left = image.width();
  b.top = image.height();
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (inked(image, x, y)) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

// The runs of ink and white met walking n pixels from (x, y) by (dx, dy).
struct InkRun {
  bool ink;
  int length;
};
std::vector<InkRun> runs(const QImage& image, int x, int y, int dx, int dy, int n) {
  std::vector<InkRun> out;
  for (int i = 0; i < n; ++i, x += dx, y += dy) {
    const bool ink = inked(image, x, y);
    if (out.empty() || out.back().ink != ink)
      out.push_back({ink, 1});
    else
      ++out.back().length;
  }
  return out;
}

// Whether the side of the drawing inside [left, right] x [top, bottom] is inked along all of its
// length: every position along it has ink within the band inside the drawing's ink box there.
struct DrawingSides {
  InkBox box;
  bool sides[4] = {};  // left, right, top, bottom
};
DrawingSides drawing_sides(const QImage& image, const InkBox& inside, int band) {
  DrawingSides s;
  s.box = ink_box(image.copy(inside.left, inside.top, inside.right - inside.left + 1, inside.bottom - inside.top + 1));
  InkBox& b = s.box;
  if (b.right < b.left) return s;
  b.left += inside.left;
  b.right += inside.left;
  b.top += inside.top;
  b.bottom += inside.top;
  const auto column_band = [&](int x0, int y) {
    for (int x = x0; x < x0 + band; ++x)
      if (inked(image, x, y)) return true;
    return false;
  };
  const auto row_band = [&](int y0, int x) {
    for (int y = y0; y < y0 + band; ++y)
      if (inked(image, x, y)) return true;
    return false;
  };
  const int skip = 2 * band;
  bool left = true, right = true, top = true, bottom = true;
  for (int y = b.top + skip; y <= b.bottom - skip; ++y) {
    left = left && column_band(b.left, y);
    right = right && column_band(b.right - band + 1, y);
  }
  for (int x = b.left + skip; x <= b.right - skip; ++x) {
    top = top && row_band(b.top, x);
    bottom = bottom && row_band(b.bottom - band + 1, x);
  }
  s.sides[0] = left;
  s.sides[1] = right;
  s.sides[2] = top;
  s.sides[3] = bottom;
  return s;
}

// The page of one box: the frame's ink, then white of at least a pen width (pen pixels, less `short_by`),
// then the drawing, centred and as large as that allows, its four sides inked all along.
void check_framed_drawing(const QImage& image, double pen_pixels, int short_by) {
  const char* const kSides[] = {"left", "right", "top", "bottom"};
  const InkBox frame = ink_box(image);
  ASSERT_LT(frame.left, frame.right) << "nothing printed";
  const int pen = static_cast<int>(std::lround(pen_pixels));
  const int frame_pen = static_cast<int>(std::lround(sheets::kSheetFramePen * kRenderDpi / 25.4));
  ASSERT_GE(pen, 2);

  // From each side of the frame to the middle, along the box's middle row or column: the frame's
  // ink, white, the drawing's side, white inside it.
  const int mid_x = (frame.left + frame.right) / 2, mid_y = (frame.top + frame.bottom) / 2;
  const std::vector<InkRun> walks[4] = {
      runs(image, frame.left, mid_y, 1, 0, mid_x - frame.left),
      runs(image, frame.right, mid_y, -1, 0, frame.right - mid_x),
      runs(image, mid_x, frame.top, 0, 1, mid_y - frame.top),
      runs(image, mid_x, frame.bottom, 0, -1, frame.bottom - mid_y),
  };
  int gaps[4] = {};
  int frame_ink[4] = {};
  for (int side = 0; side < 4; ++side) {
    SCOPED_TRACE(kSides[side]);
    const std::vector<InkRun>& w = walks[side];
    ASSERT_GE(w.size(), 4u) << "the drawing's side apart from the frame";
    EXPECT_TRUE(w[0].ink && w[2].ink && !w[3].ink);
    EXPECT_LE(w[0].length, frame_pen + 2) << "the frame's ink alone";
    EXPECT_LE(w[2].length, pen + 2) << "the drawing's side alone";
    EXPECT_GE(w[1].length, pen - short_by) << "a pen width of white between the frame and the drawing";
    gaps[side] = w[1].length;
    frame_ink[side] = w[0].length;
  }
  // Centred, and as large as the margin allows: one way the white is no more than two pen widths.
  EXPECT_NEAR(gaps[0], gaps[1], 2);
  EXPECT_NEAR(gaps[2], gaps[3], 2);
  EXPECT_LE(std::min(gaps[0], gaps[2]), 2 * pen);

  // Inside the frame, the drawing's four sides are inked along all their length.
  const InkBox inside{frame.left + frame_ink[0] + 1, frame.top + frame_ink[2] + 1, frame.right - frame_ink[1] - 1,
                      frame.bottom - frame_ink[3] - 1};
  const DrawingSides drawing = drawing_sides(image, inside, pen + 2);
  ASSERT_LE(drawing.box.left, drawing.box.right) << "no drawing inside the frame";
  for (int side = 0; side < 4; ++side) EXPECT_TRUE(drawing.sides[side]) << kSides[side] << " edge missing";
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

TEST_F(DrawingBoxTest, ARectangleKeepsClearOfTheFrameAndWholeInEveryBoxKind) {
  // 120 x 80 in the header's box and on its own page, 120 x 80 in the NC box, 60 x 100 in the 3D
  // box: fitted by height, by width and turned, so that every side of a box comes near an edge once.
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

  // Each drawing alone on a page of its own, in its box framed on all four sides with the frame's
  // pen, as the sheet prints it.
  sheets::BoxDrawing how = sheets::BoxDrawing::kShapes;
  plat::PrintJobPages pages;
  pages.layout = [&](plat::DeviceContext&) { return static_cast<int>(boxes.size()); };
  pages.draw_page = [&](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    page.clip(core::printer_page_clip(caps));
    const PrintedBox& b = boxes[n - 1];
    core::DrawContext frame(page.dc(), core::printer_page_view(caps), b.pen);
    frame.pen.pen_width = sheets::kSheetFramePen;
    const double l = b.x, r = b.x + b.w, bottom = b.y, top = b.y + b.h;
    core::draw_clipped_line(l, top, r, top, frame);
    core::draw_clipped_line(l, bottom, r, bottom, frame);
    core::draw_clipped_line(l, top, l, bottom, frame);
    core::draw_clipped_line(r, top, r, bottom, frame);
    core::DrawContext dc(page.dc(), core::printer_page_view(caps), b.pen);
    sheets::print_drawing_in_box(*b.drawing, b.x, b.y, b.w, b.h, b.turned, dc, how);
  };
  // Shape by shape, and as the one image a drawing of many entities is printed as, which must
  // leave the frame lines beside it whole.
  for (const sheets::BoxDrawing way : {sheets::BoxDrawing::kShapes, sheets::BoxDrawing::kImage}) {
    how = way;
    const std::string name = way == sheets::BoxDrawing::kShapes ? "shapes" : "image";
    SCOPED_TRACE(name);
    const std::string pdf = dir_.path() + "/boxes_" + name + ".pdf";
    {
      QPrinter printer(QPrinter::HighResolution);
      a4_pdf(printer, pdf);
      ASSERT_EQ(plat::print_job_pages(printer, pages), static_cast<int>(boxes.size()));
    }

    for (std::size_t i = 0; i < boxes.size(); ++i) {
      const PrintedBox& b = boxes[i];
      SCOPED_TRACE("box " + std::to_string(i + 1) + (b.turned ? " (turned)" : ""));
      const std::string png = dir_.path() + "/box_" + name + std::to_string(i + 1);
      const QString page = QString::number(i + 1);
      test_support::run_tool("pdftoppm", {"-r", QString::number(kRenderDpi), "-f", page, "-l", page, "-gray", "-png",
                                          "-singlefile", QString::fromStdString(pdf), QString::fromStdString(png)});
      ASSERT_TRUE(plat::file_exists(png + ".png")) << "pdftoppm (poppler-utils) renders the page";
      const QImage image = QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_Grayscale8);
      ASSERT_FALSE(image.isNull());
      if (const char* shots = std::getenv("SUITE_SCREENSHOTS"))
        image.save(QString::fromUtf8(shots) + "/harlen_drawing_box_" + QString::fromStdString(name) + page + ".png");

      // The page's pens are as wide as the device draws them, half a device pixel either way of their
      // width: the white between frame and drawing is a pen width and the margin's pixel. One image
      // of the box lies on a grid of its own, up to half its pixel off the page's: one side's white
      // may come a device pixel short, which a render at half the page's resolution may count as one
      // of its own.
      check_framed_drawing(image, b.pen.pen_width * kRenderDpi / 25.4, way == sheets::BoxDrawing::kImage ? 1 : 0);
    }
  }
}

// Drawings of lines: n across a 100 x 50 box.
void add_lines(sheets::PartDrawing& d, int n) {
  for (int i = 0; i < n; ++i) {
    auto e = sheets::new_drawing_entity(sheets::kEntityLine);
    const double y = 50.0 * i / std::max(1, n - 1);
    e->data = core::LineData{0, y, 100, 50 - y};
    sheets::append_drawing_entity(d, std::move(e));
  }
  d.min_x = d.min_y = 0;
  d.max_x = 100;
  d.max_y = 50;
}

// Page n of the job drawn on a page of A4 at 100 dpi, as a printer page.
QImage page_at_100_dpi(const sheets::SheetPrintJob& job, int n) {
  constexpr int kWidth = 827, kHeight = 1169;  // A4 at 100 dpi
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  plat::PainterDC dc(painter);
  dc.set_caps({kWidth, kHeight, 210, 297, 100, 100, true, false});
  struct Page : plat::PrintPage {
    QPainter& painter;
    plat::PainterDC& page_dc;
    Page(QPainter& p, plat::PainterDC& d) : painter(p), page_dc(d) {}
    plat::DeviceContext& dc() override { return page_dc; }
    void clip(const plat::IRect& box) override {
      if (box.empty()) painter.setClipping(false);
      else painter.setClipRect(QRect(box.left, box.top, box.width(), box.height()));
    }
  } page(painter, dc);
  const plat::PrintJobPages pages = sheets::sheet_print_job(job);
  EXPECT_GE(pages.layout(dc), n);
  pages.draw_page(page, n);
  painter.end();
  return image;
}

// How two pictures of one page differ: the pixels whose colours differ, and among them those whose
// colour the other picture has nowhere within two pixels (a shape moved or missing, not merely
// ended otherwise).
struct PageDifference {
  int ink = 0, differing = 0, unmatched = 0;
};
PageDifference page_difference(const QImage& a, const QImage& b) {
  PageDifference d;
  const auto has_near = [](const QImage& image, int x, int y, QRgb colour) {
    for (int j = std::max(0, y - 2); j <= std::min(image.height() - 1, y + 2); ++j)
      for (int i = std::max(0, x - 2); i <= std::min(image.width() - 1, x + 2); ++i)
        if (image.pixel(i, j) == colour) return true;
    return false;
  };
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb pa = a.pixel(x, y), pb = b.pixel(x, y);
      if (pa != qRgb(255, 255, 255)) ++d.ink;
      if (pa == pb) continue;
      ++d.differing;
      if (!has_near(b, x, y, pa) || !has_near(a, x, y, pb)) ++d.unmatched;
    }
  return d;
}

TEST_F(DrawingBoxTest, ADrawingOfManyEntitiesIsPrintedAsOneImageWithinItsPixels) {
  struct Case {
    const char* caption;
    int lines;
    int dpi;               // the printer's
    double width, height;  // the box, mm
    bool image;            // printed as one image
    double image_dpi;      // its resolution: the printer's, or less
  };
  // 8 million pixels over 180 x 260 mm: some 443 dpi.
  const double page_dpi = std::sqrt(sheets::kDrawingBoxImagePixels / (180 * 260 / (25.4 * 25.4)));
  const Case cases[] = {
      {"as many shapes as are printed one by one", sheets::kDrawingBoxMostShapes, 600, 94, 67, false, 0},
      {"one more, in the 3D drawing's box", sheets::kDrawingBoxMostShapes + 1, 600, 94, 67, true, 600},
      {"in that box at 1200 dpi", sheets::kDrawingBoxMostShapes + 1, 1200, 94, 67, true, 600},
      {"in that box at 300 dpi", sheets::kDrawingBoxMostShapes + 1, 300, 94, 67, true, 300},
      {"on the 2D drawing's own page", sheets::kDrawingBoxMostShapes + 1, 600, 180, 260, true, page_dpi},
      {"on that page at 1200 dpi", sheets::kDrawingBoxMostShapes + 1, 1200, 180, 260, true, page_dpi},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    sheets::PartDrawing drawing;
    add_lines(drawing, c.lines);
    // A4's printable area at the printer's resolution.
    const int w = static_cast<int>(200 / 25.4 * c.dpi), h = static_cast<int>(287 / 25.4 * c.dpi);
    plat::RecordingDC page({w, h, 200, 287, c.dpi, c.dpi, true, false});
    core::DrawContext dc(page, core::printer_page_view(page.caps()), {});
    dc.pen.pen_width = 0.25;
    sheets::print_drawing_in_box(drawing, 10, 10, c.width, c.height, false, dc);
    const auto image = std::find_if(page.calls.begin(), page.calls.end(),
                                    [](const std::string& call) { return call.rfind("image ", 0) == 0; });
    ASSERT_EQ(image != page.calls.end(), c.image);
    const auto lines = std::count_if(page.calls.begin(), page.calls.end(),
                                     [](const std::string& call) { return call.rfind("line_to ", 0) == 0; });
    EXPECT_EQ(lines, c.lines) << "every line drawn, on the page or on its image";
    if (!c.image) continue;
    plat::IRect box;
    double scale = 0;
    ASSERT_EQ(std::sscanf(image->c_str(), "image %d,%d,%d,%d %lf", &box.left, &box.top, &box.right, &box.bottom, &scale), 5);
    EXPECT_NEAR(box.width(), c.width / 25.4 * c.dpi, 2);
    EXPECT_NEAR(c.dpi * scale, c.image_dpi, 1);
    EXPECT_LE(std::ceil(box.width() * scale) * std::ceil(box.height() * scale), sheets::kDrawingBoxImagePixels * 1.001);
  }
}

TEST_F(DrawingBoxTest, AtOneHundredDpiThePageShowsTheSameDrawingAsShapesOrAsImages) {
  // The sample sheet with its drawings (lines, arcs, circles, texts of the 2D drawing, the NC
  // picture's hits, the 3D drawing) and the 2D drawing's page.
  const std::string data = SUITE_DATA;
  sheets::SheetSettings settings;
  sheets::SheetState sheet;
  std::string cfg;
  ASSERT_TRUE(plat::read_file(data + "/VexlorHR.cfg", cfg));
  ASSERT_EQ(sheets::read_config_bytes(cfg, settings, sheet), 1);
  settings.print_2d = 1;
  ASSERT_TRUE(test_support::load_sample_sheet_drawings(sheet));
  sheets::SheetPrintJob job;
  job.sheet = &sheet;
  job.settings = &settings;
  job.tools = &sheets::drawing_state().tools;
  const auto drawn = [&](sheets::BoxDrawing how) {
    job.draw_drawing = [how](const sheets::PartDrawing& d, double x, double y, double w, double h, bool turned,
                             core::DrawContext& dc) { sheets::print_drawing_in_box(d, x, y, w, h, turned, dc, how); };
    return std::vector<QImage>{page_at_100_dpi(job, 1), page_at_100_dpi(job, 2)};
  };
  const std::vector<QImage> shapes = drawn(sheets::BoxDrawing::kShapes), images = drawn(sheets::BoxDrawing::kImage);
  for (int page = 0; page < 2; ++page) {
    SCOPED_TRACE("page " + std::to_string(page + 1));
    if (const char* shots = std::getenv("SUITE_SCREENSHOTS")) {
      shapes[page].save(QString::fromUtf8(shots) + "/harlen_page_shapes" + QString::number(page + 1) + ".png");
      images[page].save(QString::fromUtf8(shots) + "/harlen_page_images" + QString::number(page + 1) + ".png");
    }
    const PageDifference d = page_difference(shapes[page], images[page]);
    EXPECT_GT(d.ink, 5000) << "the page shows its drawings";
    // A shape moved or missing would leave hundreds of pixels without their colour near them; a
    // wide line's square end beside a round one leaves a few, where two lines' ends meet.
    EXPECT_LT(d.unmatched, 20) << "no shape moved or missing";
    EXPECT_LT(d.differing, d.ink / 50) << "only where a wide line ends square instead of round";
  }
}

}  // namespace
