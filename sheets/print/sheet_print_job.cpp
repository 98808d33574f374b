// The printed sheet through the print driver.
#include "sheets/print/sheet_print_job.h"

#include <memory>

namespace sheets {

plat::PrintJobPages sheet_print_job(const SheetPrintJob& job) {
  // Both closures share this one SheetPages, so every page drawn starts from where the driver's
  // layout call found it begins; layout must run before any page is drawn.
  auto laid_out = std::make_shared<SheetPages>();
  plat::PrintJobPages pages;
  pages.layout = [job, laid_out](plat::DeviceContext& device) {
    core::DrawContext dc(device, core::printer_page_view(device.caps()), {});
    *laid_out = lay_out_sheet_pages(job, dc);
    return laid_out->count;
  };
  pages.draw_page = [job, laid_out](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    // Each page builds its view from its own device caps, the same mapping that layout used when
    // it counted the pages.
    page.clip(core::printer_page_clip(caps));
    core::DrawContext dc(page.dc(), core::printer_page_view(caps), {});
    print_sheet_page(job, *laid_out, n, dc);
  };
  return pages;
}

}  // namespace sheets
