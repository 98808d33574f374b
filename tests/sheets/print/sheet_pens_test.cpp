// The sheet's rules and drawings on paper at their pens' widths, whatever the printer's resolution:
// a sheet printed to PDF at 300, 600 and 1200 dpi (and drawn as the print preview is given it), its
// frame lines (0.5 mm), inner lines and drawing lines (0.25 mm, drawn as shapes and as one image)
// rendered by pdftoppm and measured across: each within half a pixel of the device that drew it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QPrinter>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/geometry/draw_context.h"
#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/qt_access.h"
#include "sheets/print/drawing_box.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "tests/support/pdf_pages.h"
#include "tests/support/rectangle_drawing.h"
#include "tests/support/temp_dir.h"

namespace sheet_pens {
namespace {

constexpr double kFrame = sheets::kSheetFramePen, kInner = 0.25;
constexpr int kRenderDpi = 600;  // what the pages are measured at
constexpr double kMargin = 10;    // the page's margins, mm

using test_support::add_rectangle;

// A vertical strip of a page, down the whole page, with the lines it crosses: where each lies and
// how thick it is (mm), from the ink summed across it, anti-aliased edges included.
struct Rule {
  double at_mm, thickness_mm;
};
std::vector<Rule> rules_across(const QImage& strip, int dpi) {
  std::vector<double> ink(static_cast<std::size_t>(strip.height()));
  for (int y = 0; y < strip.height(); ++y) {
    double sum = 0;
    for (int x = 0; x < strip.width(); ++x) sum += 255 - strip.constScanLine(y)[x];
    ink[static_cast<std::size_t>(y)] = sum / (255.0 * strip.width());
  }
  std::vector<Rule> rules;
  const int n = strip.height();
  for (int y = 0; y < n;) {
    if (ink[static_cast<std::size_t>(y)] < 0.5) {
      ++y;
      continue;
    }
    int end = y;
    while (end < n && ink[static_cast<std::size_t>(end)] >= 0.5) ++end;
    double sum = 0;
    for (int k = std::max(0, y - 3); k < std::min(n, end + 3); ++k) sum += ink[static_cast<std::size_t>(k)];
    rules.push_back({(y + end) / 2.0 * 25.4 / dpi, sum * 25.4 / dpi});
    y = end;
  }
  return rules;
}

// Each line's thickness against its pen, within half a pixel of the device that drew it (and a
// hundredth of a millimetre of the measure's own).
void expect_pens(const std::vector<Rule>& rules, const std::vector<std::pair<double, int>>& pens, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_EQ(rules.size(), pens.size()) << "the lines the strip crosses";
  for (std::size_t i = 0; i < rules.size(); ++i) {
    const double pen = pens[i].first, pixel = 25.4 / pens[i].second;
    EXPECT_NEAR(rules[i].thickness_mm, pen, pixel / 2 + 0.01)
        << "line " << i + 1 << " at " << rules[i].at_mm << " mm, pen " << pen << " mm, " << pens[i].second << " dpi";
  }
}

class SheetPensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::reset_all_state();
    core::init_line_types();
    ASSERT_TRUE(dir_.create("sheet_pens"));
    add_rectangle(sheet_.nc_picture, 120, 80);
    add_rectangle(sheet_.drawing_3d, 120, 80);
    add_rectangle(sheet_.drawing_2d, 50, 100);
    settings_.print_2d = 1;
    settings_.margin_top = settings_.margin_bottom = settings_.margin_left = settings_.margin_right = kMargin;
    job_.sheet = &sheet_;
    job_.settings = &settings_;
    job_.tools = &sheets::drawing_state().tools;
    // The 3D drawing as the one image a drawing of many entities is printed as, the others shape by
    // shape.
    job_.draw_drawing = [this](const sheets::PartDrawing& d, double x, double y, double w, double h, bool turned,
                               core::DrawContext& dc) {
      sheets::print_drawing_in_box(d, x, y, w, h, turned, dc,
                                   &d == &sheet_.drawing_3d ? sheets::BoxDrawing::kImage : sheets::BoxDrawing::kShapes);
    };
  }
  void TearDown() override { plat::reset_all_state(); }

  // The strips measured, x in mm from the page's left margin: page 1 through the header grid's
  // second column and the NC program's box, and through the grid's right part and the 3D box;
  // the 2D drawing's own page through its drawing. What each crosses, top to bottom, and at what
  // resolution its lines were drawn: the page's, the 3D drawing's image's.
  struct Strip {
    int page;
    double x;
    std::vector<std::pair<double, int>> pens;
  };
  static std::vector<Strip> strips(int dpi) {
    const int image = std::min(dpi, sheets::kDrawingBoxImageDpi);
    return {
        {1, 63, {{kFrame, dpi}, {kInner, dpi}, {kInner, dpi}, {kInner, dpi}, {kInner, dpi}, {kInner, dpi},
                 {kFrame, dpi}, {kFrame, dpi}, {kInner, dpi}, {kInner, dpi}, {kFrame, dpi}}},
        {1, 127, {{kFrame, dpi}, {kFrame, dpi}, {kFrame, dpi}, {kInner, image}, {kInner, image}, {kFrame, dpi}}},
        {2, 63, {{kInner, dpi}, {kInner, dpi}}},
    };
  }

  test_support::TempDir dir_;
  sheets::SheetState sheet_;
  sheets::SheetSettings settings_;
  sheets::SheetPrintJob job_;
};

TEST_F(SheetPensTest, APrintedSheetsPensAreTheirWidthAtEveryResolution) {
  for (const int dpi : {300, 600, 1200}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const std::string pdf = dir_.path() + "/sheet_" + std::to_string(dpi) + ".pdf";
    QPrinter printer(QPrinter::HighResolution);
    test_support::set_a4_pdf(printer, pdf, dpi);
    ASSERT_EQ(plat::print_job_pages(printer, sheets::sheet_print_job(job_)), 2);
    ASSERT_EQ(printer.resolution(), dpi);
    // The page's world x in points: its device window starts 3 pixels into the printable area.
    const QRectF paint = printer.pageRect(QPrinter::Point);
    const auto points = [&](double x_mm) { return paint.left() + 3 * 72.0 / dpi + (kMargin + x_mm) * 72 / 25.4; };
    for (const Strip& s : strips(dpi)) {
      SCOPED_TRACE("page " + std::to_string(s.page) + " at " + std::to_string(s.x) + " mm");
      const QImage strip = test_support::pdf_page_image(pdf, s.page, kRenderDpi, points(s.x) - 1.5, 0, 3, 842);
      ASSERT_FALSE(strip.isNull()) << "pdftoppm (poppler-utils) renders the page";
      if (const char* shots = std::getenv("SUITE_SCREENSHOTS"))
        strip.save(QString::fromUtf8(shots) + QStringLiteral("/harlen_pens_%1dpi_p%2_%3.png").arg(dpi).arg(s.page).arg(s.x));
      expect_pens(rules_across(strip, kRenderDpi), s.pens, "PDF");
    }
  }
}

TEST_F(SheetPensTest, ThePrintPreviewsPagesDrawThePensAtThePrintersResolution) {
  // The preview is given each page as the calls drawn on the printer (its caps, its resolution),
  // kept and shown scaled: page 1 kept so at 300 and at 1200 dpi, shown at 1200.
  for (const int dpi : {300, 1200}) {
    SCOPED_TRACE(std::to_string(dpi) + " dpi");
    const int w = static_cast<int>(200 / 25.4 * dpi), h = static_cast<int>(287 / 25.4 * dpi);
    const plat::DeviceCaps caps{w, h, 200, 287, dpi, dpi, true, false};
    const plat::PrintJobPages pages = sheets::sheet_print_job(job_);
    QPicture picture;
    {
      QPainter painter(&picture);
      plat::PainterDC dc(painter);
      dc.set_caps(caps);
      ASSERT_TRUE(dc.keeps_calls()) << "drawn as the preview keeps it";
      struct Page : plat::PrintPage {
        plat::PainterDC& page_dc;
        explicit Page(plat::PainterDC& d) : page_dc(d) {}
        plat::DeviceContext& dc() override { return page_dc; }
        void clip(const plat::IRect&) override {}
      } page(dc);
      ASSERT_EQ(pages.layout(dc), 2);
      pages.draw_page(page, 1);
    }
    const double scale = static_cast<double>(kRenderDpi) / dpi;
    for (const Strip& s : strips(dpi)) {
      if (s.page != 1) continue;
      SCOPED_TRACE("at " + std::to_string(s.x) + " mm");
      const double x_pixels = (3 + (kMargin + s.x) / 25.4 * dpi) * scale;
      QImage strip(static_cast<int>(3 / 25.4 * kRenderDpi), static_cast<int>(h * scale), QImage::Format_RGB32);
      strip.fill(Qt::white);
      {
        QPainter painter(&strip);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-x_pixels + strip.width() / 2.0, 0);
        painter.scale(scale, scale);
        painter.drawPicture(0, 0, picture);
      }
      expect_pens(rules_across(strip.convertToFormat(QImage::Format_Grayscale8), kRenderDpi), s.pens, "preview");
    }
  }
}

}  // namespace
}  // namespace sheet_pens
