// The printed sheet through the print driver.
#include "sheets/print/sheet_print_job.h"

#include <memory>

namespace sheets {

plat::PrintJobPages sheet_print_job(const SheetPrintJob& job) {
  auto count = std::make_shared<int>(0);
  plat::PrintJobPages pages;
  pages.layout = [job, count](plat::DeviceContext& device) {
    core::DrawContext dc(device, core::printer_page_view(device.caps()), {});
    *count = count_sheet_pages(job, dc);
    return *count;
  };
  pages.draw_page = [job, count](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    page.clip(core::printer_page_clip(caps));
    core::DrawContext dc(page.dc(), core::printer_page_view(caps), {});
    print_sheet_page(job, n, *count, dc);
  };
  return pages;
}

}  // namespace sheets
