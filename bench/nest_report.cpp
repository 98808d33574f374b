// The printed nest report of 300 sheets (listing and full pages, 20 nests of a 60-entity part of
// three on each sheet) into a recording device context with an A4 page at 600 dpi. Each page is
// printed alone as the print loop asks for it, the layout running from the report's start every
// time; the baseline in the same iteration draws the same pages in one layout pass. The "ratio"
// counter is page by page / one pass.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/page_passes.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/printing/nest_report.h"
#include "platform/device_context.h"
#include "platform/global_state.h"
#include "tests/fixtures/nest_parts.h"

namespace {

constexpr int kSheets = 300;
constexpr int kNestsPerSheet = 20;

struct Job {
  std::vector<std::unique_ptr<nest::PartRecord>> parts;
};

Job make_job() {
  plat::reset_all_state();
  nest::reset_sheet_list();
  Job job;
  for (int i = 0; i < 3; ++i) {
    job.parts.push_back(nest_fixture::busy_part(60));
    job.parts.back()->name = "part" + std::to_string(i) + ".grp";
  }
  for (int s = 0; s < kSheets; ++s) {
    if (s > 0) nest::job().current = nest::new_sheet(nest::sheet_list());
    nest::SheetRecord* sheet = nest::current_sheet();
    sheet->size_x = 2400;
    sheet->size_y = 1200;
    sheet->copies = 1 + s % 4;
    for (int n = 0; n < kNestsPerSheet; ++n)
      nest_fixture::place(*job.parts[static_cast<std::size_t>((s + n) % 3)], 50 + (n % 10) * 200.0, 50 + (n / 10) * 300.0);
  }
  nest::settings().print_listing = 1;
  nest::settings().print_full_pages = 1;
  return job;
}

void BM_ReportPageByPage(benchmark::State& state) {
  Job job = make_job();
  plat::RecordingDC dc({4961, 7016, 210, 297, 600, 600, true, false});
  nest::NestDrawContext c(dc, core::printer_page_view(dc.caps()));
  nest::print_sheet_part_counts(nest::sheet_list());
  const nest::ReportPages pages = nest::count_report_pages(c);
  const nest::ReportHeader header;
  bench_support::time_page_passes(
      state, dc, pages.total(), [&](int p) { nest::print_nest_report(p, pages, header, c); },
      [&](const std::function<void()>& page_done) {
        nest::print_nest_report_pages(1, pages.total(), pages, header, c, page_done);
      });
  nest::reset_sheet_list();
  plat::reset_all_state();
}
BENCHMARK(BM_ReportPageByPage)->Unit(benchmark::kMillisecond);

}  // namespace
