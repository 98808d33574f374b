// The splash window: its place on the screen, its size, title and border, and what it paints.
#include <gtest/gtest.h>

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>

#include "launcher/splash_place.h"
#include "launcher/splash_window.h"

namespace launcher {
namespace {

// Checks splash_position against worked screen and picture sizes, including a picture larger than
// the screen. It then builds a CSplashWnd from splash_picture and checks its place, size, title
// and frameless flag, the black one-pixel border it paints over the picture's edge, and the
// unchanged interior. Further tests confirm that the picture holds many colours, that an empty
// image reports no picture, and that prepare_application gives Qt's standard buttons Chinese text.
TEST(SplashWindowTest, Position) {
  const struct {
    const char* caption;
    int screen_w, screen_h, picture_w, picture_h;
    SplashPlace place;
  } cases[] = {
      {"full HD screen", 1920, 1080, 480, 300, {720, 234}},
      {"odd leftover: across rounds down, down rounds toward zero", 801, 601, 480, 300, {160, 90}},
      {"picture as large as the screen", 640, 480, 640, 480, {0, 0}},
      // -201 >> 1 is -101 (down), -101 * 3 / 10 is -30 (toward zero).
      {"picture larger than the screen: a negative place", 800, 600, 1001, 701, {-101, -30}},
  };
  // Across, half the leftover width via a right shift; down, 3/10 of the leftover height truncated
  // toward zero. For example, 1920 x 1080 with a 480 x 300 picture gives 1440 >> 1 = 720 and 780 *
  // 3 / 10 = 234.
  for (const auto& c : cases)
    EXPECT_EQ(splash_position(c.screen_w, c.screen_h, c.picture_w, c.picture_h), c.place) << c.caption;
}

TEST(SplashWindowTest, ShowsThePictureWithABorderWhereThePlaceSays) {
  const QImage picture = CSplashWnd::splash_picture();
  ASSERT_FALSE(picture.isNull());
  CSplashWnd wnd(picture);
  EXPECT_EQ(wnd.windowTitle(), "OVIK");
  EXPECT_TRUE(wnd.windowFlags() & Qt::FramelessWindowHint);
  EXPECT_EQ(wnd.size(), picture.size());
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const SplashPlace place = splash_position(screen.width(), screen.height(), picture.width(), picture.height());
  // The place is measured from the screen's top-left corner, so the screen's own offset is added.
  EXPECT_EQ(wnd.pos(), QPoint(screen.x() + place.x, screen.y() + place.y));

  wnd.show_for(0);
  EXPECT_TRUE(wnd.isVisible());
  const QImage shown = wnd.grab().toImage().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), picture.size());
  const int w = shown.width(), h = shown.height();
  // Five samples on all four edges must be black. Inside that one-pixel frame, the painted window
  // must equal the picture exactly.
  for (const QPoint edge : {QPoint(0, 0), QPoint(w / 2, 0), QPoint(w - 1, h / 2), QPoint(w / 3, h - 1), QPoint(0, h - 1)})
    EXPECT_EQ(shown.pixel(edge), qRgb(0, 0, 0)) << edge.x() << "," << edge.y();
  EXPECT_EQ(shown.copy(1, 1, w - 2, h - 2), picture.convertToFormat(QImage::Format_RGB32).copy(1, 1, w - 2, h - 2));
}

TEST(SplashWindowTest, ThePictureIsNotBlank) {
  const QImage picture = CSplashWnd::splash_picture();
  QSet<QRgb> colours;
  // Samples every seventh pixel in both directions; more than 50 distinct colours counts as not
  // blank.
  for (int y = 0; y < picture.height(); y += 7)
    for (int x = 0; x < picture.width(); x += 7) colours.insert(picture.pixel(x, y));
  EXPECT_GT(colours.size(), 50);
  EXPECT_FALSE(CSplashWnd(QImage()).has_picture());
}

// The launcher prepares its Qt application as every program of the suite does: Qt's own words in
// the suite's Chinese.
TEST(SplashWindowTest, QtsOwnButtonsReadInChinese) {
  CSplashWnd::prepare_application();
  QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  EXPECT_EQ(box.button(QDialogButtonBox::Ok)->text().toStdString(), "確定");
  EXPECT_EQ(box.button(QDialogButtonBox::Cancel)->text().toStdString(), "取消");
}

}  // namespace
}  // namespace launcher
