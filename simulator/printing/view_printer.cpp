// The graphic view's print commands on a QPrinter.
// The program's headers come before Qt's: Qt's keyword macros must not meet the path model.
#include "core/messages/messages.h"
#include "core/tooling/tool_data.h"
#include "simulator/printing/view_printer.h"
#include "simulator/printing/view_printing.h"

#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

#include <algorithm>
#include <ctime>

#include "platform/qt_access.h"

namespace sim {
namespace {

std::tm local_now() {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  return now;
}

// Clears the job's flags and lets the view draw again, however the command ends.
class PrintFlags {
 public:
  PrintFlags(bool turret_report, const std::function<void()>& done) : done_(done) {
    print_state().turret_report = turret_report ? 1 : 0;
  }
  ~PrintFlags() {
    print_state() = PrintState{};
    if (done_) done_();
  }
  PrintFlags(const PrintFlags&) = delete;
  PrintFlags& operator=(const PrintFlags&) = delete;

 private:
  const std::function<void()>& done_;
};

}  // namespace

bool printer_has_output(const QPrinter& printer) {
  if (printer.outputFormat() == QPrinter::PdfFormat) return !printer.outputFileName().isEmpty();
  return !printer.printerName().isEmpty();
}

int print_view_pages(QPagedPaintDevice& device, bool turret_report, int from, int to) {
  QPainter painter;
  if (!painter.begin(&device)) return 0;
  int printed = 0;
  {
    plat::PainterDC dc(painter);
    const PrintJob job = begin_printing(dc, turret_report, local_now());
    const int count = page_count(job);
    const int first = from > 0 ? std::min(from, count) : 1;
    const int last = to > 0 ? std::clamp(to, first, count) : count;
    for (int page = first; page <= last; ++page) {
      if (page > first) device.newPage();
      painter.setClipping(false);
      print_page_text(dc, job, page);
      plat::IRect picture;
      if (page_picture(job, page, picture)) {
        // The picture stays in its rectangle, under the header.
        painter.setClipRect(QRect(picture.left, picture.top, picture.width(), picture.height()));
        print_page_picture(dc, job, page);
      }
      ++printed;
    }
  }
  painter.end();
  return printed;
}

int run_view_print(QWidget* parent, QPrinter& printer, PrintCommand command, bool turret_report,
                   const std::function<void()>& done) {
  PrintFlags flags(turret_report, done);
  switch (command) {
    case PrintCommand::Print: {
      QPrintDialog dialog(&printer, parent);
      if (turret_report) {
        const core::ToolList* turret = core::turret_list();
        dialog.setMinMax(1, turret_report_page_count(turret ? turret->count : 0));
      }
      if (dialog.exec() != QDialog::Accepted) return 0;
      const bool range = printer.printRange() == QPrinter::PageRange;
      return print_view_pages(printer, turret_report, range ? printer.fromPage() : 0, range ? printer.toPage() : 0) > 0;
    }
    case PrintCommand::PrintDirect:
      if (!printer_has_output(printer) || print_view_pages(printer, turret_report) == 0) {
        core::show_error(kNoPrinterText);
        return 0;
      }
      return 1;
    case PrintCommand::Preview: {
      print_state().preview = 1;
      QPrintPreviewDialog dialog(&printer, parent);
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                       [turret_report](QPrinter* p) { print_view_pages(*p, turret_report); });
      dialog.exec();
      return 1;
    }
  }
  return 0;
}

}  // namespace sim
