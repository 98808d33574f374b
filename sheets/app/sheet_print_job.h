// The sheet's print job for the suite's print driver: each page is mapped as the printer gives it
// (one world unit a millimetre), counted by the layout pass and drawn again from page 1.
#pragma once
#include "platform/print_driver.h"
#include "sheets/print/sheet_pages.h"

namespace sheets {

// The job over the program's sheet, settings and tool list, with zint's Code 39 barcode.
plat::PrintJobPages sheet_print_pages();

}  // namespace sheets
