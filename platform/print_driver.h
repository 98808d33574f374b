// The suite's one print driver: the print dialog, print direct on the printer as it is set up, and
// the preview window, each drawing a program's pages through a PainterDC over the printer page.
// A program gives its job as two functions: a layout on the page's device context that answers the
// number of pages, and a page-drawing function. For window classes and tests (it names Qt types).
#pragma once
#include <functional>

#include "platform/device_context.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace plat {

enum class PrintCommand { Print, PrintDirect, Preview };

// The box of print direct when there is nowhere to print.
constexpr const char* kNoPrinterText = "沒有可用的印表機";

// A printed page as the page-drawing function sees it: the device context over the page, and a
// clip that keeps what is drawn next inside a box of the page (an empty box lifts it).
class PrintPage {
 public:
  virtual ~PrintPage() = default;
  virtual DeviceContext& dc() = 0;
  virtual void clip(const IRect& box) = 0;
};

struct PrintJobPages {
  // Lays the job out on the page's device context (before any page is drawn): its page count.
  std::function<int(DeviceContext&)> layout;
  // Draws page (from 1) of the job laid out last.
  std::function<void(PrintPage&, int)> draw_page;
  // The pages the print dialog offers before anything is laid out; unset or 0 when not known.
  std::function<int()> known_pages;
};

// The printer has somewhere to print to: a printer's name, or a file for PDF.
bool printer_has_output(const QPrinter& printer);

// Lays the job out on the device and draws pages from..to (from 1; 0, 0 for all), each on a page
// of its own. The number of pages drawn; 0 when the device could not be opened or the job has none.
int print_job_pages(QPagedPaintDevice& device, const PrintJobPages& job, int from = 0, int to = 0);

enum class PrintResult { Done, Cancelled, NoPrinter };

// Runs a print command. Print shows the print dialog first and prints the range chosen there;
// print direct prints on the printer as it is set up; preview shows the pages in the preview
// window. NoPrinter when print direct had nowhere to print or the printer could not be opened: the program shows
// kNoPrinterText with its own error box.
PrintResult run_print_command(QWidget* parent, QPrinter& printer, PrintCommand command, const PrintJobPages& job);

}  // namespace plat
