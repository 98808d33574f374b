// The print driver over QPrinter: dialog, direct printing and preview.
#include "platform/print_driver.h"

#include <QGraphicsView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>

#include <algorithm>
#include <utility>

#include "platform/preview_images.h"
#include "platform/qt_access.h"

namespace plat {
namespace {

// The PrintPage that draw_page gets: its device context is the PainterDC over the page, and its
// clip goes straight to the QPainter.
class PainterPage : public PrintPage {
 public:
  PainterPage(QPainter& painter, PainterDC& dc) : painter_(painter), dc_(dc) {}
  DeviceContext& dc() override { return dc_; }
  // An empty box turns clipping off; any other box replaces the painter's clip rather than
  // narrowing it, its width and height taken from IRect's exclusive right and bottom.
  void clip(const IRect& box) override {
    if (box.empty()) painter_.setClipping(false);
    else painter_.setClipRect(QRect(box.left, box.top, box.width(), box.height()));
  }

 private:
  QPainter& painter_;
  PainterDC& dc_;
};

// print_job_pages; a preview's pages hand their images to `preview` when it is given.
int draw_job_pages(QPagedPaintDevice& device, const PrintJobPages& job, int from, int to, PreviewImages* preview) {
  QPainter painter;
  // -1 when the device cannot be opened, which print direct reports as NoPrinter.
  if (!painter.begin(&device)) return -1;
  int printed = 0;
  {
    // The block ends the PainterDC before painter.end() is called.
    PainterDC dc(painter);
    // Images are handed over only for a preview that asks for them and whose painter records its
    // calls; otherwise preview becomes null, so the page loop never sizes its list.
    if (preview && preview->handed && dc.keeps_calls()) {
      // Each recording replaces the images of the last one and marks them for show_page_images.
      preview->pages.clear();
      preview->fresh = true;
      dc.hand_images_to([preview](PaintedImage image) {
        // An image handed before any page slot exists, as during layout, goes to a first page.
        if (preview->pages.empty()) preview->pages.emplace_back();
        preview->pages.back().push_back(std::move(image));
      });
    } else {
      preview = nullptr;
    }
    PainterPage page_surface(painter, dc);
    // Layout runs once before any page is drawn; with no layout the count is 0 and nothing is
    // drawn.
    const int count = job.layout ? job.layout(dc) : 0;
    if (count > 0) {
      // From 2 and to 9 with 5 pages draws 2..5; from 7 gives first 5; from 0 gives 1; to 0 gives
      // the last page; to 3 with first 5 gives last 5.
      const int first = from > 0 ? std::min(from, count) : 1;
      const int last = to > 0 ? std::clamp(to, first, count) : count;
      for (int page = first; page <= last; ++page) {
        // A new page only between pages, so the device gets no blank first page.
        if (page > first) device.newPage();
        // A clip that PainterPage::clip left on the painter from the page before is lifted.
        painter.setClipping(false);
        // The page's slot is its place among the pages drawn, so the images handed while it draws
        // land in pages.back().
        if (preview) preview->pages.resize(page - first + 1);
        if (job.draw_page) job.draw_page(page_surface, page);
        ++printed;
      }
    }
  }
  painter.end();
  return printed;
}

}  // namespace

bool printer_has_output(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

int print_job_pages(QPagedPaintDevice& device, const PrintJobPages& job, int from, int to) {
  return draw_job_pages(device, job, from, to, nullptr);
}

PrintResult run_print_command(QWidget* parent, QPrinter& printer, PrintCommand command, const PrintJobPages& job) {
  switch (command) {
    case PrintCommand::Print: {
      QPrintDialog dialog(&printer, parent);
      const int known = job.known_pages ? job.known_pages() : 0;
      if (known > 0) dialog.setMinMax(1, known);
      if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
      const bool range = printer.printRange() == QPrinter::PageRange;
      // Done only when a page was drawn: -1 for a device that did not open and 0 for no pages both
      // give Cancelled.
      return print_job_pages(printer, job, range ? printer.fromPage() : 0, range ? printer.toPage() : 0) > 0
                 ? PrintResult::Done
                 : PrintResult::Cancelled;
    }
    case PrintCommand::PrintDirect:
      // A job with no pages still gives Done; only no output or a device that did not open gives
      // NoPrinter.
      if (!printer_has_output(printer) || print_job_pages(printer, job) < 0) return PrintResult::NoPrinter;
      return PrintResult::Done;
    case PrintCommand::Preview: {
      PreviewImages images;
      QPrintPreviewDialog dialog(&printer, parent);
      auto* preview = dialog.findChild<QPrintPreviewWidget*>();
      auto* view = preview ? preview->findChild<QGraphicsView*>() : nullptr;
      // Without a view and scene, images stay among the recorded calls.
      images.handed = view && view->scene();
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                       [&job, &images](QPrinter* p) { draw_job_pages(*p, job, 0, 0, &images); });
      if (images.handed)
        QObject::connect(preview, &QPrintPreviewWidget::previewChanged, &dialog, [&images, preview, view, &printer] {
          show_page_images(images, *preview, *view->scene(), printer);
        });
      dialog.exec();
      return PrintResult::Done;
    }
  }
  // Reached only for a value outside the enumerators.
  return PrintResult::Cancelled;
}

}  // namespace plat
