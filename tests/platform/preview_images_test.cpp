// The preview's images averaged down to the screen's pixels: each pixel the mean of the image over
// its square, the same for a part of the box as for the whole.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdlib>
#include <string>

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

// The mean alpha of an image.
double mean_alpha(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
  return sum / (static_cast<double>(image.width()) * image.height());
}

TEST(PreviewImages, APartOfABoxIsAveragedAsTheWholeBoxHasIt) {
  const QImage image = dense_image(997, 601);
  // From a tenth of the image to a pixel less than it, through the sizes where bilinear sampling
  // leaves lines out (a third, two thirds).
  for (const QSize size : {QSize(100, 60), QSize(333, 200), QSize(664, 401), QSize(996, 600)}) {
    SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
    const QRect box(QPoint(0, 0), size);
    QRect all = box;
    const QImage whole = average_onto_box(image, size, &all);
    ASSERT_EQ(all, box);
    ASSERT_EQ(whole.size(), size);
    // Averaged, the thin lines keep their ink: none is left out, none doubled.
    EXPECT_NEAR(mean_alpha(whole), mean_alpha(image), 1.0);
    // Parts of the box as the view shows them: the middle, one column, a corner at the box's far
    // edges, a part reaching past them. Each is given whole, or a little more, with the pixels the
    // whole box has there.
    for (const QRect part : {QRect(size.width() / 3, size.height() / 4, size.width() / 2, size.height() / 2),
                             QRect(size.width() / 2 + 1, 0, 1, size.height()),
                             QRect(size.width() - 17, size.height() - 9, 17, 9),
                             QRect(size.width() / 2, -5, size.width(), 20)}) {
      SCOPED_TRACE("part at " + std::to_string(part.x()) + ", " + std::to_string(part.y()));
      QRect given = part;
      const QImage shown = average_onto_box(image, size, &given);
      EXPECT_TRUE(given.contains(part & box));
      EXPECT_TRUE(box.contains(given));
      ASSERT_EQ(shown.size(), given.size());
      EXPECT_LE(largest_difference(shown, whole.copy(given)), 4) << "Qt weighs in 14-bit fixed point";
    }
  }
  QRect outside(2000, 0, 10, 10);
  EXPECT_TRUE(average_onto_box(image, QSize(100, 60), &outside).isNull());
  EXPECT_TRUE(outside.isEmpty());
}

}  // namespace
}  // namespace plat
