// The shared toolbar image painting helpers.
#include "platform/bars/icon_paint.h"

#include <QPainterPath>

namespace plat::bars {

// The fill is needed because a new QImage's pixels are uninitialised.
QImage paint_icon_image(int size, const IconPainter& paint, QImage::Format format) {
  QImage image(size, size, format);
  image.fill(Qt::transparent);
  QPainter p(&image);
  paint(p);
  return image;
}

// The pen and brush stay set afterwards, so later drawing uses them unless it sets its own.
void icon_page(QPainter& p, int x, int y, int w, int h) {
  p.setPen(kIconInk);
  p.setBrush(kIconPaper);
  p.drawRect(x, y, w, h);
}

// The lens fills 1.5 to 10.5 and the handle runs from 9.5 to 14. Anti-aliasing is switched off
// again so later strokes stay pixel-sharp.
void icon_magnifier(QPainter& p, const QColor& lens) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(kIconInk, 1.2));
  p.setBrush(lens);
  p.drawEllipse(QRectF(1.5, 1.5, 9, 9));
  p.setPen(QPen(kIconInk, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(9.5, 9.5), QPointF(14, 14));
  p.setRenderHint(QPainter::Antialiasing, false);
}

// With a 1-pixel pen the outline spans cx-3 to cx+3.
void icon_marker_box(QPainter& p, int cx, int cy, const QColor& colour) {
  p.setPen(QPen(colour, 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(cx - 3, cy - 3, 6, 6);
}

// Qt gives arc angles in sixteenths of a degree. The arc starts at 30 degrees and sweeps 280,
// which leaves an 80-degree gap at the top right where the filled head sits.
void icon_circle_arrow(QPainter& p, const QColor& colour) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(colour, 2));
  p.setBrush(Qt::NoBrush);
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 30 * 16, 280 * 16);
  QPainterPath head;
  head.moveTo(13, 1);
  head.lineTo(14.5, 7);
  head.lineTo(8.5, 6);
  head.closeSubpath();
  p.fillPath(head, colour);
  p.setRenderHint(QPainter::Antialiasing, false);
}

void icon_file_new(QPainter& p) {
  icon_page(p, 3, 1, 10, 14);
  p.setPen(kIconGrey);
  // Three grey lines, at y 5, 8 and 11.
  for (int y = 5; y <= 11; y += 3) p.drawLine(5, y, 11, y);
}

void icon_file_open(QPainter& p) {
  p.setPen(kIconInk);
  p.setBrush(kIconYellow);
  p.drawRect(1, 4, 13, 10);
  p.drawRect(1, 2, 5, 2);
  // The lighter, slanted front flap is drawn over the folder body.
  p.setBrush(QColor(255, 230, 120));
  p.drawPolygon(QPolygon({QPoint(3, 7), QPoint(15, 7), QPoint(13, 14), QPoint(1, 14)}));
}

void icon_file_save(QPainter& p) {
  p.setPen(kIconInk);
  p.setBrush(kIconBlue);
  p.drawRect(1, 1, 14, 14);
  p.setBrush(kIconPaper);
  p.drawRect(4, 1, 8, 6);
  p.setBrush(kIconGrey);
  p.drawRect(4, 10, 8, 5);
}

void icon_file_print(QPainter& p) {
  icon_page(p, 4, 1, 8, 6);
  p.setPen(kIconInk);
  p.setBrush(kIconGrey);
  p.drawRect(1, 7, 14, 6);
  icon_page(p, 4, 11, 8, 4);
  p.setPen(kIconGreen);
  // A single green dot on the printer body.
  p.drawPoint(12, 9);
}

}  // namespace plat::bars
