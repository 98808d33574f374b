// Drawing the sheet around the placed parts: the cleared view, grid dots, clamp rectangles and
// division lines.
#pragma once
#include <span>

#include "nesting/engine/graphics/nest_primitives.h"

namespace nest {

// The colours of the nest drawing, in the settings' order.
struct NestColours {
  plat::Color figure = 0;
  plat::Color border = 0;
  plat::Color drag = 0;
  plat::Color sequence = 0;
  plat::Color remaining = 0;
  plat::Color work_area = 0xFFFFFF;
};

struct WorldSegment {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// Fills the view's client area with the background, the cross-hair hidden around it.
void clear_view(NestDrawContext& c);
// Whether a grid step is too dense to draw: less than 3 pixels.
bool grid_too_dense(double step, const core::ViewTransform& v);
// Grid dots over the view (mode 1 in the colour, 0 in the background), copy raster mode, the
// cross-hair hidden around them. 0 without drawing when the grid is too dense, else 1.
int draw_grid_dots(int mode, double step, plat::Color colour, NestDrawContext& c);
// A clamp's rectangle: mode 0 in the background, 1 in the border colour, other modes in the
// pen colour as it is; copy raster mode, solid.
void draw_clamp(int mode, double x0, double y0, double x1, double y1, const NestColours& colours,
                NestDrawContext& c);
// A division polyline: type 0 erases (background), 1 draws (work-area colour), 2 XOR dotted in the
// drag colour, other types keep the pen. Returns 1.
int draw_division_line(int type, std::span<const WorldSegment> segments, const NestColours& colours,
                       NestDrawContext& c);

}  // namespace nest
