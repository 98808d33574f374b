// The graphic view's print, print direct and print preview: the view's pages, or the turret
// report's, given to the suite's print driver.
#pragma once
#include <functional>

#include "platform/print_driver.h"

class QPagedPaintDevice;
class QPrinter;
class QWidget;

namespace sim {

using plat::kNoPrinterText;
using plat::PrintCommand;
using plat::printer_has_output;

// Draws pages from..to (from 1; 0, 0 for all) of the view, or of the turret report, on the device.
// The number of pages drawn; 0 when the device could not be opened.
int print_view_pages(QPagedPaintDevice& device, bool turret_report, int from = 0, int to = 0);

// Runs a print command of the graphic view. Print shows the print dialog first; print direct
// prints on the printer as it is set up (the default printer until the user chose another) and
// reports when there is none; preview shows the pages in the preview window. The turret report's
// request and the preview flag are cleared at the end, and done runs (the view draws again).
// 1 when pages were printed or previewed, else 0.
int run_view_print(QWidget* parent, QPrinter& printer, PrintCommand command, bool turret_report,
                   const std::function<void()>& done);

}  // namespace sim
