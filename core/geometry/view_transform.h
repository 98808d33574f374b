// The view transform: the world window of a picture and its mapping to device pixels, the
// world-side clipping, the view-window fit and the sheet window. Each function takes the
// transform it works on as its last argument; a drawing context carries one (draw_context.h).
#pragma once
#include <array>
#include <cmath>
#include <cstdint>

#include "core/geometry/geom2d.h"

namespace core {

// World x0..x1 (left to right), y0..y1 (bottom to top); world (x0, y0) lands on the device
// origin (left, bottom).
struct ViewTransform {
  double x0 = 0, y0 = 0, x1 = 1000, y1 = 1000;
  double scale_x = 1, scale_y = 1;  // world units per pixel
  int left = 0, top = 0, right = 1000, bottom = 1000;
  int device_width = 1000, device_height = 1000;  // screen size in pixels
  // Scale Y over scale X. 1.0 in the simulator; the nesting program sets its screen's factor.
  double pixel_aspect = 1.0;
  double pick_small = 6, pick_large = 8;  // world units: 6 and 8 pixels
  double sheet_x = 0, sheet_y = 0, sheet_width = 1000, sheet_height = 1000;
};

// One world unit per pixel over the device box left..right x top..bottom, world (0, 0) at its
// lower-left corner: the start of a preview that fits its own picture into the box.
inline void set_unit_view(ViewTransform& v, int left, int top, int right, int bottom) {
  v.left = left;
  v.top = top;
  v.right = right;
  v.bottom = bottom;
  v.x0 = 0;
  v.y0 = 0;
  v.x1 = right - left > 1 ? right - left : 1;
  v.y1 = bottom - top > 1 ? bottom - top : 1;
  v.scale_x = v.scale_y = 1;
}

// The smallest world window set_view_window accepts (the wheel zoom's own lower limit): a box of
// one point (the extents of a single point element) is widened to this about its centre instead
// of giving a zero scale.
constexpr double kMinViewWindow = 0.01;

struct WorldRect {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  friend bool operator==(const WorldRect&, const WorldRect&) = default;
};

// The previous-view ring of the graphic view: 9 slots, top and bottom index (empty when equal), so
// it holds at most 8 windows; slot[top] is the newest.
struct ViewHistory {
  static constexpr int kSlots = 9;
  std::array<WorldRect, kSlots> slot{};  // not "slots": a Qt keyword where Qt is included
  int top = 0;
  int bottom = 0;
};
// top moves on (0 after 8) and takes the window; when it meets bottom the oldest window goes.
void push_view(ViewHistory& history, const WorldRect& window);
// The newest window, and top moves back (8 after 0); false when the ring is empty.
bool pop_view(ViewHistory& history, WorldRect& window);

// Conversions. Values compute in 64 bits and are clamped to +-2147483647; NaN counts as beyond
// the positive end. Inline: every primitive converts every point through them.
namespace detail {
// The rounding of a pixel offset, limited to +-2147483647; NaN lands past the positive end so
// that whatever it reaches is culled or clipped away.
inline std::int64_t pixel_offset(double v) {
  constexpr double kIntMax = 2147483647.0;
  if (std::isnan(v) || v > kIntMax) return 2147483647;
  if (v < -kIntMax) return -2147483647;
  // floor(v + 0.50005) without a library call: truncate, then step down below zero.
  const double w = v + 0.50005;
  std::int64_t i = static_cast<std::int64_t>(w);
  if (static_cast<double>(i) > w) --i;
  return i;
}
inline int clamp_int(std::int64_t v) {
  if (v > 2147483647) return 2147483647;
  if (v < -2147483647) return -2147483647;
  return static_cast<int>(v);
}
}  // namespace detail

inline int world_to_device_x(double x, const ViewTransform& v) {
  return detail::clamp_int(std::int64_t{v.left} + detail::pixel_offset((x - v.x0) / v.scale_x));
}
inline int world_to_device_y(double y, const ViewTransform& v) {
  return detail::clamp_int(std::int64_t{v.bottom} - detail::pixel_offset((y - v.y0) / v.scale_y));
}
inline int world_to_device_length(double len, const ViewTransform& v) {
  return detail::clamp_int(detail::pixel_offset(len / v.scale_x + 0.000005));
}
inline double device_to_world_x(int px, const ViewTransform& v) {
  return (static_cast<double>(px) - v.left) * v.scale_x + v.x0;
}
inline double device_to_world_y(int py, const ViewTransform& v) {
  return (static_cast<double>(v.bottom) - py) * v.scale_y + v.y0;
}
inline double device_to_world_length(int n, const ViewTransform& v) { return n * v.scale_x; }

// Outcodes of a point against the world window: 8 left, 4 right, 2 below, 1 above.
int window_outcode(double x, double y, const ViewTransform& v);
// 0 both inside (outputs = inputs), 1 clipped, -1 nothing visible (also for NaN coordinates).
// Each outside end's crossing is found once, on the open edges: a segment that only touches or
// passes a corner gives -1, where the Cohen-Sutherland clippers of kloma and the sheet program
// leave the corner point (tests/clippers compares them).
int clip_segment_to_window(const Point2D& p1, const Point2D& p2, Point2D& out1, Point2D& out2,
                           const ViewTransform& v);
// The window crossing for the outside end p of the segment s-e: 1, or -1 when there is none.
int clip_line_to_window(const Point2D& p, const Point2D& s, const Point2D& e, Point2D& out,
                        const ViewTransform& v);

// The aspect fit and pick tolerances only. A rectangle with a NaN or infinite side leaves the
// view as it was. (set_view_window in draw_context.h adds the device window of a surface.)
void fit_view_scale(double x0, double y0, double x1, double y1, ViewTransform& v);
// Moves the current window (same size) so that its centre is the rectangle's centre.
void fit_window_aspect(double x0, double y0, double x1, double y1, ViewTransform& v);
// The simulator's sheet margin: 5 % of the sheet's size on each side.
constexpr double kSheetWindowMargin = 0.05;
// The sheet rectangle widened on each side by the margin times the sheet's size along that axis.
WorldRect sheet_window_rect(const ViewTransform& v, double margin = kSheetWindowMargin);
// Stores the sheet window as the history's first entry and makes it the current position: the
// ring starts again from the sheet, empty.
WorldRect set_sheet_window(ViewHistory& history, const ViewTransform& v);

}  // namespace core
