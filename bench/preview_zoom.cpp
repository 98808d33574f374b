// 預覽列印 on sheets whose drawings are so dense that their boxes are drawn as images, in the print
// driver's preview (each box's image averaged down to the screen's pixels from its halvings)
// against Qt's own preview of the same pages, the images among their calls, in the same iteration.
//
// BM_PreviewZoomChange, on a perforated plate of 60,000 holes (21,000 in the smoke run): the time
// from a zoom picked to the whole dialog painted with it (Qt's scales the images bilinearly, as the
// preview showed them before the smoothing). Each iteration goes to the next zoom of fit page, 39 %,
// 100 %, 200 %, 400 % and fit width in both; each visit of a zoom does the whole of its work again
// (the zoom before it was another), after a round through them untimed. Counters, each zoom taken
// by the median of its visits (a machine shared with other work pauses a paint now and then by some
// milliseconds): "ours_ms" and "qt_ms", a zoom change's wall time, the mean over the zooms, and
// "ratio" = ours / Qt's; "slowest_ms" and "slowest_qt_ms", the zoom slowest in ours and Qt's at that
// zoom, and "slowest_ratio" theirs; "worst_ratio", the largest of the zooms' ratios. "show_ms" and
// "qt_show_ms": the dialog opened and painted for the first time, its pages recorded (ours makes the
// images' halvings there). The goal: ours within 0.1 s on the 60,000-hole plate, as Qt's is, at
// every zoom.
//
// BM_PreviewOpen/plate, on the same plate, and BM_PreviewOpen/panel, on a panel of 210,000 NURBS
// holes in MINSERT rows (3,000 in the smoke run): the time from the command (the sheet's print job
// made) to the shown dialog's last repaint at the benchmark's size, the pages laid out and drawn
// with their boxes' images, the images put over the pages and averaged down. The floor, in the same
// iteration: a plain Qt preview opened the same way on the same pages recorded once before anything
// is timed, by the print driver itself (bench/recorded_pages.h), which runs none of the suite's
// drawing and scales the images as Qt does. Counters, the medians of the iterations: "open_ms",
// "replay_ms" and "open_ratio" = ours / the floor's, which moves with anything the opening does,
// the pages' drawing first of all (an opening twice as long, a ratio twice as large).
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
#include <vector>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "bench/qt_application.h"
#include "bench/recorded_pages.h"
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

// The program's state afresh, and the sheet `name` with the DXF file as its 2D drawing, which its 3D
// box draws too. False when the file was not read.
bool sheet_with_drawing(const std::string& name, const std::string& path) {
  plat::reset_all_state();
  core::init_line_types();
  sheets::SheetState& sheet = sheets::sheet_state();
  sheet.sheet_name = name;
  if (sheets::import_dxf_file(sheet.drawing_2d, path) != 1) return false;
  sheet.drawing_3d_is_2d = true;
  return true;
}

// The print job of the program's sheet, as harlen's print commands make it (without the barcode).
sheets::SheetPrintJob sheet_job() {
  sheets::SheetPrintJob job;
  job.sheet = &sheets::sheet_state();
  job.settings = &sheets::sheet_settings();
  job.tools = &sheets::drawing_state().tools;
  return job;
}

// The dialog brought to the benchmark's size and painted, as it first shows: seconds since `t0`.
double first_show(QPrintPreviewDialog& dialog, Clock::time_point t0) {
  QApplication::processEvents();
  dialog.resize(1000, 800);
  QApplication::processEvents();
  dialog.repaint();
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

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
  if (!sheet_with_drawing("PLATE", plate.path())) {
    state.SkipWithError("the plate was not read");
    return;
  }
  const sheets::SheetPrintJob job = sheet_job();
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

// The drawings whose opening is timed.
enum class Opened { plate, panel };

void BM_PreviewOpen(benchmark::State& state, Opened opened) {
  bench_support::application("bench_preview_zoom");
  const bool smoke = bench_support::smoke_run();
  const bench_support::DrawingFile drawing(
      "DRAWING.dxf", opened == Opened::plate ? fixtures::dxf_shop_plate(smoke ? 21000 : 60000, 20)
                                             : fixtures::dxf_block_panel(fixtures::DxfHoleBlock::nurbs,
                                                                         fixtures::DxfHolePlacing::minsert,
                                                                         smoke ? 3000 : 210000));
  if (drawing.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  if (!sheet_with_drawing("DRAWING", drawing.path())) {
    state.SkipWithError("the drawing was not read");
    return;
  }
  // The floor's pages, recorded once before anything is timed.
  const sheets::SheetPrintJob recorded_job = sheet_job();
  const std::vector<bench_support::RecordedPage> recorded =
      bench_support::recorded_pages(sheets::sheet_print_job(recorded_job), QPrinter::HighResolution);
  if (std::none_of(recorded.begin(), recorded.end(), [](const auto& page) { return !page.images.empty(); })) {
    state.SkipWithError("the pages drew no box as an image");
    return;
  }
  std::vector<double> ours, replayed;
  for (auto _ : state) {
    {
      // A plain Qt preview of the recorded pages.
      QPrinter qt_printer(QPrinter::HighResolution);
      const Clock::time_point t0 = Clock::now();
      QPrintPreviewDialog dialog(&qt_printer);
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                       [&recorded](QPrinter* p) { bench_support::draw_recorded(*p, recorded); });
      dialog.show();
      replayed.push_back(first_show(dialog, t0));
    }
    // Ours, as harlen's command runs it.
    bool shown = false;
    Clock::time_point t0;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      shown = dialog != nullptr;
      if (!dialog) return;
      ours.push_back(first_show(*dialog, t0));
      dialog->reject();
    });
    QPrinter printer(QPrinter::HighResolution);
    t0 = Clock::now();
    const sheets::SheetPrintJob job = sheet_job();
    plat::run_print_command(nullptr, printer, plat::PrintCommand::Preview, sheets::sheet_print_job(job));
    if (!shown) {
      state.SkipWithError("the preview did not come up");
      return;
    }
  }
  const double o = median(ours), r = median(replayed);
  state.counters["open_ms"] = 1000 * o;
  state.counters["replay_ms"] = 1000 * r;
  state.counters["open_ratio"] = r > 0 ? o / r : 0;
  plat::reset_all_state();
}

// Five openings of each; the smoke run's one.
BENCHMARK_CAPTURE(BM_PreviewOpen, plate, Opened::plate)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::smoke_run() ? 1 : 5);
BENCHMARK_CAPTURE(BM_PreviewOpen, panel, Opened::panel)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(bench_support::smoke_run() ? 1 : 5);

}  // namespace
