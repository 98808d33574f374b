// The printed sheet as a job of the suite's print driver: the printer page's view in millimetres
// and the page count laid out before the first page.
#pragma once

#include "core/geometry/view_transform.h"
#include "platform/print_driver.h"
#include "sheets/print/sheet_pages.h"

namespace sheets {

// The page in millimetres with Y up, 25.4 / dots per inch a printer pixel each way, over the
// printable area less 6 pixels each way.
core::ViewTransform sheet_print_view(const plat::DeviceCaps& caps);

// The driver's job over the sheet: its layout counts the pages (fixing the page frame), each page
// is laid out again from page 1 and drawn. The job's pointers must outlive the print run.
plat::PrintJobPages sheet_print_job(const SheetPrintJob& job);

}  // namespace sheets
