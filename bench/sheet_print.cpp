// The printed instruction sheet of 200 processes with the sample part's 2D drawing and NC picture
// into a recording device context with an A4 page at 600 dpi. Each page is printed alone as the
// print loop asks for it, the layout running from page 1 every time; the baseline in the same
// iteration draws the same pages in one layout pass. The "ratio" counter is page by page / one
// pass.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/page_passes.h"
#include "core/geometry/line_types.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "sheets/drawing/grp_drawing.h"
#include "sheets/print/sheet_pages.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/sheet_drawings.h"

namespace {

constexpr int kProcesses = 200;

void make_sheet(sheets::SheetState& s, sheets::SheetSettings& settings) {
  plat::reset_all_state();
  core::init_line_types();
  s.sheet_name = "P100";
  for (int i = 0; i < kProcesses; ++i) {
    sheets::ProcessRecord r;
    r.name = "process " + std::to_string(i + 1);
    r.quantity = 500;
    r.processing_time = "1.5 hr";
    r.finish_date = "2026/12/18";
    r.description = "a description long enough to be split over the two lines of its cell " + std::to_string(i);
    r.operator_name = "op" + std::to_string(i % 7);
    sheets::insert_process_node(s.processes, s.processes.tail, r);
  }
  sheets::read_grp_drawing_bytes(s.drawing_2d, fixtures::sample_p100_grp());
  sheets::part_drawing_extents(s.drawing_2d);
  sheets::read_grp_drawing_bytes(s.nc_picture, fixtures::sample_p100_gpv());
  sheets::part_drawing_extents(s.nc_picture);
  settings.margin_top = settings.margin_bottom = settings.margin_left = settings.margin_right = 10;
  settings.print_2d = 1;
}

void BM_SheetPageByPage(benchmark::State& state) {
  sheets::SheetState sheet;
  sheets::SheetSettings settings;
  make_sheet(sheet, settings);
  plat::RecordingDC dc({4960, 7016, 210, 297, 600, 600, true, false});
  core::DrawContext c(dc, core::printer_page_view(dc.caps()), {});
  sheets::SheetPrintJob job;
  job.sheet = &sheet;
  job.settings = &settings;
  job.tools = &sheets::drawing_state().tools;
  const int pages = sheets::count_sheet_pages(job, c);
  bench_support::time_page_passes(
      state, dc, pages, [&](int p) { sheets::print_sheet_page(job, p, pages, c); },
      [&](const std::function<void()>& page_done) { sheets::print_sheet_pages(job, pages, c, page_done); });
  plat::reset_all_state();
}
BENCHMARK(BM_SheetPageByPage)->Unit(benchmark::kMillisecond);

}  // namespace
