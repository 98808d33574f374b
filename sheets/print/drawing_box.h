// A drawing printed fitted and centred into a box of the page, turned by a quarter turn when asked.
#pragma once

#include "core/geometry/draw_context.h"
#include "sheets/drawing/drawing_model.h"

namespace sheets {

// The pen of the sheet's frame lines, mm; some of them run along a drawing box's sides.
constexpr double kSheetFramePen = 0.5;

// A drawing of more entities than this is shown in a print preview as one image of its box at the
// printer's resolution: the preview keeps every shape of every page, which for the few drawings of
// hundreds of thousands of entities (perforated sheets, arrays) would take gigabytes. A printer and
// a PDF file, which keep nothing of a page once it is drawn, get every shape whatever their number:
// lines at their pen width, texts as text.
constexpr int kDrawingBoxMostShapes = 20000;
// That image is drawn at no more than 600 dpi, what printers print (a PDF page counts 1200), and
// in no more than 8 million pixels (32 MB), which the 2D drawing's own page passes from some
// 440 dpi: the preview keeps each box's image, and beside it, while it shows the box smaller than
// the image, the part on the screen averaged down to the screen's pixels.
constexpr int kDrawingBoxImageDpi = 600;
constexpr long long kDrawingBoxImagePixels = 8LL << 20;

// How a drawing is drawn into its box: as one image where the device keeps every call and the
// drawing passes kDrawingBoxMostShapes, else shape by shape; or the one or the other.
enum class BoxDrawing { kByEntities, kShapes, kImage };

// x, y the box's bottom-left in mm, Y up. The drawing's extents count at least 1 each way; turned,
// each point (px, py) becomes (-py, px) and a text's angle grows by a quarter turn. The drawing is
// fitted, centred, into the box less a margin on every side: half the frame pen, a pen width of
// white and half the pen, so that it never touches a frame line drawn on the box's side. Drawn in
// the context's pen colour fix-up, pen width and line types, clipped to the box; nothing when the
// box has no room inside that margin.
void print_drawing_in_box(const PartDrawing& drawing, double x, double y, double width, double height,
                          bool turned, core::DrawContext& dc, BoxDrawing how = BoxDrawing::kByEntities);

}  // namespace sheets
