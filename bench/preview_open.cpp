// 預覽列印 opened on a sheet whose 2D drawing is a perforated panel of 210,000 NURBS holes in MINSERT
// rows (3,000 in the smoke run), drawn in both of its boxes as images: the time from the command to
// the shown dialog's last repaint at the benchmark's size, the sheet's pages laid out and recorded
// (the boxes' images drawn), the images put over the pages and averaged down to the screen. The
// baseline, in the same iteration: Qt's own preview opened the same way on the same pages recorded
// once beforehand (their images among their calls), which draws nothing of the drawing again.
//
// Counters, each the median of the iterations (a machine shared with other work pauses now and
// then): "open_ms" and "qt_open_ms", the two openings' wall times, and "ratio" = ours / Qt's.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>
#include <QPicture>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <utility>
#include <vector>

#include "bench/drawing_file.h"
#include "bench/measure_time.h"
#include "bench/preview_dialog.h"
#include "bench/qt_application.h"
#include "platform/global_state.h"
#include "platform/print_driver.h"
#include "platform/qt_access.h"
#include "platform/ui.h"
#include "sheets/print/sheet_print_job.h"
#include "tests/fixtures/dxf_samples.h"

namespace {

using bench_support::median;
using Clock = bench_support::PreviewClock;

// A page recorded: its calls, and the images of its boxes drawn as images, each in the box and within
// the clip it was drawn in (device pixels).
struct RecordedPage {
  QPicture calls;
  std::vector<plat::PaintedImage> images;
};

// The page's clip set on the recording's painter.
class RecordingSurface : public plat::PrintPage {
 public:
  RecordingSurface(QPainter& painter, plat::DeviceContext& dc) : painter_(painter), dc_(dc) {}
  plat::DeviceContext& dc() override { return dc_; }
  void clip(const plat::IRect& box) override {
    if (box.empty()) painter_.setClipping(false);
    else painter_.setClipRect(QRect(box.left, box.top, box.width(), box.height()));
  }

 private:
  QPainter& painter_;
  plat::DeviceContext& dc_;
};

// The job's pages recorded once as the printer's. The images are kept apart from the calls: a
// QPicture of its own keeps an image as PNG, which Qt's preview, whose pictures keep them as they
// are, would not decode.
std::vector<RecordedPage> recorded_pages(const plat::PrintJobPages& pages, const QPrinter& printer) {
  const plat::DeviceCaps caps{printer.width(),
                              printer.height(),
                              static_cast<double>(printer.widthMM()),
                              static_cast<double>(printer.heightMM()),
                              printer.logicalDpiX(),
                              printer.logicalDpiY(),
                              true,
                              false};
  // `draw` on a context of the printer's caps over the page's calls.
  const auto on_page = [&caps](RecordedPage& page, const auto& draw) {
    QPainter painter(&page.calls);
    plat::PainterDC dc(painter);
    dc.set_caps(caps);
    dc.hand_images_to([&page](plat::PaintedImage image) { page.images.push_back(std::move(image)); });
    RecordingSurface surface(painter, dc);
    draw(surface);
  };
  RecordedPage laid_out;
  int count = 0;
  on_page(laid_out, [&](RecordingSurface& surface) { count = pages.layout(surface.dc()); });
  std::vector<RecordedPage> recorded(std::max(count, 0));
  for (int page = 1; page <= count; ++page)
    on_page(recorded[page - 1], [&](RecordingSurface& surface) { pages.draw_page(surface, page); });
  return recorded;
}

// The recorded pages drawn on the printer, each image among the calls as paint_as_image draws it.
void draw_recorded(QPrinter& printer, const std::vector<RecordedPage>& recorded) {
  QPainter painter(&printer);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (std::size_t i = 0; i < recorded.size(); ++i) {
    if (i > 0) printer.newPage();
    painter.drawPicture(0, 0, recorded[i].calls);
    for (const plat::PaintedImage& image : recorded[i].images) {
      painter.save();
      if (!image.clip.isNull()) painter.setClipRect(image.clip);
      painter.drawImage(image.box, image.image);
      painter.restore();
    }
  }
}

void BM_PreviewOpen(benchmark::State& state) {
  bench_support::application("bench_preview_open");
  const int holes = bench_support::smoke_run() ? 3000 : 210000;
  const bench_support::DrawingFile panel(
      "PANEL.dxf", fixtures::dxf_block_panel(fixtures::DxfHoleBlock::nurbs, fixtures::DxfHolePlacing::minsert, holes));
  if (panel.path().empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  plat::ScopedScriptedUi ui;
  if (!bench_support::sheet_with_drawing("PANEL", panel.path())) {
    state.SkipWithError("the panel was not read");
    return;
  }
  QPrinter printer(QPrinter::HighResolution);
  const sheets::SheetPrintJob job = bench_support::sheet_job();
  const std::vector<RecordedPage> recorded = recorded_pages(sheets::sheet_print_job(job), printer);

  std::vector<double> ours, qt;
  for (auto _ : state) {
    {
      // Qt's preview of the recorded pages.
      QPrinter qt_printer(QPrinter::HighResolution);
      const Clock::time_point t0 = Clock::now();
      QPrintPreviewDialog dialog(&qt_printer);
      QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                       [&recorded](QPrinter* p) { draw_recorded(*p, recorded); });
      dialog.show();
      qt.push_back(bench_support::first_show(dialog, t0));
    }
    // Ours, as harlen's command runs it: the sheet's job, then the preview.
    bool shown = false;
    Clock::time_point t0;
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
      shown = dialog != nullptr;
      if (!dialog) return;
      ours.push_back(bench_support::first_show(*dialog, t0));
      dialog->reject();
    });
    QPrinter our_printer(QPrinter::HighResolution);
    t0 = Clock::now();
    const sheets::SheetPrintJob our_job = bench_support::sheet_job();
    plat::run_print_command(nullptr, our_printer, plat::PrintCommand::Preview, sheets::sheet_print_job(our_job));
    if (!shown) {
      state.SkipWithError("the preview did not come up");
      return;
    }
  }
  const double o = median(ours), q = median(qt);
  state.counters["open_ms"] = 1000 * o;
  state.counters["qt_open_ms"] = 1000 * q;
  state.counters["ratio"] = q > 0 ? o / q : 0;
  plat::reset_all_state();
}

// Five openings of each; the smoke run's one.
BENCHMARK(BM_PreviewOpen)->Unit(benchmark::kMillisecond)->Iterations(bench_support::smoke_run() ? 1 : 5);

}  // namespace
