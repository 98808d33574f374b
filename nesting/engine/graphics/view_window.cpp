// The nesting view's window and its device-to-world conversions.
#include "nesting/engine/graphics/view_window.h"

#include <cmath>


namespace nest {
namespace {

// The test is written as !(step > 0), so a NaN step also returns the value unrounded, as a
// negative step does.
double round_to_grid(double value, const GridRounding& grid) {
  // A step of 0 (or no usable step) leaves the value as it is instead of dividing by it.
  if (!grid.snap_on || grid.cursor_shape != 0 || !(grid.snap_step > 0) ||
      !std::isfinite(grid.snap_step))
    return value;
  // Rounds to the nearest multiple, with halves going away from zero: at step 5, 12.5 becomes 2.5
  // steps, then 3, so 15, and -12.5 becomes -15.
  return std::round(value / grid.snap_step) * grid.snap_step;
}

}  // namespace

// With square pixels the fit and the centring are the shared view-window fit.
void fit_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v) {
  core::fit_view_scale(x0, y0, x1, y1, v);
}

void center_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v) {
  core::fit_window_aspect(x0, y0, x1, y1, v);
}

// Takes the world width of 8 pixels from device x 200 to 208, then multiplies by the diagonal
// factor; when those pixels span 4 world units the tolerance is about 5.657 and its half about
// 2.828.
void cursor_box_size(const core::ViewTransform& v, NestViewState& view) {
  const int from = 200;
  view.pick_tolerance =
      (core::device_to_world_x(from + kPickPixels, v) - core::device_to_world_x(from, v)) *
      kPickDiagonal;
  view.half_pick_tolerance = view.pick_tolerance * 0.5;
}

void set_nest_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v,
                          NestViewState& view) {
  // The fit must come first: centring keeps the window size the fit just set, and the pick
  // tolerance reads the scale the fit leaves.
  fit_view_window(x0, y0, x1, y1, v);
  center_view_window(x0, y0, x1, y1, v);
  cursor_box_size(v, view);
}

core::WorldRect sheet_view_extents(const core::ViewTransform& v, NestViewState& view) {
  // Overwrites stored view 0 and sets the count back to 0.
  view.previous_views[0] = core::sheet_window_rect(v, kNestSheetMargin);
  view.previous_count = 0;
  return view.previous_views[0];
}

double device_to_world_grid_x(int px, const core::ViewTransform& v, const GridRounding& grid) {
  return round_to_grid(core::device_to_world_x(px, v), grid);
}

double device_to_world_grid_y(int py, const core::ViewTransform& v, const GridRounding& grid) {
  return round_to_grid(core::device_to_world_y(py, v), grid);
}

double device_to_world_grid_len(int n, const core::ViewTransform& v, const GridRounding& grid) {
  return round_to_grid(core::device_to_world_length(n, v), grid);
}

int cursor_world_point(const NestViewState& view, const core::ViewTransform& v,
                       const GridRounding& grid, double& x, double& y) {
  // Each axis is rounded on its own, so only a snapped cursor lands on a grid crossing.
  x = device_to_world_grid_x(view.cursor.x, v, grid);
  y = device_to_world_grid_y(view.cursor.y, v, grid);
  return 1;
}

int cursor_device_and_world_point(const NestViewState& view, const core::ViewTransform& v,
                                  const GridRounding& grid, plat::IPoint& device, double& x,
                                  double& y) {
  // The device point is the raw cursor; only the world pair goes through the rounding.
  device = view.cursor;
  return cursor_world_point(view, v, grid, x, y);
}

void ortho_point(double previous_x, double previous_y, double& x, double& y) {
  // Previous (0,0) and point (3,4): 4 >= 3, so x becomes 0 and the point is (0,4); with (4,3), y
  // becomes 0.
  if (std::fabs(y - previous_y) >= std::fabs(x - previous_x))
    x = previous_x;
  else
    y = previous_y;
}

int segment_may_meet_window(double x1, double y1, double x2, double y2,
                            const core::ViewTransform& v) {
  // With the window from x 0 to 10, ends at x -1 and x 0 both pass x0, giving 0; ends at -1 and 5
  // go on to the other tests.
  if ((x1 <= v.x0 && x2 <= v.x0) || (x1 >= v.x1 && x2 >= v.x1) || (y1 <= v.y0 && y2 <= v.y0) ||
      (y1 >= v.y1 && y2 >= v.y1))
    return 0;
  return 1;
}

}  // namespace nest
