// Toolbar images of the nesting program, painted with QPainter: sheets, parts, arrows and marks.
#include "nesting/workspace/app/frame_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

#include "nesting/workspace/app/frame_commands.h"
#include "nesting/workspace/commands/command_ids.h"
#include "nesting/workspace/handoff/mode_menu.h"
#include "platform/bars/icon_paint.h"

namespace nest {
namespace {

using Painter = plat::bars::IconPainter;

using plat::bars::kIconGreen;
using plat::bars::kIconGrey;
using plat::bars::kIconInk;
using plat::bars::kIconPaper;
using plat::bars::kIconRed;
using plat::bars::kIconYellow;
// Fill colours for sheets and parts; part outlines use the fill colour darkened by 140.
const QColor kSheet(200, 210, 220);
const QColor kPart(40, 110, 200);

// Painted premultiplied, as a pixmap is.
QIcon paint_icon(const Painter& paint) {
  return QIcon(QPixmap::fromImage(plat::bars::paint_icon_image(16, paint, QImage::Format_ARGB32_Premultiplied)));
}

void page(QPainter& p) { plat::bars::icon_page(p, 3, 1, 10, 14); }

// With a 1-pixel pen, Qt's drawRect covers w+1 by h+1 pixels. The default sheet therefore spans x
// 1-15 and y 3-13 and stays inside the 16-pixel cell.
void sheet(QPainter& p, int x = 1, int y = 3, int w = 14, int h = 10) {
  p.setPen(kIconGrey);
  p.setBrush(kSheet);
  p.drawRect(x, y, w, h);
}

// The outline is derived from the fill, so parts drawn in green or grey keep a matching edge.
void part(QPainter& p, int x, int y, int w, int h, const QColor& colour = kPart) {
  p.setPen(colour.darker(140));
  p.setBrush(colour);
  p.drawRect(x, y, w, h);
}

void arrow(QPainter& p, QPointF from, QPointF to, const QColor& colour) {
  // Antialiasing is on only for the arrow and is switched off at the end. Later integer lines and
  // rectangles on the same painter therefore stay sharp.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(colour, 1.6, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(from, to);
  const QPointF d = to - from;
  // The length is held at no less than 1, so equal end points cannot cause a division by zero.
  const double len = std::max(1.0, std::hypot(d.x(), d.y()));
  const QPointF u(d.x() / len, d.y() / len), n(-u.y(), u.x());
  QPainterPath head;
  // The tip lies 1.5 past `to` along the direction, and the base lies 3.5 behind with a half-width
  // of 3 along the normal. For {4,11} to {10,5}, d is (6,-6), the length is about 8.49 and u is
  // about (0.71,-0.71).
  head.moveTo(to + u * 1.5);
  head.lineTo(to - u * 3.5 + n * 3);
  head.lineTo(to - u * 3.5 - n * 3);
  head.closeSubpath();
  p.fillPath(head, colour);
  p.setRenderHint(QPainter::Antialiasing, false);
}

void magnifier(QPainter& p, const char* sign) {
  plat::bars::icon_magnifier(p, QColor(215, 235, 255));
  p.setPen(kIconInk);
  // Only the sign's first character is read: '+' draws both bars, '-' the horizontal bar, and 'o'
  // a small square. Any other character leaves the plain glass, as print preview uses it.
  if (sign[0] == '+' || sign[0] == '-') p.drawLine(4, 6, 8, 6);
  if (sign[0] == '+') p.drawLine(6, 4, 6, 8);
  if (sign[0] == 'o') p.drawRect(4, 4, 4, 4);
}

void snap_mark(QPainter& p, int x, int y) { plat::bars::icon_marker_box(p, x, y, kIconRed); }

void letter(QPainter& p, const QString& text, const QColor& colour) {
  // Font and pen are changed on the painter itself and stay set for anything drawn afterwards.
  QFont font = p.font();
  font.setPixelSize(11);
  font.setBold(true);
  p.setFont(font);
  p.setPen(colour);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, text);
}

// Keyed by command id; an id without an entry gets a null QIcon from frame_command_icon. The snap
// icons use ID_SNAP_NONE plus the same offsets by which the command table numbers the snap modes.
const std::map<int, Painter>& painters() {
  static const std::map<int, Painter> table = {
      {plat::cmd::kFileNew, plat::bars::icon_file_new},
      {plat::cmd::kFileOpen, plat::bars::icon_file_open},
      {plat::cmd::kFileSave, plat::bars::icon_file_save},
      {plat::cmd::kFilePrintPreview,
       [](QPainter& p) {
         page(p);
         magnifier(p, "");
       }},
      {plat::cmd::kFilePrint, plat::bars::icon_file_print},
      {ID_NEST_BUILD,
       [](QPainter& p) {
         page(p);
         // y takes the values 4, 7 and 10, giving three rows of a small square with a line beside
         // it.
         for (int y = 4; y <= 12; y += 3) {
           p.fillRect(5, y, 2, 2, kPart);
           p.setPen(kIconGrey);
           p.drawLine(8, y + 1, 11, y + 1);
         }
       }},
      {ID_NEST_EXECUTE,
       [](QPainter& p) {
         sheet(p);
         part(p, 2, 4, 4, 3);
         part(p, 7, 4, 4, 3);
         part(p, 2, 8, 4, 3);
         QPainterPath play;
         play.moveTo(9, 7);
         play.lineTo(15, 11);
         play.lineTo(9, 15);
         play.closeSubpath();
         p.fillPath(play, kIconGreen);
       }},
      {ID_NEST_MULTIPLENEST,
       [](QPainter& p) {
         sheet(p);
         // x takes 2, 6, 10 and y takes 4, 8, giving six parts spaced 4 pixels apart.
         for (int x = 2; x < 14; x += 4)
           for (int y = 4; y < 12; y += 4) part(p, x, y, 2, 2);
       }},
      {ID_NEST_DENSENEST,
       [](QPainter& p) {
         sheet(p);
         // x takes 2, 5, 8, 11 and y takes 4, 7, 10, giving twelve parts at a spacing of 3. This
         // packs them tighter than the multiple-nest icon.
         for (int x = 2; x < 14; x += 3)
           for (int y = 4; y < 12; y += 3) part(p, x, y, 2, 2, kIconGreen);
       }},
      {ID_NEST_DELETE,
       [](QPainter& p) {
         part(p, 2, 2, 10, 10);
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(QPen(kIconRed, 2.2));
         p.drawLine(QPointF(3, 3), QPointF(14, 14));
         p.drawLine(QPointF(14, 3), QPointF(3, 14));
       }},
      {ID_NEST_MOVE,
       [](QPainter& p) {
         part(p, 1, 9, 5, 5, kIconGrey);
         part(p, 9, 1, 6, 6);
         arrow(p, {4, 11}, {10, 5}, kIconRed);
       }},
      {ID_NEST_COPY,
       [](QPainter& p) {
         part(p, 1, 8, 6, 6);
         part(p, 9, 2, 6, 6);
       }},
      {ID_NEST_SHEETCOPY,
       [](QPainter& p) {
         sheet(p, 4, 1, 11, 8);
         sheet(p, 1, 6, 11, 8);
         part(p, 3, 8, 3, 3);
         part(p, 7, 8, 3, 3);
       }},
      {ID_NEST_ARRAYCOPY,
       [](QPainter& p) {
         // x and y each take 1, 6, 11, forming a 3 by 3 grid. Only the top-left part keeps the
         // full colour; the others are lighter(150).
         for (int x = 1; x < 15; x += 5)
           for (int y = 1; y < 15; y += 5) part(p, x, y, 3, 3, x == 1 && y == 1 ? kPart : kPart.lighter(150));
       }},
      {ID_NEST_CLEAR,
       [](QPainter& p) {
         sheet(p);
         p.setPen(QPen(kIconRed, 2));
         p.drawLine(3, 5, 13, 11);
       }},
      {ID_NEST_UNDO,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(QPen(QColor(30, 60, 160), 2));
         // Qt measures these angles in sixteenths of a degree. The arc starts at 200 degrees, and
         // the negative span runs it 270 degrees clockwise.
         p.drawArc(QRectF(3, 3, 10, 10), 200 * 16, -270 * 16);
         QPainterPath head;
         head.moveTo(1, 6);
         head.lineTo(6, 7);
         head.lineTo(3, 11);
         head.closeSubpath();
         p.fillPath(head, QColor(30, 60, 160));
       }},
      {ID_NEST_SHEET,
       [](QPainter& p) {
         sheet(p, 1, 1, 14, 4);
         sheet(p, 1, 6, 14, 4);
         sheet(p, 1, 11, 14, 4);
       }},
      {ID_DISPLAY_ZOOMIN, [](QPainter& p) { magnifier(p, "+"); }},
      {ID_DISPLAY_ZOOMOUT, [](QPainter& p) { magnifier(p, "-"); }},
      {ID_DISPLAY_ZOOMALL,
       [](QPainter& p) {
         sheet(p);
         p.setPen(kIconInk);
         p.setBrush(Qt::NoBrush);
         // Draws an ink frame just outside the sheet drawn above.
         p.drawRect(0, 2, 15, 12);
       }},
      {ID_DISPLAY_ZOOMEXTENT,
       [](QPainter& p) {
         part(p, 4, 5, 8, 6);
         // A dashed red box a little larger than the part marks the extent.
         p.setPen(QPen(kIconRed, 1, Qt::DashLine));
         p.setBrush(Qt::NoBrush);
         p.drawRect(2, 3, 12, 10);
       }},
      {ID_DISPLAY_REDAW, [](QPainter& p) { plat::bars::icon_circle_arrow(p, kIconGreen); }},
      {ID_DISPLAY_DISTANCE,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 8, 14, 8);
         p.drawLine(1, 5, 1, 11);
         p.drawLine(14, 5, 14, 11);
         // Both arrows start near the centre and point outward to the end ticks at x 1 and x 14.
         arrow(p, {7, 8}, {12, 8}, kIconInk);
         arrow(p, {8, 8}, {3, 8}, kIconInk);
       }},
      {ID_DISPLAY_OBJECTLIST,
       [](QPainter& p) {
         part(p, 1, 1, 9, 9);
         letter(p, QStringLiteral("?"), kIconRed);
       }},
      {ID_DISPLAY_POINT,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(8, 1, 8, 15);
         p.drawLine(1, 8, 15, 8);
         // The red square covers pixels 6-10, centred on the cross at 8,8.
         p.fillRect(6, 6, 5, 5, kIconRed);
       }},
      {ID_SNAP_NONE,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 14, 14, 1);
         p.setPen(QPen(kIconRed, 1.5));
         p.drawLine(3, 3, 13, 13);
       }},
      {ID_SNAP_NONE + 1,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(kIconInk);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
         p.setRenderHint(QPainter::Antialiasing, false);
         // The circle spans 1.5 to 14.5, so the mark at 8,8 sits on its centre.
         snap_mark(p, 8, 8);
       }},
      {ID_SNAP_NONE + 2,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 14, 13, 3);
         snap_mark(p, 12, 4);
       }},
      {ID_SNAP_NONE + 3,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 14, 14, 1);
         // The line runs from 1,14 to 14,1, so 8,8 is at its middle.
         snap_mark(p, 8, 8);
       }},
      {ID_SNAP_NONE + 4,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 12, 14, 12);
         snap_mark(p, 6, 12);
         p.drawLine(9, 3, 7, 9);
       }},
      {ID_SNAP_NONE + 5,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(kIconInk);
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(1.5, 3.5, 11, 11));
         p.setRenderHint(QPainter::Antialiasing, false);
         // This circle spans x 1.5-12.5 and y 3.5-14.5, so the mark at 7,4 sits on its top point.
         snap_mark(p, 7, 4);
       }},
      {ID_SNAP_PERPENDICULAR,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.drawLine(1, 14, 14, 14);
         p.drawLine(6, 14, 6, 2);
         // The mark sits where the upright meets the base line.
         snap_mark(p, 6, 14);
       }},
      {kCmdModeButton1,
       [](QPainter& p) {
         p.setRenderHint(QPainter::Antialiasing, true);
         p.setPen(QPen(kIconInk, 1));
         p.setBrush(kIconYellow);
         QPainterPath pencil;
         pencil.moveTo(3, 13);
         pencil.lineTo(4, 9);
         pencil.lineTo(12, 1);
         pencil.lineTo(15, 4);
         pencil.lineTo(7, 12);
         pencil.closeSubpath();
         p.drawPath(pencil);
       }},
      {kCmdModeButton2,
       [](QPainter& p) {
         p.setPen(kIconInk);
         p.setBrush(kIconGrey);
         p.drawRect(5, 1, 6, 8);
         p.setBrush(kIconPaper);
         p.drawRect(6, 9, 4, 3);
         p.fillRect(1, 13, 14, 2, kPart);
       }},
      {kCmdModeAuto,
       [](QPainter& p) {
         sheet(p);
         part(p, 2, 4, 5, 3);
         part(p, 8, 4, 5, 3);
         part(p, 2, 8, 5, 3);
         part(p, 8, 8, 5, 3);
       }},
  };
  return table;
}

}  // namespace

// Each call paints the icon anew; nothing is cached here.
QIcon frame_command_icon(int command_id) {
  const auto& table = painters();
  const auto it = table.find(command_id);
  return it == table.end() ? QIcon() : paint_icon(it->second);
}

QIcon kloma_program_icon() {
  // The program icon is not part of the command table. It reuses the sheet and part shapes with an
  // ink border and one green part.
  return paint_icon([](QPainter& p) {
    p.setPen(kIconInk);
    p.setBrush(kSheet);
    p.drawRect(0, 2, 15, 12);
    part(p, 2, 4, 5, 3);
    part(p, 8, 4, 5, 3);
    part(p, 2, 9, 5, 3);
    part(p, 8, 9, 5, 3, kIconGreen);
  });
}

}  // namespace nest
