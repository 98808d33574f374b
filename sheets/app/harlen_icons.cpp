// The program's pictures, painted at 16 x 16 (32 x 32 for the window icon).
#include "sheets/app/harlen_icons.h"

#include <QPainter>
#include <QPixmap>

#include "platform/bars/icon_paint.h"
#include "sheets/app/harlen_commands.h"

namespace sheets {
namespace {

using plat::bars::kIconBlue;
using plat::bars::kIconGreen;
using plat::bars::kIconInk;

// Every button picture is painted on a 16-pixel square by the given painter and wrapped in an icon
// that holds that single pixmap.
QIcon icon_of(const plat::bars::IconPainter& paint) {
  return QIcon(QPixmap::fromImage(plat::bars::paint_icon_image(16, paint)));
}

// A sheet with its header band and rows: the instruction sheet itself.
void sheet_page(QPainter& p) {
  // The page is drawn first, so the blue header band and the ruled lines are painted over it.
  plat::bars::icon_page(p, 2, 1, 11, 14);
  p.fillRect(3, 2, 10, 3, kIconBlue);
  p.setPen(kIconInk);
  // Four ruled lines are drawn at y = 7, 9, 11 and 13, each running from x 4 to 11.
  for (int y = 7; y <= 13; y += 2) p.drawLine(4, y, 11, y);
}

}  // namespace

QIcon harlen_program_icon() {
  // The 32-pixel window icon reuses the 16-unit page drawing. scale(2, 2) doubles every
  // coordinate, so the page fills the larger square and the green block at (10, 9), 5 a side,
  // lands at (20, 18), 10 pixels a side.
  QImage image = plat::bars::paint_icon_image(32, [](QPainter& p) {
    p.scale(2, 2);
    sheet_page(p);
    p.fillRect(10, 9, 5, 5, kIconGreen);
  });
  return QIcon(QPixmap::fromImage(image));
}

// Command ids without a case fall to the default and get a null QIcon.
QIcon harlen_command_icon(int id) {
  switch (id) {
    case plat::cmd::kFileOpen: return icon_of(plat::bars::icon_file_open);
    case plat::cmd::kFileSave: return icon_of(plat::bars::icon_file_save);
    case kCmdSheetDrawing:
      return icon_of([](QPainter& p) {
        plat::bars::icon_page(p, 1, 1, 13, 13);
        p.setPen(QPen(kIconBlue, 1));
        p.drawRect(3, 5, 9, 6);
        p.drawEllipse(QPoint(7, 8), 2, 2);
      });
    case kCmdSheetProcesses: return icon_of(sheet_page);
    case kCmdSheetSettings:
      return icon_of([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kIconInk, 2));
        // Eight spokes 45 degrees apart run from radius 4 to 7 about the centre (8, 8). save and
        // restore undo each translate and rotate, so the next spoke starts from the unrotated
        // painter.
        for (int a = 0; a < 8; ++a) {
          p.save();
          p.translate(8, 8);
          p.rotate(45.0 * a);
          p.drawLine(0, 4, 0, 7);
          p.restore();
        }
        // The grey hub is drawn after the spokes, so its filled circle of radius 4 sits over their
        // inner ends.
        p.setBrush(QColor(160, 160, 160));
        p.drawEllipse(QPoint(8, 8), 4, 4);
      });
    // Print and print-direct share one picture.
    case plat::cmd::kFilePrint:
    case plat::cmd::kFilePrintDirect: return icon_of(plat::bars::icon_file_print);
    case plat::cmd::kFilePrintPreview:
      return icon_of([](QPainter& p) {
        plat::bars::icon_page(p, 1, 1, 11, 14);
        plat::bars::icon_magnifier(p, kIconBlue);
      });
    case plat::cmd::kAppAbout:
      return icon_of([](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(kIconInk);
        p.setBrush(QColor(255, 255, 200));
        p.drawEllipse(1, 1, 13, 13);
        QFont f = p.font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.setPen(kIconBlue);
        // The question mark is centred in the square from (1, 1) to (14, 14), which is the
        // circle's own bounds.
        p.drawText(QRect(1, 1, 14, 14), Qt::AlignCenter, QStringLiteral("?"));
      });
    default: return {};
  }
}

}  // namespace sheets
