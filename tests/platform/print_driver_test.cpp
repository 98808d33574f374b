// The print driver: a job laid out once on the page's device, the asked range drawn page by page,
// the clip of a page, a job without pages, print direct with nowhere to print, and a page's image
// in the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/files.h"
#include "platform/print_driver.h"
#include "platform/qt_access.h"

namespace plat {
namespace {

struct Recorded {
  int layouts = 0;
  DeviceCaps caps;
  std::vector<int> pages;
  std::vector<IRect> clips;  // the page's clip box after the page clipped itself
};

PrintJobPages recorded_job(Recorded& r, int count) {
  PrintJobPages job;
  job.layout = [&r, count](DeviceContext& dc) {
    ++r.layouts;
    r.caps = dc.caps();
    return count;
  };
  job.draw_page = [&r](PrintPage& page, int n) {
    r.pages.push_back(n);
    page.dc().text_out(100, 100, "page");
    page.clip({10 * n, 20, 200, 300});
    r.clips.push_back(page.dc().clip_box());
    page.clip({});
  };
  return job;
}

TEST(PrintDriver, LaysOutOnceAndDrawsTheAskedPages) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    int count, from, to;
    std::vector<int> pages;
  };
  const Case cases[] = {
      {3, 0, 0, {1, 2, 3}},  // all
      {5, 2, 3, {2, 3}},     // a range
      {3, 2, 9, {2, 3}},     // a range past the end stops at the last page
      {3, 7, 9, {3}},        // a range wholly past the end prints the last page
      {0, 0, 0, {}},         // a job without pages
  };
  for (const Case& c : cases) {
    Recorded r;
    QPdfWriter writer(dir.filePath("job.pdf"));
    writer.setResolution(600);
    writer.setPageSize(QPageSize(QPageSize::A4));
    EXPECT_EQ(print_job_pages(writer, recorded_job(r, c.count), c.from, c.to), static_cast<int>(c.pages.size()));
    EXPECT_EQ(r.layouts, 1);
    EXPECT_EQ(r.caps.dpi_x, 600);
    EXPECT_TRUE(r.caps.is_printer);
    EXPECT_EQ(r.pages, c.pages) << c.count << " " << c.from << " " << c.to;
    for (std::size_t i = 0; i < r.clips.size(); ++i)
      EXPECT_EQ(r.clips[i], (IRect{10 * r.pages[i], 20, 200, 300}));
  }
}

TEST(PrintDriver, PrintDirectWithNowhereToPrintDrawsNothing) {
  QPrinter printer;
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString());
  EXPECT_FALSE(printer_has_output(printer));
  Recorded r;
  EXPECT_EQ(run_print_command(nullptr, printer, PrintCommand::PrintDirect, recorded_job(r, 2)), PrintResult::NoPrinter);
  EXPECT_EQ(r.layouts, 0);

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  printer.setOutputFileName(dir.filePath("direct.pdf"));
  EXPECT_EQ(run_print_command(nullptr, printer, PrintCommand::PrintDirect, recorded_job(r, 2)), PrintResult::Done);
  EXPECT_EQ(r.pages, (std::vector<int>{1, 2}));
  EXPECT_TRUE(file_exists(dir.filePath("direct.pdf").toStdString()));
}

// The mean grey of the box's pixels in the preview (inside its edge pixels), and the farthest any
// row of them is from it.
struct ShownGreys {
  double mean = 0, row_spread = 0;
};

// The preview brought to the zoom and the page's box into view, grabbed.
ShownGreys shown_greys(QPrintPreviewWidget& preview, const QPrinter& printer, const IRect& box, double zoom) {
  auto* view = preview.findChild<QGraphicsView*>();
  if (!view) return {};
  preview.setZoomFactor(zoom);
  const QPointF page_at = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
  const QRectF in_scene = QRectF(box.left, box.top, box.width(), box.height()).translated(page_at);
  view->centerOn(in_scene.center());
  QCoreApplication::processEvents();
  const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
  const QRect r = view->viewportTransform().mapRect(in_scene).toAlignedRect().adjusted(1, 1, -1, -1) & shot.rect();
  std::vector<double> rows;
  for (int y = r.top(); y <= r.bottom(); ++y) {
    double sum = 0;
    for (int x = r.left(); x <= r.right(); ++x) sum += shot.constScanLine(y)[x];
    rows.push_back(sum / r.width());
  }
  ShownGreys g;
  if (rows.empty()) return g;
  for (const double row : rows) g.mean += row / rows.size();
  for (const double row : rows) g.row_spread = std::max(g.row_spread, std::abs(row - g.mean));
  return g;
}

// A page with two boxes of 2 x 1 inches, each painted as one image at half the page's resolution,
// a line across it every 4 of the image's rows: a quarter of it inked, 191 grey levels on average.
// Shown at 1/16 of the image's pixels, a screen's pixel covers 4 of its lines, whatever rows it
// starts at: averaged, every row of either box shows that grey. Bilinear sampling reads one row of
// the image in 16, the same in every row of a box; the second box lies 2 rows of its lines off the
// first, so that where that row shows one box right it shows the other white.
TEST(PrintDriver, ThePreviewShowsAPagesImagesAveragedDownToTheScreensPixels) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(dir.filePath("preview.pdf"));
  std::vector<IRect> boxes;
  PrintJobPages job;
  job.layout = [](DeviceContext&) { return 1; };
  job.draw_page = [&boxes](PrintPage& page, int) {
    const int dpi = page.dc().caps().dpi_x;
    boxes = {{dpi, dpi, 3 * dpi, 2 * dpi}, {dpi, 2 * dpi + 4, 3 * dpi, 3 * dpi + 4}};
    for (const IRect& box : boxes)
      page.dc().paint_as_image(box, 0.5, [](DeviceContext& dc, const IRect& r, double) {
        dc.select_pen(Pen{PenStyle::Solid, 1, 0});
        for (int y = r.top; y < r.bottom; y += 4) {
          dc.move_to(r.left, y);
          dc.line_to(r.right, y);
        }
      });
  };
  constexpr double kGrey = 255 * 3 / 4.0;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    auto* preview = dialog ? dialog->findChild<QPrintPreviewWidget*>() : nullptr;
    if (!preview) {
      if (QWidget* other = QApplication::activeModalWidget()) other->close();
      return;
    }
    shown = true;
    dialog->resize(1000, 800);
    QCoreApplication::processEvents();
    const double one_for_sixteen = printer.resolution() * 0.5 / 16 / preview->logicalDpiY();
    for (const IRect& box : boxes) {
      const ShownGreys averaged = shown_greys(*preview, printer, box, one_for_sixteen);
      EXPECT_NEAR(averaged.mean, kGrey, 3) << "box at " << box.top;
      EXPECT_LT(averaged.row_spread, 3) << "box at " << box.top;
    }

    // A scene that is not one item a page, as another Qt could make it: the pages are recorded
    // again with their images among their calls, and the images are still shown, here where the
    // screen shows their pixels one for one.
    if (auto* view = preview->findChild<QGraphicsView*>()) view->scene()->addRect(-100000, -100000, 10, 10);
    preview->updatePreview();
    QCoreApplication::processEvents();
    const double one_for_one = printer.resolution() * 0.5 / preview->logicalDpiY();
    EXPECT_NEAR(shown_greys(*preview, printer, boxes[0], one_for_one).mean, kGrey, 10);
    dialog->reject();
  });
  EXPECT_EQ(run_print_command(nullptr, printer, PrintCommand::Preview, job), PrintResult::Done);
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace plat
