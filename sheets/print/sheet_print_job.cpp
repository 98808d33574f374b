// The printed sheet through the print driver.
#include "sheets/print/sheet_print_job.h"

#include <memory>

namespace sheets {

core::ViewTransform sheet_print_view(const plat::DeviceCaps& caps) {
  core::ViewTransform v;
  core::set_unit_view(v, 0, 0, caps.width_px - 6, caps.height_px - 6);
  v.scale_x = 25.4 / (caps.dpi_x > 0 ? caps.dpi_x : 600);
  v.scale_y = 25.4 / (caps.dpi_y > 0 ? caps.dpi_y : 600);
  return v;
}

plat::PrintJobPages sheet_print_job(const SheetPrintJob& job) {
  auto count = std::make_shared<int>(0);
  plat::PrintJobPages pages;
  pages.layout = [job, count](plat::DeviceContext& device) {
    core::DrawContext dc(device, sheet_print_view(device.caps()), {});
    *count = count_sheet_pages(job, dc);
    return *count;
  };
  pages.draw_page = [job, count](plat::PrintPage& page, int n) {
    core::DrawContext dc(page.dc(), sheet_print_view(page.dc().caps()), {});
    print_sheet_page(job, n, *count, dc);
  };
  return pages;
}

}  // namespace sheets
