// 預覽列印's zoom change on a sheet whose drawing is a perforated plate of 60,000 holes (21,000 in
// the smoke run), so that its boxes are drawn as images: the time from a zoom picked to the whole
// dialog painted with it, in the print driver's preview (each box's image averaged down to the
// screen's pixels) against Qt's own preview of the same pages with the images among their calls
// (scaled bilinearly, as the preview showed them before the smoothing), in the same iteration. Each
// iteration goes to the next zoom of fit page, 39 %, 100 %, 200 %, 400 % and fit width in both; each
// visit of a zoom does the whole of its work again (the zoom before it was another), after a round
// through them untimed.
//
// Counters, each zoom taken by the median of its visits (a machine shared with other work pauses a
// paint now and then by some milliseconds): "ours_ms" and "qt_ms", a zoom change's wall time, the
// mean over the zooms, and "ratio" = ours / Qt's; "slowest_ms" and "slowest_qt_ms", the zoom slowest
// in ours and Qt's at that zoom, and "slowest_ratio" theirs; "worst_ratio", the largest of the zooms'
// ratios. "show_ms" and "qt_show_ms": the dialog opened and painted for the first time, its pages
// recorded (ours makes the images' halvings there). The goal: ours within 0.1 s on the 60,000-hole
// plate, as Qt's is, at every zoom.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "bench/preview_dialog.h"
#include "bench/qt_application.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/ui.h"
#include "sheets/print/sheet_print_job.h"
#include "tests/fixtures/dxf_samples.h"

namespace {

using bench_support::first_show;
using bench_support::median;
using Clock = bench_support::PreviewClock;

// The zooms the user picks in turn.
const std::function<void(QPrintPreviewWidget&)> kZooms[] = {
    [](QPrintPreviewWidget& p) { p.fitInView(); },       [](QPrintPreviewWidget& p) { p.setZoomFactor(0.39); },
    [](QPrintPreviewWidget& p) { p.setZoomFactor(1.0); }, [](QPrintPreviewWidget& p) { p.setZoomFactor(2.0); },
    [](QPrintPreviewWidget& p) { p.setZoomFactor(4.0); }, [](QPrintPreviewWidget& p) { p.fitToWidth(); },
};

// One zoom picked in the dialog and the whole dialog painted with it, as the screen shows it: seconds.
double zoom_change(QPrintPreviewDialog& dialog, const std::function<void(QPrintPreviewWidget&)>& zoom) {
  auto* preview = dialog.findChild<QPrintPreviewWidget*>();
  const Clock::time_point t0 = Clock::now();
  zoom(*preview);
  dialog.repaint();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

void BM_PreviewZoomChange(benchmark::State& state) {
  bench_support::application("bench_preview_zoom");
  const int holes = bench_support::smoke_run() ? 21000 : 60000;
  const bench_support::DrawingFile plate("PLATE.dxf", fixtures::dxf_shop_plate(holes, 20));
  if (plate.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  if (!bench_support::sheet_with_drawing("PLATE", plate.path())) {
    state.SkipWithError("the plate was not read");
    return;
  }
  const sheets::SheetPrintJob job = bench_support::sheet_job();
  const plat::PrintJobPages pages = sheets::sheet_print_job(job);

  // Qt's preview of the same pages, the images among their calls.
  QPrinter qt_printer(QPrinter::HighResolution);
  QPrintPreviewDialog qt_dialog(&qt_printer);
  QObject::connect(&qt_dialog, &QPrintPreviewDialog::paintRequested, &qt_dialog,
                   [&pages](QPrinter* p) { plat::print_job_pages(*p, pages); });
  Clock::time_point t0 = Clock::now();
  qt_dialog.show();
  const double qt_show = first_show(qt_dialog, t0);

  // Each zoom's visits, ours and Qt's.
  std::vector<double> ours[std::size(kZooms)], qt[std::size(kZooms)];
  double show = 0;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    shown = dialog != nullptr;
    if (!dialog) return;
    show = first_show(*dialog, t0);
    // A round through the zooms untimed: the sheet's texts drawn once at each zoom, whose faces and
    // glyphs at that size Qt then keeps for both dialogs (the dialog that came first would pay for
    // them: some 10 ms at 100 %, 200 % and 400 %).
    for (const auto& zoom : kZooms) {
      zoom_change(*dialog, zoom);
      zoom_change(qt_dialog, zoom);
    }
    std::size_t next = 0;
    for (auto _ : state) {
      const std::size_t z = next++ % std::size(kZooms);
      ours[z].push_back(zoom_change(*dialog, kZooms[z]));
      qt[z].push_back(zoom_change(qt_dialog, kZooms[z]));
    }
    dialog->reject();
  });
  QPrinter printer(QPrinter::HighResolution);
  t0 = Clock::now();
  plat::run_print_command(nullptr, printer, plat::PrintCommand::Preview, pages);
  if (!shown) {
    state.SkipWithError("the preview did not come up");
    return;
  }
  double ours_all = 0, qt_all = 0, worst = 0, slowest = 0, slowest_qt = 0;
  for (std::size_t z = 0; z < std::size(kZooms); ++z) {
    const double o = median(ours[z]), q = median(qt[z]);
    ours_all += o;
    qt_all += q;
    if (o > slowest) {
      slowest = o;
      slowest_qt = q;
    }
    if (q > 0) worst = std::max(worst, o / q);
  }
  const double zooms = static_cast<double>(std::size(kZooms));
  state.counters["ours_ms"] = 1000 * ours_all / zooms;
  state.counters["qt_ms"] = 1000 * qt_all / zooms;
  state.counters["ratio"] = qt_all > 0 ? ours_all / qt_all : 0;
  state.counters["slowest_ms"] = 1000 * slowest;
  state.counters["slowest_qt_ms"] = 1000 * slowest_qt;
  state.counters["slowest_ratio"] = slowest_qt > 0 ? slowest / slowest_qt : 0;
  state.counters["worst_ratio"] = worst;
  state.counters["show_ms"] = 1000 * show;
  state.counters["qt_show_ms"] = 1000 * qt_show;
  plat::reset_all_state();
}

// Every zoom nine times; each of the smoke run's once.
BENCHMARK(BM_PreviewZoomChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(static_cast<int>(std::size(kZooms)) * (bench_support::smoke_run() ? 1 : 9));

}  // namespace
