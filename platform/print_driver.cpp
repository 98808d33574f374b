// The print driver over QPrinter: dialog, direct printing and preview.
#include "platform/print_driver.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>

#include "platform/qt_access.h"

namespace plat {
namespace {

class PainterPage : public PrintPage {
 public:
  PainterPage(QPainter& painter, PainterDC& dc) : painter_(painter), dc_(dc) {}
  DeviceContext& dc() override { return dc_; }
  void clip(const IRect& box) override {
    if (box.empty()) painter_.setClipping(false);
    else painter_.setClipRect(QRect(box.left, box.top, box.width(), box.height()));
  }

 private:
  QPainter& painter_;
  PainterDC& dc_;
};

}  // namespace

bool printer_has_output(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

int print_job_pages(QPagedPaintDevice& device, const PrintJobPages& job, int from, int to) {
  QPainter painter;
  if (!painter.begin(&device)) return -1;
  int printed = 0;
  {
    PainterDC dc(painter);
    PainterPage page_surface(painter, dc);
    const int count = job.layout ? job.layout(dc) : 0;
    if (count > 0) {
      const int first = from > 0 ? std::min(from, count) : 1;
      const int last = to > 0 ? std::clamp(to, first, count) : count;
      for (int page = first; page <= last; ++page) {
        if (page > first) device.newPage();
        painter.setClipping(false);
        if (job.draw_page) job.draw_page(page_surface, page);
        ++printed;
      }
    }
  }
  painter.end();
  return printed;
}

PrintResult run_print_command(QWidget* parent, QPrinter& printer, PrintCommand command, const PrintJobPages& job) {
  switch (command) {
    case PrintCommand::Print: {
      QPrintDialog dialog(&printer, parent);
      const int known = job.known_pages ? job.known_pages() : 0;
      if (known > 0) dialog.setMinMax(1, known);
      if (dialog.exec() != QDialog::Accepted) return PrintResult::Cancelled;
      const bool range = printer.printRange() == QPrinter::PageRange;
      return print_job_pages(printer, job, range ? printer.fromPage() : 0, range ? printer.toPage() : 0) > 0
                 ? PrintResult::Done
                 : PrintResult::Cancelled;
    }
    case PrintCommand::PrintDirect:
      if (!printer_has_output(printer) || print_job_pages(printer, job) < 0) return PrintResult::NoPrinter;
      return PrintResult::Done;
    case PrintCommand::Preview: {
      QPrintPreviewDialog dialog(&printer, parent);
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                       [&job](QPrinter* p) { print_job_pages(*p, job); });
      dialog.exec();
      return PrintResult::Done;
    }
  }
  return PrintResult::Cancelled;
}

}  // namespace plat
