// The printed instruction sheet with the sample part's 2D drawing and NC picture into a recording
// device context with an A4 page at 600 dpi.
//
// BM_SheetPageByPage: 200 processes, each page printed alone as the print driver asks for it (the
// layout pass first, then page after page), against the baseline of the same pages drawn in one
// layout pass in the same iteration; "ratio" = page by page / one pass.
//
// BM_SheetPreviewPerProcess: the same preview of a sheet of 1,000 processes and of one of 100,000
// (10,000 in the smoke run) in the same iteration; "per_process_ratio" = the time per process of
// the large sheet / that of the small one: flat (about 1) when the preview is linear in the
// processes. The times per process of both are reported too.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/measure_time.h"
#include "bench/page_passes.h"
#include "core/geometry/line_types.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "sheets/drawing/grp_drawing.h"
#include "sheets/print/sheet_pages.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/sheet_drawings.h"

namespace {

void make_sheet(sheets::SheetState& s, sheets::SheetSettings& settings, int processes) {
  s.sheet_name = "P100";
  for (int i = 0; i < processes; ++i) {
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

sheets::SheetPrintJob job_of(const sheets::SheetState& sheet, const sheets::SheetSettings& settings) {
  sheets::SheetPrintJob job;
  job.sheet = &sheet;
  job.settings = &settings;
  job.tools = &sheets::drawing_state().tools;
  return job;
}

plat::DeviceCaps a4_600dpi() { return {4960, 7016, 210, 297, 600, 600, true, false}; }

void BM_SheetPageByPage(benchmark::State& state) {
  plat::reset_all_state();
  core::init_line_types();
  sheets::SheetState sheet;
  sheets::SheetSettings settings;
  make_sheet(sheet, settings, 200);
  plat::RecordingDC dc(a4_600dpi());
  core::DrawContext c(dc, core::printer_page_view(dc.caps()), {});
  const sheets::SheetPrintJob job = job_of(sheet, settings);
  const sheets::SheetPages pages = sheets::lay_out_sheet_pages(job, c);
  bench_support::time_page_passes(
      state, dc, pages.count, [&](int p) { sheets::print_sheet_page(job, pages, p, c); },
      [&](const std::function<void()>& page_done) { sheets::print_sheet_pages(job, pages.count, c, page_done); });
  plat::reset_all_state();
}
BENCHMARK(BM_SheetPageByPage)->Unit(benchmark::kMillisecond);

// One preview as the print driver runs it: the layout, then every page on its own. Seconds.
double preview_seconds(const sheets::SheetPrintJob& job, plat::RecordingDC& dc, core::DrawContext& c) {
  const auto t0 = std::chrono::steady_clock::now();
  const sheets::SheetPages pages = sheets::lay_out_sheet_pages(job, c);
  for (int p = 1; p <= pages.count; ++p) {
    sheets::print_sheet_page(job, pages, p, c);
    dc.clear();
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_SheetPreviewPerProcess(benchmark::State& state) {
  plat::reset_all_state();
  core::init_line_types();
  const int small_n = 1000;
  const int large_n = bench_support::smoke_run() ? 10000 : 100000;
  sheets::SheetState small, large;
  sheets::SheetSettings settings;
  make_sheet(small, settings, small_n);
  make_sheet(large, settings, large_n);
  plat::RecordingDC dc(a4_600dpi());
  core::DrawContext c(dc, core::printer_page_view(dc.caps()), {});
  double small_s = 0, large_s = 0;
  for (auto _ : state) {
    small_s += preview_seconds(job_of(small, settings), dc, c);
    large_s += preview_seconds(job_of(large, settings), dc, c);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["small_us_per_process"] = 1e6 * small_s / n / small_n;
  state.counters["large_us_per_process"] = 1e6 * large_s / n / large_n;
  state.counters["large_processes"] = large_n;
  state.counters["per_process_ratio"] = (large_s / large_n) / (small_s / small_n);
  plat::reset_all_state();
}
BENCHMARK(BM_SheetPreviewPerProcess)->Unit(benchmark::kMillisecond)->MinTime(bench_support::measure_seconds(2));

}  // namespace
