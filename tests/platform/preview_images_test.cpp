// The preview's images averaged down to the screen's pixels: each pixel the mean of the image over
// its square, read from the image's halvings as nearly as from the image itself, the same for a part
// of the box as for the whole, and nothing gained or lost where the box falls between pixels.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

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

// The image spread over `box` averaged onto `pixels`, each channel of each pixel its mean over the
// pixel's square, in doubles, pixel by pixel of the image.
std::vector<double> exact_means(const QImage& image, const QRectF& box, const QRect& pixels) {
  std::vector<double> means(4 * static_cast<std::size_t>(pixels.width()) * pixels.height(), 0.0);
  const double sx = image.width() / box.width(), sy = image.height() / box.height();
  const auto span = [](int k, double start, double s, int size) {
    return std::pair(std::clamp((k - start) * s, 0.0, double(size)), std::clamp((k + 1 - start) * s, 0.0, double(size)));
  };
  for (int y = 0; y < pixels.height(); ++y) {
    const auto [y0, y1] = span(pixels.top() + y, box.top(), sy, image.height());
    for (int iy = static_cast<int>(y0); iy < y1; ++iy) {
      const double wy = std::min(y1, iy + 1.0) - std::max(y0, double(iy));
      for (int x = 0; x < pixels.width(); ++x) {
        const auto [x0, x1] = span(pixels.left() + x, box.left(), sx, image.width());
        for (int ix = static_cast<int>(x0); ix < x1; ++ix) {
          const double w = wy * (std::min(x1, ix + 1.0) - std::max(x0, double(ix))) / (sx * sy);
          const QRgb p = reinterpret_cast<const QRgb*>(image.constScanLine(iy))[ix];
          double* m = &means[4 * (static_cast<std::size_t>(y) * pixels.width() + x)];
          m[0] += w * qAlpha(p);
          m[1] += w * qRed(p);
          m[2] += w * qGreen(p);
          m[3] += w * qBlue(p);
        }
      }
    }
  }
  return means;
}

// How far an image's channels (alpha or colour) lie from the exact means: the mean and the most.
struct Off {
  double mean = 0;
  double most = 0;
};

Off off(const QImage& shown, const std::vector<double>& means) {
  Off o;
  for (int y = 0; y < shown.height(); ++y)
    for (int x = 0; x < shown.width(); ++x) {
      const QRgb p = shown.pixel(x, y);
      const double* m = &means[4 * (static_cast<std::size_t>(y) * shown.width() + x)];
      for (const double d : {qAlpha(p) - m[0], qRed(p) - m[1], qGreen(p) - m[2], qBlue(p) - m[3]}) {
        o.mean += std::abs(d) / (4.0 * shown.width() * shown.height());
        o.most = std::max(o.most, std::abs(d));
      }
    }
  return o;
}

// The alpha of an image summed: its ink.
double ink(const QImage& image) {
  double sum = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) sum += qAlpha(image.pixel(x, y));
  return sum;
}

TEST(PreviewImages, AnImageIsAveragedFromItsHalvingsAsFromItself) {
  const QImage image = dense_image(997, 601);
  // From under a tenth of the image to a pixel less than it, through the sizes where bilinear
  // sampling leaves lines out (a third, two thirds), the box on whole pixels and between them.
  struct Case {
    QRectF box;
    bool halved;  // small enough to be read from a halving
  };
  for (const Case& c : {Case{{0, 0, 90, 54}, true}, Case{{0, 0, 333, 200}, false}, Case{{0.3, 0.6, 112.4, 68.2}, true},
                        Case{{0, 0, 996, 600}, false}}) {
    SCOPED_TRACE(std::to_string(c.box.width()) + " x " + std::to_string(c.box.height()));
    HalvedImage halvings(image);
    const QRect all = c.box.toAlignedRect();
    const QImage shown = halvings.average_onto(c.box, all);
    ASSERT_EQ(shown.size(), all.size());
    const std::vector<double> means = exact_means(image, c.box, all);
    const Off from_image = off(average_onto_pixels(image, c.box, all), means);
    EXPECT_LT(from_image.mean, 0.1);
    EXPECT_LE(from_image.most, 1.0) << "rounded once";
    // Each halving's pixels at most a quarter of a device pixel: where a halving's pixel lies
    // astride two device pixels, its ink is shared between them as if spread evenly over it, which
    // moves a thin line's ink by a fraction of a device pixel here and there: lines 7 pixels
    // apart, each of a tenth of a device pixel or less, come out under 2 levels off on the whole
    // (the most some 26; from halvings of pixels up to half a device pixel, 3 and 46).
    EXPECT_EQ(halvings.halvings() > 0, c.halved);
    const Off from_halvings = off(shown, means);
    EXPECT_LT(from_halvings.mean, c.halved ? 2.0 : 0.1);
    EXPECT_LT(from_halvings.most, c.halved ? 28 : 1.01);
    EXPECT_NEAR(ink(shown), ink(image) * all.width() * all.height() / (double(image.width()) * image.height()),
                0.01 * ink(shown) + all.width() * all.height() / 2.0)
        << "the thin lines keep their ink: none left out, none doubled";
  }
}

TEST(PreviewImages, APartOfABoxIsAveragedAsTheWholeBoxHasIt) {
  const QImage image = dense_image(997, 601);
  for (const QRectF box : {QRectF(0, 0, 100, 60), QRectF(0, 0, 333, 200), QRectF(0.5, 0.25, 212.4, 128.2),
                           QRectF(0, 0, 996, 600)}) {
    SCOPED_TRACE(std::to_string(box.width()) + " x " + std::to_string(box.height()));
    HalvedImage halvings(image);
    const QRect all = box.toAlignedRect();
    const QImage whole = halvings.average_onto(box, all);
    ASSERT_EQ(whole.size(), all.size());
    const int w = all.width(), h = all.height();
    // Parts of the box as the view shows them: the middle, one column, a corner at the box's far
    // edges, a part reaching past them: the pixels the whole box has there, clear past it.
    for (const QRect part : {QRect(w / 3, h / 4, w / 2, h / 2), QRect(w / 2 + 1, 0, 1, h), QRect(w - 17, h - 9, 17, 9),
                             QRect(w / 2, -5, w, 20)}) {
      SCOPED_TRACE("part at " + std::to_string(part.x()) + ", " + std::to_string(part.y()));
      const QImage shown = halvings.average_onto(box, part);
      ASSERT_EQ(shown.size(), part.size());
      EXPECT_EQ(shown.copy((part & all).translated(-part.topLeft())), whole.copy(part & all));
      EXPECT_EQ(ink(shown), ink(whole.copy(part & all)));
    }
  }
  HalvedImage halvings(image);
  EXPECT_TRUE(halvings.average_onto(QRectF(0, 0, 100, 60), QRect()).isNull());
  EXPECT_EQ(ink(halvings.average_onto(QRectF(0, 0, 100, 60), QRect(2000, 0, 10, 10))), 0) << "outside the box";
}

TEST(PreviewImages, ABoxBetweenPixelsKeepsItsInkAndNothingFallsBesideIt) {
  // An image of odd width and height, whose halvings' last column and row reach past it.
  const QImage image = dense_image(301, 201);
  for (const QRectF at : {QRectF(10.25, 5.5, 91.5, 60.75), QRectF(10.25, 5.5, 45.6, 30.2)}) {
    SCOPED_TRACE(std::to_string(at.width()) + " x " + std::to_string(at.height()));
    HalvedImage halvings(image);
    const QImage from_image = average_onto_pixels(image, at, QRect(0, 0, 120, 80));
    const QImage out = halvings.average_onto(at, QRect(0, 0, 120, 80));
    ASSERT_EQ(out.size(), QSize(120, 80));
    ASSERT_EQ(from_image.size(), QSize(120, 80));
    const int left = 10, right = static_cast<int>(std::ceil(at.right())) - 1;  // partly covered
    const int top = 5, bottom = static_cast<int>(std::ceil(at.bottom())) - 1;
    for (const QImage& shown : {from_image, out}) {
      for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
          if (x < left || x > right || y < top || y > bottom) {
            ASSERT_EQ(qAlpha(shown.pixel(x, y)), 0) << x << "," << y;
          }
      // The ink of the image in the box's area, to the rounding of each pixel.
      EXPECT_NEAR(ink(shown), ink(image) * at.width() * at.height() / (double(image.width()) * image.height()),
                  0.5 * at.width() * at.height() / 4);
      // The partly covered pixels along the box's edges: neither clear nor left out.
      EXPECT_GT(ink(shown.copy(left, top, 1, bottom - top + 1)), 0);
      EXPECT_GT(ink(shown.copy(right, top, 1, bottom - top + 1)), 0);
      EXPECT_GT(ink(shown.copy(left, top, right - left + 1, 1)), 0);
      EXPECT_GT(ink(shown.copy(left, bottom, right - left + 1, 1)), 0);
    }
  }
}

}  // namespace
}  // namespace plat
