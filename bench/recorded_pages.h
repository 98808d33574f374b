// A print job's pages recorded once, as Qt's own preview records them, to be shown again by a
// plain QPrintPreviewDialog that runs none of the suite's drawing: the floor of 預覽列印's
// benchmarks. The pages are drawn by the print driver itself (plat::print_job_pages) on a printer
// whose paint engine keeps each page's calls as a QPicture, forwarding them the way Qt's preview
// engine does, and keeps the images apart: a QPicture of its own would keep an image as PNG, which
// the replay would decode each time where Qt's preview, whose pictures keep them as they are, does
// not.
#pragma once
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPicture>
#include <QPrintEngine>
#include <QPrinter>

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/print_driver.h"
#include "platform/qt_access.h"

namespace bench_support {

// A page: its calls, and the images drawn on it, each in its box and within the clip it was drawn
// in (device pixels).
struct RecordedPage {
  QPicture calls;
  std::vector<plat::PaintedImage> images;
};

// A printer whose pages are recorded: its page's size and resolution are those of a printer of
// `mode`, and its paint engine is of the picture kind, as the preview's is, so the pages draw a
// dense drawing as an image just as in the preview.
class RecordingPrinter : public QPrinter {
 public:
  explicit RecordingPrinter(QPrinter::PrinterMode mode) : QPrinter(mode), sizes_(mode), engine_(sizes_) {
    setEngines(&engine_, &engine_);
  }
  std::vector<RecordedPage> take_pages() { return std::move(engine_.pages); }

 private:
  class Engine : public QPaintEngine, public QPrintEngine {
   public:
    explicit Engine(QPrinter& sizes)
        : QPaintEngine(PaintEngineFeatures(AllFeatures) & ~PaintEngineFeatures(ObjectBoundingModeGradients)),
          sizes_(sizes) {}
    std::vector<RecordedPage> pages;

    bool begin(QPaintDevice*) override {
      pages.clear();
      start_page();
      state_ = QPrinter::Active;
      return true;
    }
    bool end() override {
      recording_.reset();
      state_ = QPrinter::Idle;
      return true;
    }
    bool newPage() override {
      start_page();
      // The new page's picture starts from the painter's state as it is.
      setDirty(DirtyFlags(AllDirty & ~DirtyCompositionMode));
      syncState();
      return true;
    }
    bool abort() override { return end(); }
    void updateState(const QPaintEngineState& state) override { recording_->paintEngine()->updateState(state); }
    void drawPath(const QPainterPath& path) override { recording_->paintEngine()->drawPath(path); }
    using QPaintEngine::drawPolygon;  // its integer points come here as real ones
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
      recording_->paintEngine()->drawPolygon(points, count, mode);
    }
    void drawTextItem(const QPointF& at, const QTextItem& text) override {
      recording_->paintEngine()->drawTextItem(at, text);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF& source) override {
      recording_->paintEngine()->drawPixmap(r, pixmap, source);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF& at) override {
      recording_->paintEngine()->drawTiledPixmap(r, pixmap, at);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& source, Qt::ImageConversionFlags) override {
      const QTransform to_device = painter()->combinedTransform();
      pages.back().images.push_back(
          {source == QRectF(image.rect()) ? image : image.copy(source.toAlignedRect()), to_device.mapRect(r),
           painter()->hasClipping() ? to_device.mapRect(painter()->clipBoundingRect()) : QRectF()});
    }
    Type type() const override { return Picture; }

    void setProperty(PrintEnginePropertyKey key, const QVariant& value) override {
      sizes_.printEngine()->setProperty(key, value);
    }
    QVariant property(PrintEnginePropertyKey key) const override { return sizes_.printEngine()->property(key); }
    int metric(QPaintDevice::PaintDeviceMetric m) const override { return sizes_.printEngine()->metric(m); }
    QPrinter::PrinterState printerState() const override { return state_; }

   private:
    void start_page() {
      recording_.reset();
      pages.emplace_back();
      recording_ = std::make_unique<QPainter>(&pages.back().calls);
    }
    QPrinter& sizes_;
    std::unique_ptr<QPainter> recording_;  // on the last page's picture
    QPrinter::PrinterState state_ = QPrinter::Idle;
  };

  QPrinter sizes_;  // the printer whose page the pages are laid out on
  Engine engine_;
};

// The job's pages as the print driver draws them on a printer of `mode`.
inline std::vector<RecordedPage> recorded_pages(const plat::PrintJobPages& job, QPrinter::PrinterMode mode) {
  RecordingPrinter printer(mode);
  plat::print_job_pages(printer, job);
  return printer.take_pages();
}

// The recorded pages drawn on `printer`, each page's images over its calls, as the preview shows
// them, scaled as Qt's preview scales an image.
inline void draw_recorded(QPrinter& printer, const std::vector<RecordedPage>& pages) {
  QPainter painter(&printer);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    if (i > 0) printer.newPage();
    // A picture plays scaled by the device's resolution over its own: its calls are the printer's
    // pixels already.
    const QPicture& calls = pages[i].calls;
    painter.save();
    painter.scale(static_cast<double>(calls.logicalDpiX()) / printer.logicalDpiX(),
                  static_cast<double>(calls.logicalDpiY()) / printer.logicalDpiY());
    painter.drawPicture(0, 0, calls);
    painter.restore();
    for (const plat::PaintedImage& image : pages[i].images) {
      painter.save();
      if (!image.clip.isNull()) painter.setClipRect(image.clip);
      painter.drawImage(image.box, image.image);
      painter.restore();
    }
  }
}

}  // namespace bench_support
