// The printed sheet as a job of the suite's print driver: the printer page's view in millimetres
// and the page count laid out before the first page.
#pragma once

#include "platform/print_driver.h"
#include "sheets/print/sheet_pages.h"

namespace sheets {

// The driver's job over the sheet, each page mapped as every program maps a printer page: its
// layout counts the pages (fixing the page frame) and notes where each begins; each page is laid
// out from there and drawn. The job's pointers must outlive the print run.
plat::PrintJobPages sheet_print_job(const SheetPrintJob& job);

}  // namespace sheets
