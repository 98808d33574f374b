// The nesting view's window: fit and centre of a world rectangle, the pick tolerance, device to
// world conversions with rounding to the snap step, the orthogonal constraint and the window test.
#pragma once
#include <array>

#include "core/geometry/view_transform.h"
#include "platform/types.h"

namespace nest {

// The nesting view shows the sheet with 3 % of its size around it on every side.
constexpr double kNestSheetMargin = 0.03;
// Pick tolerance: 8 pixels along the diagonal.
constexpr int kPickPixels = 8;
constexpr double kPickDiagonal = 1.4142136;

// What rounds a device-to-world conversion: snap on, its step, and the cursor shape (rounding
// only while the drawn cross-hair, shape 0, is the cursor).
struct GridRounding {
  bool snap_on = false;
  double snap_step = 0;
  int cursor_shape = 0;
};

// The view's records beside its transform, held by the view's drawing context.
struct NestViewState {
  double pick_tolerance = 0;       // world units
  double half_pick_tolerance = 0;
  plat::IPoint cursor;             // last mouse position, device units
  bool big_cursor = false;         // cross-hair lines across the whole view (a setting)
  int cursor_shape = 0;            // 0 the drawn cross-hair, else a cursor picture is shown
  std::array<core::WorldRect, 10> previous_views{};
  int previous_count = 0;
};

// Sets the world window and both scales so that the rectangle fills the client area; the window
// starts at x0, y0 and extends beyond x1 or y1 on the longer side.
void fit_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v);
// Shifts the window, same size, so that its centre is the rectangle's.
void center_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v);
// Recomputes the pick tolerance and its half from the current scale (never rounded).
void cursor_box_size(const core::ViewTransform& v, NestViewState& view);
// Fit, centre, pick tolerance: the way every command, zoom, resize and sheet change sets the view.
void set_nest_view_window(double x0, double y0, double x1, double y1, core::ViewTransform& v,
                          NestViewState& view);
// The sheet rectangle (the transform's sheet fields) with its 3 % margins, stored as previous
// view 0 with the count reset; callers pass it on to set_nest_view_window.
core::WorldRect sheet_view_extents(const core::ViewTransform& v, NestViewState& view);

// Device to world, rounded to the snap step when the grid says so.
double device_to_world_grid_x(int px, const core::ViewTransform& v, const GridRounding& grid);
double device_to_world_grid_y(int py, const core::ViewTransform& v, const GridRounding& grid);
double device_to_world_grid_len(int n, const core::ViewTransform& v, const GridRounding& grid);
// The cursor's device point through the two conversions above. Returns 1.
int cursor_world_point(const NestViewState& view, const core::ViewTransform& v,
                       const GridRounding& grid, double& x, double& y);
int cursor_device_and_world_point(const NestViewState& view, const core::ViewTransform& v,
                                  const GridRounding& grid, plat::IPoint& device, double& x,
                                  double& y);

// Keeps the point on a vertical or horizontal line through the previous point, whichever is
// nearer; a tie is vertical.
void ortho_point(double previous_x, double previous_y, double& x, double& y);
// 0 when both ends lie on or beyond the same edge of the world window, else 1.
int segment_may_meet_window(double x1, double y1, double x2, double y2, const core::ViewTransform& v);

}  // namespace nest
