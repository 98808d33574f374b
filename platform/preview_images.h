// The images of paint_as_image on a print preview's pages, shown by the preview itself. Qt's preview
// keeps every call of a page and replays it at the zoom it shows the page at; an image among those
// calls is scaled by bilinear sampling, which, showing an image of hundreds of dpi at tens, reads a
// pixel here and there and shows a dense drawing in bands. So the pages hand their images over
// (PainterDC::hand_images_to) and each is shown over its page, averaged down to the screen's pixels.
// For the print driver and tests (it names Qt types).
#pragma once
#include <QImage>
#include <QRect>
#include <QRectF>

#include <vector>

#include "platform/qt_access.h"

class QGraphicsScene;
class QPrinter;
class QPrintPreviewWidget;

namespace plat {

// The image spread over `box` (device pixels, fractions kept) and averaged onto the device pixels
// `pixels`: each pixel the mean of the image over the pixel's square, clear where the box does not
// reach, in ARGB32 premultiplied. Each pixel is the same whatever part it is asked among. Null for
// an empty part or image.
QImage average_onto_pixels(const QImage& image, const QRectF& box, const QRect& pixels);

// An image to be shown averaged down at any size, with its halvings: each the mean of every 2 x 2
// pixels of the one before, each channel rounded to the nearest (an odd last row or column halved
// over clear), made the first time a zoom reads it and kept: a third of the image at most.
class HalvedImage {
 public:
  explicit HalvedImage(const QImage& image);
  const QImage& image() const { return levels_.front(); }
  // average_onto_pixels of the image, read from the smallest halving whose pixels are still no
  // larger than a quarter of a device pixel each way, at a part of the cost: a device pixel's
  // mean over whole pixels of a halving is its mean over the image; a halving's pixel astride two
  // device pixels shares its ink between them as if spread evenly over it, which moves a thin
  // line's ink by an eighth of a device pixel at most (halvings of half a device pixel left a
  // dense plate some 5 grey levels off).
  QImage average_onto(const QRectF& box, const QRect& pixels);
  int halvings() const { return static_cast<int>(levels_.size()) - 1; }  // made so far

 private:
  std::vector<QImage> levels_;  // the image (ARGB32 premultiplied) and its halvings in turn
};

// The preview's images, page by page, from the last time its pages were recorded.
struct PreviewImages {
  bool handed = true;  // the pages hand their images here; false: they draw them among their calls
  bool fresh = false;  // pages recorded since their images were last put over the page items
  std::vector<std::vector<PaintedImage>> pages;
};

// Puts the images recorded since last time over the preview's page items (the scene's top-level
// items, one a page in the pages' order), each shown averaged down to the pixels it covers and,
// where the zoom shows it larger than it is, smoothly enlarged. Where the scene is not that, the
// pages are recorded again with their images among their calls.
void show_page_images(PreviewImages& images, QPrintPreviewWidget& preview, QGraphicsScene& scene,
                      const QPrinter& printer);

}  // namespace plat
