// The cursor over a widget: moved onto a point of it and read back there.
#include <gtest/gtest.h>

#include <QWidget>

#include "platform/qt_access.h"

namespace {

TEST(QtCursor, WarpAndReadBackInWidgetCoordinates) {
  QWidget w;
  w.setGeometry(100, 80, 300, 200);
  w.show();
  for (const plat::IPoint p : {plat::IPoint{10, 20}, plat::IPoint{250, 150}}) {
    plat::warp_cursor(w, p);
    EXPECT_EQ(plat::widget_cursor_position(w), p);
  }
}

}  // namespace
