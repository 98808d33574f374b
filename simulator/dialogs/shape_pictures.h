// Pictures of the punch shapes: the shape buttons and the preview of the die library and tool
// shape dialogs, drawn with the simulator's own hit drawing so they look like the hits in the view.
#pragma once
#include "core/geometry/drawing_model.h"
#include "platform/device_context.h"

namespace sim {

struct ShapePictureColours {
  plat::Color pen = 0;
  plat::Color background = 0xFFFFFF;
};

// Fills the dc's clip box with the background and draws shape code 1..9 (sample sizes) or the
// special shape's outline (code 11) fitted into it; "CP", and code 11 without a shape, show their
// code text. The program's view and pen are left as they were.
void paint_shape_picture(plat::DeviceContext& dc, int code, const core::ShapeHead* special,
                         const ShapePictureColours& colours);

}  // namespace sim
