// The preview's images averaged down to the screen's pixels: each pixel the mean of the image over
// its square, as Qt's smooth scaling makes it for a whole image, the same for a part of the box as
// for the whole, and nothing gained or lost where the box falls between pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include "platform/preview_images.h"

namespace plat {
namespace {

// A dense drawing as a box's image holds it: 1-pixel lines every 7 pixels each way and a ring of
// thin circles, in black and red, on clear.
QImage dense_image(int w, int h) {
  QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setPen(QPen(Qt::black, 0));
  for (int x = 0; x < w; x += 7) p.drawLine(x, 0, x, h - 1);
  for (int y = 3; y < h; y += 7) p.drawLine(0, y, w - 1, y);
  p.setPen(QPen(Qt::red, 0));
  for (int r = 5; r < std::min(w, h) / 2; r += 4) p.drawEllipse(QPoint(w / 2, h / 2), r, r);
  return image;
}

// The largest difference of one channel (alpha or colour) between two images of one size.
int largest_difference(const QImage& a, const QImage& b) {
  int most = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) {
      const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
      most = std::max({most, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                       std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
    }
  return most;
}

TEST(PreviewImages, AnImageIsAveragedOntoThePixelsAsQtScalesItSmoothly) {
  const QImage image = dense_image(997, 601);
  // From a tenth of the image to a pixel less than it, through the sizes where bilinear sampling
  // leaves lines out (a third, two thirds).
  for (const QSize size : {QSize(100, 60), QSize(333, 200), QSize(664, 401), QSize(996, 600)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const QImage whole = average_onto_pixels(image, QRectF(QPointF(0, 0), QSizeF(size)), QRect(QPoint(0, 0), size));
    ASSERT_EQ(whole.size(), size);
    const QImage smooth = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    EXPECT_LE(largest_difference(whole, smooth), 4) << "Qt weighs in fixed point";
    // A part of the box, as the view shows it: the same pixels as the whole has there.
    const QRect part(size.width() / 3, size.height() / 4, size.width() / 2, size.height() / 2);
    const QImage shown = average_onto_pixels(image, QRectF(QPointF(0, 0), QSizeF(size)), part);
    EXPECT_EQ(shown, whole.copy(part));
  }
}

TEST(PreviewImages, ABoxBetweenPixelsKeepsItsInkAndNothingFallsBesideIt) {
  const QImage image = dense_image(300, 200);
  const QRectF at(10.25, 5.5, 91.5, 60.75);
  const QImage out = average_onto_pixels(image, at, QRect(0, 0, 120, 80));
  ASSERT_EQ(out.size(), QSize(120, 80));
  double ink_in = 0, ink_out = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) ink_in += qAlpha(image.pixel(x, y));
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const int alpha = qAlpha(out.pixel(x, y));
      ink_out += alpha;
      const bool beside = x < 10 || x > 101 || y < 5 || y > 66;
      if (beside) {
        EXPECT_EQ(alpha, 0) << x << "," << y;
      }
    }
  // The ink of the image in the box's area, to the rounding of each pixel.
  EXPECT_NEAR(ink_out, ink_in * at.width() * at.height() / (image.width() * image.height()), 0.5 * 120 * 80 / 4);
  // Partly covered pixels along the box's edges: neither clear nor left out.
  EXPECT_GT(qAlpha(out.pixel(10, 30)), 0);
  EXPECT_GT(qAlpha(out.pixel(101, 30)), 0);
}

}  // namespace
}  // namespace plat
