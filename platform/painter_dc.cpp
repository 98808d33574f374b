// The device context over a caller's QPainter: printer and PDF pages.
#include <QPagedPaintDevice>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPen>
#include <QPolygon>
#include <QVector>

#include <algorithm>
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
  if (pen_.style == PenStyle::Null) {
    painter_.setPen(Qt::NoPen);
    return;
  }
  // Width 0 and 1 are the one-device-pixel pen; a wider pen draws solid with round ends.
  QPen q(qt_text::to_qcolor(pen_.color));
  q.setWidth(pen_.width > 1 ? pen_.width : 0);
  q.setCapStyle(Qt::RoundCap);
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
  pen_ = pen;
  apply_pen();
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
  if (pen_.style != PenStyle::Null && !(pos_ == IPoint{x, y})) painter_.drawLine(pos_.x, pos_.y, x, y);
  pos_ = {x, y};
}

void PainterDC::polyline(std::span<const IPoint> points) {
  if (points.size() < 2) return;
  painter_.drawPolyline(to_qpolygon(points));
}

void PainterDC::polygon(std::span<const IPoint> points) {
  if (points.size() < 2) return;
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
  painter_.drawRect(shape_box(r));
}

void PainterDC::ellipse(const IRect& box) {
  if (box.left == box.right || box.top == box.bottom) return;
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
  return previous;
}

void PainterDC::text_out(int x, int y, std::string_view utf8) {
  if (utf8.empty()) return;
  painter_.save();
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter_.setFont(qfont_);
  painter_.setPen(qt_text::to_qcolor(text_color_));
  qt_text::draw_aligned(painter_, *metrics_, x, y, text_align_, font_.escapement, qt_text::to_qstring(utf8));
  painter_.restore();
}

IPoint PainterDC::text_extent(std::string_view utf8) { return qt_text::extent(*metrics_, qt_text::to_qstring(utf8)); }

IRect PainterDC::clip_box() const {
  const QPaintDevice* device = painter_.device();
  IRect whole{0, 0, device ? device->width() : 0, device ? device->height() : 0};
  if (!painter_.hasClipping()) return whole;
  const QRect r = painter_.clipBoundingRect().toAlignedRect();
  IRect clip{std::max(r.left(), whole.left), std::max(r.top(), whole.top), std::min(r.right() + 1, whole.right),
             std::min(r.bottom() + 1, whole.bottom)};
  return clip.empty() ? IRect{} : clip;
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
