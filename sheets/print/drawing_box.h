// A drawing printed fitted and centred into a box of the page, turned by a quarter turn when asked.
#pragma once

#include "core/geometry/draw_context.h"
#include "sheets/drawing/drawing_model.h"

namespace sheets {

// x, y the box's bottom-left in mm, Y up. The drawing's extents count at least 1 each way; turned,
// each point (px, py) becomes (-py, px) and a text's angle grows by a quarter turn. Drawn in the
// context's pen colour fix-up, pen width and line types, clipped to the box grown by the pen's
// width, so that the edges on the box's sides print whole.
void print_drawing_in_box(const PartDrawing& drawing, double x, double y, double width, double height,
                          bool turned, core::DrawContext& dc);

}  // namespace sheets
