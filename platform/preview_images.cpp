// The print preview's images, averaged down to the screen's pixels over Qt's page items.
#include "platform/preview_images.h"

#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QTransform>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace plat {
namespace {

// Along one axis of a box of n device pixels over an image of `size` pixels, the device pixels
// [*from, *to) widened to the nearest whose edges fall on the image's pixel edges, within a 256th
// of a device pixel (the box's own edges always do), and the image's pixels under them,
// [*first, *last): averaged alone, they give the box's pixels there to a grey level.
void align_to_image(int* from, int* to, int n, int size, int* first, int* last) {
  const double per = static_cast<double>(size) / n;  // image pixels a device pixel
  const auto on_edge = [per](int k) { return std::abs(k * per - std::round(k * per)) <= per / 256; };
  while (*from > 0 && !on_edge(*from)) --*from;
  while (*to < n && !on_edge(*to)) ++*to;
  *first = std::clamp(static_cast<int>(std::lround(*from * per)), 0, size);
  *last = std::clamp(static_cast<int>(std::lround(*to * per)), *first, size);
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
    setFlag(ItemUsesExtendedStyleOption);  // the part of the box a paint is for
  }
  QRectF boundingRect() const override { return shown_; }
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  QImage image_;
  QRectF box_, shown_;  // in the page item's coordinates; shown_ is the box within the page's clip
  // The image averaged onto the box at averaged_size_ device pixels, the part averaged_pixels_ of
  // it: what the view showed of the box when it was last drawn smaller than the image.
  QImage averaged_;
  QRect averaged_pixels_;
  QSize averaged_size_;
};

void PageImageItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  if (image_.isNull() || shown_.isEmpty()) return;
  painter->save();
  painter->setClipRect(shown_, Qt::IntersectClip);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  // The device's pixels: those of the window's backing store when the view is painted as part of
  // its window (the view's offset in the window and the screen's pixel ratio included).
  const QTransform to_device = painter->deviceTransform();
  const QRectF at = to_device.mapRect(box_);
  if (to_device.isRotating() || at.width() >= image_.width() || at.height() >= image_.height()) {
    averaged_ = QImage();
    painter->drawImage(box_, image_);
    painter->restore();
    return;
  }
  // The box on whole device pixels, half a pixel at most from where it falls: what is averaged
  // then stays right while the view scrolls, by whole pixels, until the zoom changes.
  const QPoint corner(qRound(at.left()), qRound(at.top()));
  const QSize size(std::max(1, qRound(at.width())), std::max(1, qRound(at.height())));
  const QRect frame(QPoint(0, 0), size);
  // Of it, the pixels this paint is for, counted from its corner.
  const QRect needed = to_device.mapRect(shown_ & option->exposedRect).toAlignedRect().translated(-corner) & frame;
  if (!needed.isEmpty() && !(averaged_size_ == size && averaged_pixels_.contains(needed))) {
    // What the view shows of the box, so that a paint of a part of it finds it done.
    QRectF seen = shown_ & option->exposedRect;
    if (const auto* view = widget ? qobject_cast<const QGraphicsView*>(widget->parentWidget()) : nullptr)
      seen |= shown_ & mapFromScene(view->mapToScene(widget->rect())).boundingRect();
    averaged_pixels_ = (to_device.mapRect(seen).toAlignedRect().translated(-corner) & frame) | needed;
    averaged_ = average_onto_box(image_, size, &averaged_pixels_);
    averaged_size_ = size;
  }
  if (!needed.isEmpty() && !averaged_.isNull()) {
    // Pixel for pixel onto the device: the world that makes the whole transform the identity.
    painter->setWorldTransform(to_device.inverted() * painter->worldTransform());
    painter->drawImage(QPointF(averaged_pixels_.topLeft() + corner), averaged_);
  }
  painter->restore();
}

}  // namespace

QImage average_onto_box(const QImage& image, QSize size, QRect* pixels) {
  const QRect part = *pixels & QRect(QPoint(0, 0), size);
  if (part.isEmpty() || image.isNull()) {
    *pixels = QRect();
    return QImage();
  }
  int left = part.left(), right = part.right() + 1, top = part.top(), bottom = part.bottom() + 1;
  int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
  align_to_image(&left, &right, size.width(), image.width(), &x0, &x1);
  align_to_image(&top, &bottom, size.height(), image.height(), &y0, &y1);
  *pixels = QRect(left, top, right - left, bottom - top);
  const QRect under(x0, y0, x1 - x0, y1 - y0);
  if (under.isEmpty()) return QImage();
  // Qt's smooth scaling takes each pixel's mean over its square, several times as fast as plain
  // code and on every core; a part of the image is read where it lies.
  const QImage whole = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  const QImage source = under == whole.rect() ? whole
                                               : QImage(whole.constScanLine(y0) + 4 * x0, under.width(), under.height(),
                                                        whole.bytesPerLine(), whole.format());
  return source.scaled(pixels->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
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
