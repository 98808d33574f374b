// Toolbar images, cursors and the program icon, drawn with QPainter at 16 x 16 (cursors 32 x 32).
#include "simulator/app/app_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

#include "platform/bars/icon_paint.h"
#include "simulator/ids/command_ids.h"

namespace sim {
namespace {

using plat::bars::icon_circle_arrow;
using plat::bars::icon_magnifier;
using plat::bars::icon_page;
using plat::bars::paint_icon_image;
using Painter = plat::bars::IconPainter;

using plat::bars::kIconBlue;
using plat::bars::kIconGreen;
using plat::bars::kIconGrey;
using plat::bars::kIconInk;
using plat::bars::kIconPaper;
using plat::bars::kIconRed;
// Fill colour handed to icon_magnifier for every magnifier icon in this file.
const QColor kLens(210, 230, 255);

void magnifier(QPainter& p) { icon_magnifier(p, kLens); }

// A full-width diagonal from the lower left to the upper right; several snap icons draw their red
// marker over it.
void snap_line(QPainter& p) {
  p.setPen(QPen(kIconInk, 1));
  p.drawLine(1, 14, 14, 1);
}

// Each snap marker goes through here, always in red.
void marker_box(QPainter& p, int cx, int cy) { plat::bars::icon_marker_box(p, cx, cy, kIconRed); }

// Command id to painter, looked up by command_image; ids with no entry get no image. Later drawing
// calls in a painter paint over earlier ones.
const std::map<int, Painter>& painters() {
  static const std::map<int, Painter> table = {
      {cmd::kFileNew, plat::bars::icon_file_new},
      {cmd::kFileOpen, plat::bars::icon_file_open},
      {cmd::kFileSave, plat::bars::icon_file_save},
      {cmd::kEditCut,
       [](QPainter& p) {
         // Antialiasing is needed for the fractional coordinates and the round shapes.
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(QPen(kIconInk, 1.3));
         p.drawLine(QPointF(5, 1), QPointF(10.5, 10));
         p.drawLine(QPointF(11, 1), QPointF(5.5, 10));
         // No brush, so the two circles stay outlines whatever brush is set.
         p.setBrush(Qt::NoBrush);
         p.setPen(QPen(kIconRed, 1.5));
         p.drawEllipse(QRectF(1.5, 10, 5, 5));
         p.drawEllipse(QRectF(9.5, 10, 5, 5));
       }},
      {cmd::kEditCopy,
       [](QPainter& p) {
         icon_page(p, 1, 1, 9, 10);
         // The second page, moved by (5, 4), is drawn over the first.
         icon_page(p, 6, 5, 9, 10);
       }},
      {cmd::kEditPaste,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.setBrush(QColor(170, 110, 50));
         p.drawRect(1, 2, 11, 13);
         p.setBrush(kIconGrey);
         p.drawRect(4, 1, 5, 3);
         // The page is drawn last, so it sits over the board and the clip.
         icon_page(p, 7, 6, 8, 9);
       }},
      {cmd::kFilePrint, plat::bars::icon_file_print},
      {cmd::kStartSimulation,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(QPen(kIconInk, 1));
         p.setBrush(kIconGreen);
         p.drawPolygon(QPolygonF({QPointF(3, 1.5), QPointF(14, 8), QPointF(3, 14.5)}));
       }},
      {cmd::kRestartSimulation, [](QPainter& p) { icon_circle_arrow(p, kIconGreen); }},
      {cmd::kEndSimulation,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.setBrush(kIconRed);
         p.drawRect(2, 2, 12, 12);
       }},
      {cmd::kZoomWindow,
       [](QPainter& p) {
         // Drawn before the magnifier, so the magnifier covers the dotted frame where they meet.
         p.setPen(QPen(kIconRed, 1, Qt::DotLine));
         p.drawRect(6, 6, 9, 9);
         magnifier(p);
       }},
      {cmd::kPreviousView,
       [](QPainter& p) {
         magnifier(p);
         p.setPen(QPen(kIconBlue, 1.5));
         // A leftward arrow: a shaft from x 3 to 9 with two strokes forming its head at (3, 6).
         p.drawLine(3, 6, 9, 6);
         p.drawLine(3, 6, 5, 4);
         p.drawLine(3, 6, 5, 8);
       }},
      {cmd::kZoomAll,
       [](QPainter& p) {
         magnifier(p);
         p.setPen(kIconBlue);
         p.setBrush(Qt::NoBrush);
         p.drawRect(3, 4, 6, 4);
       }},
      {cmd::kZoomExtents,
       [](QPainter& p) {
         magnifier(p);
         p.setPen(kIconBlue);
         p.drawLine(3, 3, 5, 3);
         p.drawLine(3, 3, 3, 5);
         p.drawLine(9, 9, 7, 9);
         p.drawLine(9, 9, 9, 7);
       }},
      {cmd::kRefresh, [](QPainter& p) { icon_circle_arrow(p, kIconBlue); }},
      {cmd::kSnapFirst + 0,
       [](QPainter& p) {
         p.setPen(QPen(kIconRed, 2));
         p.drawLine(3, 3, 12, 12);
         p.drawLine(12, 3, 3, 12);
       }},
      {cmd::kSnapFirst + 1,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(kIconInk);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
         marker_box(p, 8, 8);
       }},
      {cmd::kSnapFirst + 2,
       [](QPainter& p) {
         snap_line(p);
         marker_box(p, 12, 3);
       }},
      {cmd::kSnapFirst + 3,
       [](QPainter& p) {
         snap_line(p);
         p.setPen(kIconRed);
         p.drawPolygon(QPolygon({QPoint(8, 4), QPoint(12, 11), QPoint(4, 11)}));
       }},
      {cmd::kSnapFirst + 4,
       [](QPainter& p) {
         snap_line(p);
         p.setPen(kIconRed);
         p.drawPolygon(QPolygon({QPoint(4, 4), QPoint(11, 4), QPoint(4, 11), QPoint(11, 11)}));
       }},
      {cmd::kSnapFirst + 5,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(8, 4, 8, 12);
         p.drawLine(4, 8, 12, 8);
         marker_box(p, 8, 8);
       }},
      {cmd::kSnapFirst + 6,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(kIconInk);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(2.5, 4.5, 11, 11));
         p.setPen(kIconRed);
         p.drawPolygon(QPolygonF({QPointF(8, 1), QPointF(11, 4.5), QPointF(8, 8), QPointF(5, 4.5)}));
       }},
      {cmd::kSnapFirst + 7,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 12, 7, 9);
         p.drawLine(1, 4, 7, 7);
         p.setPen(QPen(kIconInk, 1, Qt::DotLine));
         p.drawLine(7, 9, 13, 6);
         p.drawLine(7, 7, 13, 10);
         marker_box(p, 11, 8);
       }},
      {cmd::kSnapFirst + 8,
       [](QPainter& p) {
         p.setPen(kIconInk);
         // The loops place a 3 by 3 grid of dots at 3, 8 and 13 on each axis; the marker then goes
         // on the lower-left dot.
         for (int y = 3; y <= 13; y += 5)
           for (int x = 3; x <= 13; x += 5) p.drawEllipse(x - 1, y - 1, 2, 2);
         marker_box(p, 3, 13);
       }},
  };
  return table;
}

// A cross-hair cursor with a box of the given half size about its hot spot.
QCursor box_cursor(int half_box) {
  const QImage image = paint_icon_image(32, [half_box](QPainter& p) {
    // Each stroke is drawn twice: first 3 pixels wide in the paper colour, then 1 pixel wide in
    // ink on top, so the cross and box keep a light edge on a dark view. With half_box 3, the box
    // runs from 13 to 19.
    for (const auto& [colour, width] : {std::pair{kIconPaper, 3}, std::pair{kIconInk, 1}}) {
      p.setPen(QPen(colour, width));
      p.drawLine(16, 2, 16, 30);
      p.drawLine(2, 16, 30, 16);
      p.setBrush(Qt::NoBrush);
      p.drawRect(16 - half_box, 16 - half_box, 2 * half_box, 2 * half_box);
    }
  });
  // The hot spot is at (16, 16), where the cross-hair lines meet.
  return QCursor(QPixmap::fromImage(image), 16, 16);
}

}  // namespace

QImage command_image(int command_id) {
  const auto it = painters().find(command_id);
  // An id with no painter gives a null image.
  if (it == painters().end()) return {};
  return paint_icon_image(16, it->second);
}

QIcon command_icon(int command_id) {
  const QImage image = command_image(command_id);
  // A null image gives a null icon, so callers can test isNull instead of showing a blank button.
  if (image.isNull()) return {};
  return QIcon(QPixmap::fromImage(image));
}

QCursor view_cursor(int cursor_id) {
  switch (cursor_id) {
    // Each box cursor is built once, on its first request, and reused after that; ids other than
    // 192 and 193 get Qt's cross cursor.
    case 192: {
      static const QCursor pick = box_cursor(3);
      return pick;
    }
    case 193: {
      static const QCursor snap = box_cursor(7);
      return snap;
    }
    default:
      return QCursor(Qt::CrossCursor);
  }
}

QIcon program_icon() {
  const QImage image = paint_icon_image(32, [](QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kIconInk, 1));
    p.setBrush(QColor(190, 200, 210));
    p.drawRect(QRectF(2.5, 6.5, 27, 19));
    p.setBrush(kIconPaper);
    // Three circles at x 6, 14 and 22, then a small box below the first, all in the paper colour.
    for (int i = 0; i < 3; ++i) p.drawEllipse(QRectF(6 + 8 * i, 11, 4, 4));
    p.drawRect(QRectF(6, 18, 5, 4));
    // A red plus, 12 pixels across, centred at (22, 20), drawn over the grey panel.
    p.setPen(QPen(kIconRed, 2));
    p.drawLine(QPointF(22, 14), QPointF(22, 26));
    p.drawLine(QPointF(16, 20), QPointF(28, 20));
  });
  return QIcon(QPixmap::fromImage(image));
}

}  // namespace sim
