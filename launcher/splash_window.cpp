// The splash window and its picture: a punched sheet and a tool turret under the suite's name.
#include "launcher/splash_window.h"

#include <QEventLoop>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QScreen>
#include <QTimer>

#include <cmath>
#include <numbers>

#include "launcher/launcher.h"
#include "launcher/splash_place.h"
#include "platform/translations.h"

namespace launcher {
namespace {

// The window later takes exactly this size through setFixedSize, and every layer below is laid out
// in these pixel coordinates.
constexpr int kPictureWidth = 480;
constexpr int kPictureHeight = 300;
const QColor kBackgroundTop(0x24, 0x4a, 0x70);
const QColor kBackgroundBottom(0x0b, 0x1a, 0x2b);
const QColor kAccent(0xf0, 0x8a, 0x24);

void paint_background(QPainter& p) {
  QLinearGradient sky(0, 0, 0, kPictureHeight);
  sky.setColorAt(0, kBackgroundTop);
  sky.setColorAt(1, kBackgroundBottom);
  p.fillRect(0, 0, kPictureWidth, kPictureHeight, sky);
  // A faint drawing grid, as on a programmer's screen.
  p.setPen(QPen(QColor(255, 255, 255, 14), 1));
  // Lines every 20 pixels: 24 upright ones at x 0 to 460 and 15 level ones at y 0 to 280.
  for (int x = 0; x < kPictureWidth; x += 20) p.drawLine(x, 0, x, kPictureHeight);
  for (int y = 0; y < kPictureHeight; y += 20) p.drawLine(0, y, kPictureWidth, y);
}

// A sheet with the hits of a small program in it: a row of round holes, squares, slots and a
// bolt-hole circle, each showing the dark background through the metal.
void paint_sheet(QPainter& p) {
  const QRectF sheet(22, 168, 290, 104);
  QLinearGradient metal(sheet.topLeft(), sheet.bottomRight());
  metal.setColorAt(0, QColor(0xdc, 0xe2, 0xe8));
  metal.setColorAt(1, QColor(0x93, 0x9f, 0xab));
  p.setPen(QPen(QColor(0x5d, 0x6b, 0x7a), 1));
  p.setBrush(metal);
  p.drawRect(sheet);

  const QColor hole(0x12, 0x24, 0x38);
  p.setPen(Qt::NoPen);
  p.setBrush(hole);
  // Six holes of radius 6 at x 44, 66 … 154, all on y 188, with no pen, so only the dark fill
  // shows.
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPointF(44 + i * 22, 188), 6, 6);
  for (int i = 0; i < 4; ++i) p.drawRect(QRectF(38 + i * 26, 206, 12, 12));
  for (int i = 0; i < 2; ++i) p.drawRoundedRect(QRectF(40 + i * 56, 236, 44, 12), 6, 6);
  const QPointF centre(232, 220);
  p.drawEllipse(centre, 11, 11);
  for (int i = 0; i < 8; ++i) {
    // y grows downward, so i = 2 gives angle π/2 and a hole at (232, 250), below the centre.
    const double a = i * std::numbers::pi / 4;
    p.drawEllipse(centre + QPointF(30 * std::cos(a), 30 * std::sin(a)), 5, 5);
  }
  // The nibbled edge of a cut-out.
  for (int i = 0; i < 9; ++i) p.drawEllipse(QPointF(150 + i * 5.0, 256), 5, 5);
}

// One turret station: a die opening with its tool's shape in it.
void paint_station(QPainter& p, QPointF at, int shape, bool active) {
  p.setPen(QPen(active ? kAccent : QColor(0x3c, 0x48, 0x55), active ? 3 : 1.5));
  p.setBrush(QColor(0x1b, 0x27, 0x33));
  p.drawEllipse(at, 14, 14);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xe6, 0xeb, 0xf0));
  // Station index modulo 5 picks the tool: 0 round, 1 square, 2 rectangle, 3 obround, 4 triangle.
  // Station 7 gives 2, a rectangle.
  switch (shape % 5) {
    case 0:
      p.drawEllipse(at, 7, 7);
      break;
    case 1:
      p.drawRect(QRectF(at.x() - 6, at.y() - 6, 12, 12));
      break;
    case 2:
      p.drawRect(QRectF(at.x() - 8, at.y() - 3, 16, 6));
      break;
    case 3:
      p.drawRoundedRect(QRectF(at.x() - 8, at.y() - 4, 16, 8), 4, 4);
      break;
    default: {
      QPainterPath triangle;
      triangle.moveTo(at + QPointF(0, -7));
      triangle.lineTo(at + QPointF(7, 5));
      triangle.lineTo(at + QPointF(-7, 5));
      triangle.closeSubpath();
      p.drawPath(triangle);
      break;
    }
  }
}

void paint_turret(QPainter& p) {
  // A radius of 96 around this centre spans x 278 to 470 and y 54 to 246, so the turret stays
  // inside the 480 by 300 picture.
  const QPointF centre(374, 150);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 0, 0, 70));
  // Drawn first and offset by (4, 6), the shadow is covered by the steel disc except at its lower
  // right.
  p.drawEllipse(centre + QPointF(4, 6), 98, 98);  // shadow

  QRadialGradient steel(centre + QPointF(-30, -40), 150);
  steel.setColorAt(0, QColor(0xf2, 0xf4, 0xf6));
  steel.setColorAt(1, QColor(0x6f, 0x7c, 0x89));
  p.setPen(QPen(QColor(0x2c, 0x37, 0x42), 2));
  p.setBrush(steel);
  p.drawEllipse(centre, 96, 96);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(0x4a, 0x57, 0x64), 1));
  p.drawEllipse(centre, 84, 84);

  constexpr int kStations = 12;
  for (int i = 0; i < kStations; ++i) {
    // The angle starts at -π/2, the top on a downward y axis, so station 0, the accented one, sits
    // at (374, 84). Each following station lies 30° further round.
    const double a = -std::numbers::pi / 2 + i * 2 * std::numbers::pi / kStations;
    paint_station(p, centre + QPointF(66 * std::cos(a), 66 * std::sin(a)), i, i == 0);
  }
  QRadialGradient hub(centre + QPointF(-8, -8), 40);
  hub.setColorAt(0, QColor(0xd5, 0xdb, 0xe1));
  hub.setColorAt(1, QColor(0x50, 0x5c, 0x68));
  p.setPen(QPen(QColor(0x2c, 0x37, 0x42), 1.5));
  p.setBrush(hub);
  p.drawEllipse(centre, 30, 30);
  p.setBrush(kAccent);
  p.setPen(Qt::NoPen);
  p.drawEllipse(centre, 6, 6);
}

void paint_titles(QPainter& p) {
  QFont name("DejaVu Sans");
  name.setPixelSize(64);
  name.setBold(true);
  name.setLetterSpacing(QFont::AbsoluteSpacing, 4);
  p.setFont(name);
  p.setPen(QColor(0xff, 0xff, 0xff));
  p.drawText(QPointF(22, 86), QString::fromLatin1(kSplashTitle));

  p.fillRect(QRectF(24, 100, 56, 4), kAccent);

  QFont line("DejaVu Sans");
  line.setPixelSize(16);
  p.setFont(line);
  p.setPen(QColor(0xc8, 0xd6, 0xe4));
  p.drawText(QPointF(24, 128), QStringLiteral("Turret punch CAM suite"));
  line.setPixelSize(13);
  p.setFont(line);
  p.setPen(QColor(0x8f, 0xa8, 0xc0));
  p.drawText(QPointF(24, 150), QStringLiteral("rund  \u00b7  kloma  \u00b7  harlen"));
}

}  // namespace

CSplashWnd::CSplashWnd(QImage picture) : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
                                         picture_(std::move(picture)) {
  setWindowTitle(QString::fromLatin1(kSplashTitle));
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without a picture the window gets no size or place, and has_picture stays false, so main's
  // show_splash returns false before showing it.
  if (picture_.isNull()) return;
  setFixedSize(picture_.size());
  // Placed on the primary screen where the platform lets a window be placed (Wayland does not).
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->geometry();
    // For a 1920 by 1080 screen: x = (1920 - 480) >> 1 = 720 and y = (1080 - 300) * 3 / 10 = 234.
    // Both are offsets from the screen's own origin.
    const SplashPlace place = splash_position(area.width(), area.height(), picture_.width(), picture_.height());
    move(area.x() + place.x, area.y() + place.y);
  }
}

void CSplashWnd::prepare_application() { plat::load_qt_translations(); }

QImage CSplashWnd::splash_picture() {
  QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
  // A null image, such as one whose memory could not be allocated, is returned unpainted; the
  // window then reports no picture.
  if (picture.isNull()) return picture;
  QPainter p(&picture);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // Order matters: each layer paints over the ones before, and the accent strip over the bottom
  // five rows comes last.
  paint_background(p);
  paint_sheet(p);
  paint_turret(p);
  paint_titles(p);
  p.fillRect(QRectF(0, kPictureHeight - 5, kPictureWidth, 5), kAccent);
  return picture;
}

void CSplashWnd::show_for(int ms) {
  show();
  QEventLoop loop;
  // The timer is parented to the local loop, so its quit only reaches this loop. The window is
  // still shown when the call returns.
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void CSplashWnd::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, picture_);
  // The window's one-pixel border, drawn over the picture's edge.
  p.setPen(QPen(Qt::black, 1));
  p.setBrush(Qt::NoBrush);
  // Using width()-1 and height()-1 puts the right and bottom sides on the last pixel column and
  // row instead of past the window's edge.
  p.drawRect(0, 0, width() - 1, height() - 1);
}

}  // namespace launcher
