// The nesting program's gradient look paints the tab area in pair 1, from the bottom to the top.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include "platform/skins/skin_styles.h"

namespace plat::skins {
namespace {

TEST(NestGradientStyleTest, TabAreaRunsFromBottomToTop) {
  SkinColours colours = kNestGradientDefaults;
  // Pair 1 is set to a pure red and a pure blue, so a gradient that ran the wrong way would show
  // blue at the bottom and fail.
  colours[0] = rgb(200, 0, 0);
  colours[1] = rgb(0, 0, 200);
  const struct {
    Look look;
    QColor bottom, top;
  } cases[] = {
      {Look::NestGradient, QColor(200, 0, 0), QColor(0, 0, 200)},
      // rund's gradient keeps its flat tab area.
      {Look::Gradient, QColor(255, 249, 116), QColor(255, 249, 116)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.look));
    apply_skin({c.look, {}}, colours);
    EXPECT_EQ(current_look(), c.look);
    // With 101 rows, row 100 is the bottom edge and row 0 the top, the two ends the checks below
    // sample at column 20.
    QImage image(40, 101, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
      QPainter p(&image);
      QStyleOptionTabBarBase opt;
      opt.rect = image.rect();
      QApplication::style()->drawPrimitive(QStyle::PE_FrameTabBarBase, &opt, &p, nullptr);
    }
    // A slack of 4 per channel lets the ends differ slightly from the set colours, as drawing a
    // gradient may round them.
    const auto near = [](const QColor& a, const QColor& b) {
      return std::abs(a.red() - b.red()) <= 4 && std::abs(a.green() - b.green()) <= 4 && std::abs(a.blue() - b.blue()) <= 4;
    };
    EXPECT_TRUE(near(image.pixelColor(20, 100), c.bottom)) << image.pixelColor(20, 100).name().toStdString();
    EXPECT_TRUE(near(image.pixelColor(20, 0), c.top)) << image.pixelColor(20, 0).name().toStdString();
  }
  // The skin set in the loop would otherwise stay in place for later tests in the same run.
  reset_skin();
}

}  // namespace
}  // namespace plat::skins
