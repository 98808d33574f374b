// The device context over a caller's QPainter: printer and PDF pages.
#include <QImage>
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygon>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>

#include "platform/qt_access.h"
#include "platform/qt_text.h"

namespace plat {
namespace {

QVector<qreal> dash_pattern(PenStyle style) {
  switch (style) {
    case PenStyle::Dash: return {18, 6};
    case PenStyle::Dot: return {3, 3};
    case PenStyle::DashDot: return {9, 6, 3, 6};
    default: return {};
  }
}

QPolygon to_qpolygon(std::span<const IPoint> points) {
  QPolygon poly(static_cast<int>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) poly.setPoint(static_cast<int>(i), points[i].x, points[i].y);
  return poly;
}

}  // namespace

PainterDC::PainterDC(QPainter& painter) : painter_(painter) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setBackgroundMode(Qt::TransparentMode);
  apply_pen();
  apply_brush();
  set_font(font_);
}

PainterDC::~PainterDC() = default;

void PainterDC::apply_pen() {
  painter_pen_ = pen_;
  if (pen_.style == PenStyle::Null) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  // Width 0 and 1 are the one-device-pixel pen; a wider pen draws solid with round ends (square on
  // an image of paint_as_image).
  QPen q(qt_text::to_qcolor(pen_.color));
  q.setWidth(pen_.width > 1 ? pen_.width : 0);
  q.setCapStyle(square_ends_ ? Qt::SquareCap : Qt::RoundCap);
  q.setJoinStyle(Qt::RoundJoin);
  const QVector<qreal> dashes = pen_.width > 1 ? QVector<qreal>() : dash_pattern(pen_.style);
  if (!dashes.isEmpty()) {
    q.setCapStyle(Qt::FlatCap);
    q.setDashPattern(dashes);
  }
  painter_.setPen(q);
}

void PainterDC::apply_brush() {
  if (brush_.null) painter_.setBrush(Qt::NoBrush);
  else painter_.setBrush(qt_text::to_qcolor(brush_.color));
}

void PainterDC::apply_mode() {
  const QPaintEngine* engine = painter_.paintEngine();
  if (!engine || !engine->hasFeature(QPaintEngine::RasterOpModes)) return;
  switch (mode_) {
    case RasterMode::Copy: painter_.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case RasterMode::Xor: painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case RasterMode::NotXor: painter_.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
  }
}

Pen PainterDC::select_pen(const Pen& pen) {
  Pen previous = pen_;
  if (pen == previous) return previous;  // a drawing of many shapes selects its pen for each
  pen_ = pen;
  if (!pen_when_drawn_) apply_pen();
  return previous;
}

Brush PainterDC::select_brush(const Brush& brush) {
  Brush previous = brush_;
  brush_ = brush;
  apply_brush();
  return previous;
}

RasterMode PainterDC::set_raster_mode(RasterMode mode) {
  RasterMode previous = mode_;
  mode_ = mode;
  apply_mode();
  return previous;
}

void PainterDC::line_to(int x, int y) {
  if (pen_.style != PenStyle::Null && !(pos_ == IPoint{x, y})) {
    pen_to_painter();
    painter_.drawLine(pos_.x, pos_.y, x, y);
  }
  pos_ = {x, y};
}

void PainterDC::polyline(std::span<const IPoint> points) {
  if (points.size() < 2) return;
  pen_to_painter();
  painter_.drawPolyline(to_qpolygon(points));
}

void PainterDC::polygon(std::span<const IPoint> points) {
  if (points.size() < 2) return;
  pen_to_painter();
  painter_.drawPolygon(to_qpolygon(points), Qt::OddEvenFill);
}

// The box a shape's pen runs along: the border pixels of [left, right) x [top, bottom), or for an
// inside-frame pen the box shrunk so the whole pen stays inside.
QRectF PainterDC::shape_box(const IRect& r) const {
  QRectF box(QPointF(std::min(r.left, r.right), std::min(r.top, r.bottom)),
             QPointF(std::max(r.left, r.right) - 1, std::max(r.top, r.bottom) - 1));
  if (pen_.style == PenStyle::InsideFrame && pen_.width > 1) {
    const qreal half = (pen_.width - 1) / 2.0;
    box.adjust(half, half, -half, -half);
  }
  return box;
}

void PainterDC::rectangle(const IRect& r) {
  if (r.left == r.right || r.top == r.bottom) return;
  pen_to_painter();
  painter_.drawRect(shape_box(r));
}

void PainterDC::ellipse(const IRect& box) {
  if (box.left == box.right || box.top == box.bottom) return;
  pen_to_painter();
  painter_.drawEllipse(shape_box(box));
}

void PainterDC::fill_rect(const IRect& r, Color color) {
  const QPainter::CompositionMode mode = painter_.compositionMode();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.fillRect(QRect(QPoint(std::min(r.left, r.right), std::min(r.top, r.bottom)),
                          QSize(std::abs(r.right - r.left), std::abs(r.bottom - r.top))),
                    qt_text::to_qcolor(color));
  painter_.setCompositionMode(mode);
}

void PainterDC::set_pixel(int x, int y, Color color) { painter_.fillRect(QRect(x, y, 1, 1), qt_text::to_qcolor(color)); }

Font PainterDC::set_font(const Font& font) {
  Font previous = std::exchange(font_, font);
  qfont_ = qt_text::to_qfont(font);
  // Pixel sizes are the painter's device pixels, so measure on its device.
  metrics_.emplace(qfont_, painter_.device());
  if (qt_text::plain_font(font)) cad_.reset();
  else cad_.emplace(font, painter_.device());
  return previous;
}

void PainterDC::text_out(int x, int y, std::string_view utf8) {
  if (utf8.empty()) return;
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setFont(qfont_);
  painter_.setPen(qt_text::to_qcolor(text_color_));
  if (cad_) cad_->draw(painter_, x, y, text_align_, qt_text::to_qstring(utf8));
  else qt_text::draw_aligned(painter_, *metrics_, x, y, text_align_, font_.escapement, qt_text::to_qstring(utf8));
  painter_.restore();
}

IPoint PainterDC::text_extent(std::string_view utf8) {
  if (cad_) return cad_->extent(qt_text::to_qstring(utf8));
  return qt_text::extent(*metrics_, qt_text::to_qstring(utf8));
}

IRect PainterDC::clip_box() const {
  const QPaintDevice* device = painter_.device();
  IRect whole{0, 0, device ? device->width() : 0, device ? device->height() : 0};
  if (!painter_.hasClipping()) return whole;
  const QRect r = painter_.clipBoundingRect().toAlignedRect();
  IRect clip{std::max(r.left(), whole.left), std::max(r.top(), whole.top), std::min(r.right() + 1, whole.right),
             std::min(r.bottom() + 1, whole.bottom)};
  return clip.empty() ? IRect{} : clip;
}

// The painter's own save and restore would also undo the pen, brush and font this context keeps
// set on it: the clip in force is kept and put back by itself.
void PainterDC::begin_clip(const IRect& box) {
  const bool clipped = painter_.hasClipping();
  clips_.push_back({clipped, clipped ? painter_.clipRegion() : QRegion()});
  const QRect r(box.left, box.top, std::max(0, box.width()), std::max(0, box.height()));
  painter_.setClipRect(r, clipped ? Qt::IntersectClip : Qt::ReplaceClip);
}

void PainterDC::end_clip() {
  if (clips_.empty()) return;
  const SavedClip saved = std::move(clips_.back());
  clips_.pop_back();
  if (saved.on) painter_.setClipRegion(saved.region);
  else painter_.setClipping(false);
}

bool PainterDC::keeps_calls() const {
  const QPaintEngine* engine = painter_.paintEngine();
  return engine && engine->type() == QPaintEngine::Picture;
}

void PainterDC::paint_as_image(const IRect& box, double scale, const ImagePaint& paint) {
  if (box.empty()) return;
  const double s = std::clamp(std::isfinite(scale) ? scale : 1.0, 1e-3, 1.0);
  const int w = std::max(1, static_cast<int>(std::ceil(box.width() * s)));
  const int h = std::max(1, static_cast<int>(std::ceil(box.height() * s)));
  // Clear where nothing is drawn, so that the image covers nothing of the page beneath it (a frame
  // line reaching into the box).
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  if (image.isNull()) {
    DeviceContext::paint_as_image(box, scale, paint);
    return;
  }
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    PainterDC dc(painter);
    // Qt's raster engine draws a wide line with round ends some six times slower than with square
    // ones; at a printer's resolution the two differ by a fifth of a pen width at the corners.
    dc.square_ends_ = true;
    // A drawing of many shapes selects each shape's pen and puts the one before back: the raster
    // engine would take each of those as a new pen (some half the time of a dense drawing's image).
    // Its pixels are the same with the pen handed over only when a shape is drawn.
    dc.pen_when_drawn_ = true;
    dc.apply_pen();
    DeviceCaps c = caps();
    c.width_px = w;
    c.height_px = h;
    c.dpi_x = std::max(1, static_cast<int>(std::lround(c.dpi_x * s)));
    c.dpi_y = std::max(1, static_cast<int>(std::lround(c.dpi_y * s)));
    c.width_mm = w * 25.4 / c.dpi_x;
    c.height_mm = h * 25.4 / c.dpi_y;
    dc.set_caps(c);
    paint(dc, {0, 0, w, h}, s);
  }
  // A pixel of the image covers [x, x + 1) of its row, as the raster engine draws; on a page, where
  // the same shape drawn call by call is centred on its coordinates, the image goes half a pixel
  // up and left so that it lies where those calls would.
  const qreal shift = dynamic_cast<const QPagedPaintDevice*>(painter_.device()) ? 0.5 : 0.0;
  const QRectF target(box.left - shift, box.top - shift, box.width(), box.height());
  if (take_images_) {
    const QTransform& to_device = painter_.transform();
    take_images_({std::move(image), to_device.mapRect(target),
                  painter_.hasClipping() ? to_device.mapRect(painter_.clipBoundingRect()) : QRectF()});
    return;
  }
  painter_.save();
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter_.setRenderHint(QPainter::LosslessImageRendering, true);
  painter_.drawImage(target, image);
  painter_.restore();
}

DeviceCaps PainterDC::caps() const {
  if (caps_override_) return *caps_override_;
  DeviceCaps c;
  const QPaintDevice* device = painter_.device();
  if (!device) return c;
  c.width_px = device->width();
  c.height_px = device->height();
  c.width_mm = device->widthMM();
  c.height_mm = device->heightMM();
  c.dpi_x = device->logicalDpiX();
  c.dpi_y = device->logicalDpiY();
  // Printers and PDF writers are both paged devices: a page, not a screen.
  c.is_printer = dynamic_cast<const QPagedPaintDevice*>(device) != nullptr;
  return c;
}

}  // namespace plat
