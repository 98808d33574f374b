// 預覽列印's zoom change on a sheet whose drawing is a perforated plate of 60,000 holes (21,000 in
// the smoke run), so that its boxes are drawn as images: the time from a zoom picked to the whole
// dialog painted with it, in the print driver's preview (each box's image averaged down to the
// screen's pixels) against Qt's own preview of the same pages with the images among their calls
// (scaled bilinearly, as the preview showed them before the smoothing), in the same iteration. Each
// iteration goes to the next zoom of fit page, 39 %, 100 %, 200 %, 400 % and fit width in both.
//
// Counters: "ours_ms" and "qt_ms", a zoom change's wall time, the mean over the zooms, "ours_most_ms"
// and "qt_most_ms" the longest; "ratio" = ours / Qt's. The goal: ours within 0.1 s on the 60,000-hole
// plate, as Qt's is.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "bench/qt_application.h"
#include "core/geometry/line_types.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/ui.h"
#include "sheets/drawing/dxf_import.h"
#include "sheets/print/sheet_print_job.h"
#include "sheets/settings/sheet_settings.h"
#include "sheets/sheet/sheet_state.h"
#include "tests/fixtures/dxf_samples.h"

namespace {

using Clock = std::chrono::steady_clock;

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
  plat::reset_all_state();
  core::init_line_types();
  plat::ScopedScriptedUi ui;
  sheets::SheetState& sheet = sheets::sheet_state();
  sheet.sheet_name = "PLATE";
  if (sheets::import_dxf_file(sheet.drawing_2d, plate.path()) != 1) {
    state.SkipWithError("the plate was not read");
    return;
  }
  sheet.drawing_3d_is_2d = true;
  sheets::SheetPrintJob job;
  job.sheet = &sheet;
  job.settings = &sheets::sheet_settings();
  job.tools = &sheets::drawing_state().tools;
  const plat::PrintJobPages pages = sheets::sheet_print_job(job);

  // Qt's preview of the same pages, the images among their calls.
  QPrinter qt_printer(QPrinter::HighResolution);
  QPrintPreviewDialog qt_dialog(&qt_printer);
  QObject::connect(&qt_dialog, &QPrintPreviewDialog::paintRequested, &qt_dialog,
                   [&pages](QPrinter* p) { plat::print_job_pages(*p, pages); });
  qt_dialog.resize(1000, 800);
  qt_dialog.show();
  QApplication::processEvents();

  double ours = 0, qt = 0, ours_most = 0, qt_most = 0;
  bool shown = false;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
    shown = dialog != nullptr;
    if (!dialog) return;
    dialog->resize(1000, 800);
    QApplication::processEvents();
    std::size_t next = 0;
    for (auto _ : state) {
      const auto& zoom = kZooms[next++ % std::size(kZooms)];
      const double s = zoom_change(*dialog, zoom);
      ours += s;
      ours_most = std::max(ours_most, s);
      const double q = zoom_change(qt_dialog, zoom);
      qt += q;
      qt_most = std::max(qt_most, q);
    }
    dialog->reject();
  });
  QPrinter printer(QPrinter::HighResolution);
  plat::run_print_command(nullptr, printer, plat::PrintCommand::Preview, pages);
  if (!shown) {
    state.SkipWithError("the preview did not come up");
    return;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_ms"] = 1000 * ours / n;
  state.counters["qt_ms"] = 1000 * qt / n;
  state.counters["ours_most_ms"] = 1000 * ours_most;
  state.counters["qt_most_ms"] = 1000 * qt_most;
  state.counters["ratio"] = ours / qt;
  plat::reset_all_state();
}

// Every zoom five times; each of the smoke run's once.
BENCHMARK(BM_PreviewZoomChange)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(static_cast<int>(std::size(kZooms)) * (bench_support::smoke_run() ? 1 : 5));

}  // namespace
