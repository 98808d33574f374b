// The images of paint_as_image on a print preview's pages, shown by the preview itself. Qt's preview
// keeps every call of a page and replays it at the zoom it shows the page at; an image among those
// calls is scaled by bilinear sampling, which, showing an image of hundreds of dpi at tens, reads a
// pixel here and there and shows a dense drawing in bands. So the pages hand their images over
// (PainterDC::hand_images_to) and each is shown over its page, averaged down to the screen's pixels.
// For the print driver and tests (it names Qt types).
#pragma once
#include <QImage>
#include <QRect>
#include <QSize>

#include <vector>

#include "platform/qt_access.h"

class QGraphicsScene;
class QPrinter;
class QPrintPreviewWidget;

namespace plat {

// The image spread over a box of `size` device pixels and averaged onto them: each pixel the mean of
// the image over the pixel's square, in ARGB32 premultiplied. Of the box, the part `pixels`
// (counted from its corner), widened where needed to pixels whose edges fall on the image's pixel
// edges: *pixels becomes the part given, whose pixels are those of the whole box to a grey level,
// whatever part is asked for. Null for a part outside the box.
QImage average_onto_box(const QImage& image, QSize size, QRect* pixels);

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
