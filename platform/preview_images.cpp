// The print preview's images, averaged down to the screen's pixels over Qt's page items.
#include "platform/preview_images.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPaintDevice>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace plat {
namespace {

// For each of n device pixels from `first` along one axis, the image's pixels it covers: the first,
// how many, and from `at` in `weights` their shares of the device pixel, where the image of `size`
// pixels starts at `start` with `scale` device pixels a pixel.
struct Spans {
  std::vector<int> first, count, at;
  std::vector<float> weights;
};

Spans spans(int first, int n, double start, double scale, int size) {
  Spans s;
  s.first.resize(n);
  s.count.resize(n);
  s.at.resize(n);
  for (int k = 0; k < n; ++k) {
    const double from = std::clamp((first + k - start) / scale, 0.0, static_cast<double>(size));
    const double to = std::clamp((first + k + 1 - start) / scale, 0.0, static_cast<double>(size));
    const int i0 = std::min(static_cast<int>(std::floor(from)), size);
    const int i1 = std::max(i0, std::min(static_cast<int>(std::ceil(to)), size));
    s.first[k] = i0;
    s.count[k] = i1 - i0;
    s.at[k] = static_cast<int>(s.weights.size());
    for (int i = i0; i < i1; ++i)
      s.weights.push_back(static_cast<float>((std::min(to, i + 1.0) - std::max(from, static_cast<double>(i))) * scale));
  }
  return s;
}

// An image of a preview page, a child of the item that shows the page's picture, over the image's
// box of the page (the item draws the picture from the printable area's corner). It is drawn
// above everything of the page, where the calls drew it among the others: a box's image is clear
// but for its drawing, which keeps clear of the box's frame.
class PageImageItem : public QGraphicsItem {
 public:
  PageImageItem(const PaintedImage& painted, QPointF page_at, QGraphicsItem* page)
      : QGraphicsItem(page), image_(painted.image), box_(painted.box.translated(page_at)) {
    shown_ = painted.clip.isNull() ? box_ : box_ & painted.clip.translated(page_at);
  }
  QRectF boundingRect() const override { return shown_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) override;

 private:
  QImage image_;
  QRectF box_, shown_;  // in the page item's coordinates; shown_ is the box within the page's clip
  // The image averaged onto the box at averaged_size_ device pixels, the part averaged_pixels_ of
  // it: what was on the device when the box was last drawn smaller than the image.
  QImage averaged_;
  QRect averaged_pixels_;
  QSize averaged_size_;
};

void PageImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  if (image_.isNull() || shown_.isEmpty()) return;
  painter->save();
  painter->setClipRect(shown_, Qt::IntersectClip);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  const QTransform to_device = painter->deviceTransform();
  const QRectF at = to_device.mapRect(box_);
  if (to_device.isRotating() || at.width() >= image_.width() || at.height() >= image_.height()) {
    averaged_ = QImage();
    painter->drawImage(box_, image_);
    painter->restore();
    return;
  }
  // The box on whole device pixels, half a pixel at most from where it falls: what is averaged
  // then stays right while the view scrolls, by whole pixels, until the zoom changes. Of it, the
  // pixels shown on the device, counted from its corner.
  const QPoint corner(qRound(at.left()), qRound(at.top()));
  const QSize size(std::max(1, qRound(at.width())), std::max(1, qRound(at.height())));
  QRect pixels = to_device.mapRect(shown_).toAlignedRect();
  const QPaintDevice* device = painter->device();
  const qreal ratio = device ? device->devicePixelRatio() : 1.0;
  if (device)
    pixels &= QRect(0, 0, static_cast<int>(std::ceil(device->width() * ratio)),
                    static_cast<int>(std::ceil(device->height() * ratio)));
  pixels = pixels.translated(-corner) & QRect(QPoint(0, 0), size);
  if (!pixels.isEmpty() && !(averaged_size_ == size && averaged_pixels_.contains(pixels))) {
    averaged_ = average_onto_pixels(image_, QRectF(QPointF(0, 0), QSizeF(size)), pixels);
    averaged_pixels_ = pixels;
    averaged_size_ = size;
  }
  if (!pixels.isEmpty() && !averaged_.isNull()) {
    // Pixel for pixel onto the device.
    const QRectF on_device(QPointF(averaged_pixels_.topLeft() + corner), QSizeF(averaged_pixels_.size()));
    painter->setWorldTransform(QTransform());
    painter->drawImage(QRectF(on_device.topLeft() / ratio, on_device.size() / ratio), averaged_);
  }
  painter->restore();
}

}  // namespace

QImage average_onto_pixels(const QImage& source, const QRectF& at, const QRect& pixels) {
  QImage out(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  if (out.isNull()) return out;
  out.fill(Qt::transparent);
  const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (image.isNull() || !(at.width() > 0) || !(at.height() > 0)) return out;
  const Spans columns = spans(pixels.left(), pixels.width(), at.left(), at.width() / image.width(), image.width());
  const Spans rows = spans(pixels.top(), pixels.height(), at.top(), at.height() / image.height(), image.height());
  const int w = pixels.width();
  std::vector<float> sum(static_cast<std::size_t>(w) * 4);
  for (int y = 0; y < pixels.height(); ++y) {
    std::fill(sum.begin(), sum.end(), 0.0f);
    for (int j = 0; j < rows.count[y]; ++j) {
      const float wy = rows.weights[rows.at[y] + j];
      const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(rows.first[y] + j));
      for (int x = 0; x < w; ++x) {
        const QRgb* p = line + columns.first[x];
        const float* wx = &columns.weights[columns.at[x]];
        float a = 0, r = 0, g = 0, b = 0;
        for (int i = 0; i < columns.count[x]; ++i) {
          a += wx[i] * qAlpha(p[i]);
          r += wx[i] * qRed(p[i]);
          g += wx[i] * qGreen(p[i]);
          b += wx[i] * qBlue(p[i]);
        }
        float* s = &sum[static_cast<std::size_t>(x) * 4];
        s[0] += wy * a;
        s[1] += wy * r;
        s[2] += wy * g;
        s[3] += wy * b;
      }
    }
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < w; ++x) {
      const float* s = &sum[static_cast<std::size_t>(x) * 4];
      // A premultiplied colour never passes its alpha, which rounding alone could make it do.
      const int a = std::clamp(static_cast<int>(std::lround(s[0])), 0, 255);
      const auto channel = [a](float v) { return std::clamp(static_cast<int>(std::lround(v)), 0, a); };
      to[x] = qRgba(channel(s[1]), channel(s[2]), channel(s[3]), a);
    }
  }
  return out;
}

void show_page_images(PreviewImages& images, QPrintPreviewWidget& preview, QGraphicsScene& scene,
                      const QPrinter& printer) {
  if (!images.fresh) return;
  images.fresh = false;
  std::vector<QGraphicsItem*> pages;
  for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
    if (!item->parentItem()) pages.push_back(item);
  if (pages.size() != images.pages.size()) {
    images.handed = false;
    images.pages.clear();
    QTimer::singleShot(0, &preview, [&preview] { preview.updatePreview(); });
    return;
  }
  const QPointF page_at = printer.pageLayout().paintRectPixels(printer.resolution()).topLeft();
  for (std::size_t i = 0; i < pages.size(); ++i)
    for (const PaintedImage& image : images.pages[i]) new PageImageItem(image, page_at, pages[i]);
  images.pages.clear();  // the items hold them now
}

}  // namespace plat
