// The sheet's print job over the print driver.
#include "sheets/app/sheet_print_job.h"

#include <memory>

#include "core/geometry/draw_context.h"
#include "sheets/drawing/drawing_model.h"

namespace sheets {

plat::PrintJobPages sheet_print_pages() {
  // The job, its barcode and its page count sit in one shared block captured by both callbacks.
  // The block lives as long as either callback, and the count found by layout reaches draw_page.
  struct Job {
    SheetPrintJob job;
    std::unique_ptr<BarcodeDrawer> barcode = make_code39_barcode();
    int pages = 0;
  };
  auto job = std::make_shared<Job>();
  job->job.sheet = &sheet_state();
  job->job.settings = &sheet_settings();
  job->job.tools = &drawing_state().tools;
  job->job.barcode = job->barcode.get();
  plat::PrintJobPages out;
  out.layout = [job](plat::DeviceContext& dc) {
    core::DrawContext c(dc, core::printer_page_view(dc.caps()), {});
    // layout must run before draw_page: pages starts at 0, and each page is drawn with the count
    // the last layout stored.
    job->pages = count_sheet_pages(job->job, c);
    return job->pages;
  };
  out.draw_page = [job](plat::PrintPage& page, int n) {
    const plat::DeviceCaps caps = page.dc().caps();
    // Each page is clipped to the printer's page area before anything is drawn on it.
    page.clip(core::printer_page_clip(caps));
    core::DrawContext c(page.dc(), core::printer_page_view(caps), {});
    print_sheet_page(job->job, n, job->pages, c);
  };
  return out;
}

}  // namespace sheets
