// The cleared view, grid dots, clamps and division lines.
#include "nesting/engine/graphics/sheet_drawing.h"

#include <cmath>
#include <vector>

#include "core/geometry/primitives.h"

namespace nest {

// Clears the view to the background and draws grid dots, clamp rectangles and division lines,
// hiding the cross-hair while pixels are written directly. draw_grid_dots returns 0 only when the
// step is under three pixels (scale_x * 3 world units) or not finite, and the negated test also
// catches NaN; otherwise it returns 1, even when no dot falls in the view. Dots sit on multiples
// of the step inside the world view: x0 0.5, x1 9 and step 2 give columns 2, 4, 6 and 8. Device
// rows are converted once, and pixels are set in copy mode with the previous mode restored
// afterwards. Mode 1 draws dots in the given colour, and any other mode erases them with the
// background. draw_clamp and draw_division_line leave their raster mode and pen on the context; an
// unknown division type keeps the current ones.
void clear_view(NestDrawContext& c) {
  CrossHairHidden hidden(c);
  c.device().fill_rect({c.view.left, c.view.top, c.view.right, c.view.bottom},
                       c.pen.background_colour);
}

bool grid_too_dense(double step, const core::ViewTransform& v) {
  return !(v.scale_x * 3 <= step) || !std::isfinite(step);
}

int draw_grid_dots(int mode, double step, plat::Color colour, NestDrawContext& c) {
  const core::ViewTransform& v = c.view;
  if (grid_too_dense(step, v)) return 0;
  const double first_x = std::ceil(v.x0 / step) * step;
  const double first_y = std::ceil(v.y0 / step) * step;
  const double columns = std::floor((v.x1 - first_x) / step + 1.0);
  const double rows = std::floor((v.y1 - first_y) / step + 1.0);
  if (!(columns >= 1) || !(rows >= 1)) return 1;
  std::vector<int> row_y(static_cast<std::size_t>(rows));
  for (std::size_t j = 0; j < row_y.size(); ++j)
    row_y[j] = core::world_to_device_y(first_y + static_cast<double>(j) * step, v);
  CrossHairHidden hidden(c);
  const plat::RasterMode previous = c.device().set_raster_mode(plat::RasterMode::Copy);
  const plat::Color dot = mode == 1 ? colour : c.pen.background_colour;
  for (double i = 0; i < columns; ++i) {
    const int x = core::world_to_device_x(first_x + i * step, v);
    for (const int y : row_y) c.device().set_pixel(x, y, dot);
  }
  c.device().set_raster_mode(previous);
  return 1;
}

void draw_clamp(int mode, double x0, double y0, double x1, double y1, const NestColours& colours,
                NestDrawContext& c) {
  c.device().set_raster_mode(plat::RasterMode::Copy);
  c.pen.pen_style = plat::PenStyle::Solid;
  if (mode == 0) c.pen.pen_colour = c.pen.background_colour;
  if (mode == 1) c.pen.pen_colour = colours.border;
  draw_rectangle(x0, y0, x1, y1, c);
}

int draw_division_line(int type, std::span<const WorldSegment> segments, const NestColours& colours,
                       NestDrawContext& c) {
  switch (type) {
    case 0:
      c.device().set_raster_mode(plat::RasterMode::Copy);
      c.pen.pen_style = plat::PenStyle::Solid;
      c.pen.pen_colour = c.pen.background_colour;
      break;
    case 1:
      c.device().set_raster_mode(plat::RasterMode::Copy);
      c.pen.pen_style = plat::PenStyle::Solid;
      c.pen.pen_colour = colours.work_area;
      break;
    case 2:
      c.device().set_raster_mode(plat::RasterMode::Xor);
      c.pen.pen_style = plat::PenStyle::Dot;
      c.pen.pen_colour = colours.drag;
      break;
    default:
      break;
  }
  for (const WorldSegment& s : segments) draw_segment_clipped(s.x1, s.y1, s.x2, s.y2, c);
  return 1;
}

}  // namespace nest
