// The nesting program's drawing primitives in world coordinates (points, rectangles, segments,
// circles, arcs) clipped or culled against the view, the NOT-XOR rubber bands and the cross-hair.
#pragma once
#include <vector>

#include "core/geometry/draw_context.h"
#include "core/geometry/view_transform.h"
#include "nesting/engine/graphics/view_window.h"
#include "platform/device_context.h"

namespace nest {

// The nesting program's drawing context: the shared one (device, view, pen colour and style,
// background) with the rest of the current pen, and for the view the cursor records the rubber
// bands reach. A preview or a print page builds its own and never draws rubber bands.
class NestDrawContext : public core::DrawContext {
 public:
  NestDrawContext() = default;
  NestDrawContext(plat::DeviceContext& device, const core::ViewTransform& view)
      : core::DrawContext(device, view, core::DrawState{}) {}

  int pen_width = 1;              // device pixels (the print width on a printer)
  int line_type = 0;              // 0 continuous, else dashed by the pattern
  std::vector<int> dash_pattern;  // pixels (line_type_pattern)
  NestViewState view_state;
};

// The cross-hair's shown flag: a program record that pairs its draw and erase.
struct CrossHairState {
  bool shown = false;
};
CrossHairState& cross_hair_state();

// A clip window in world units: left, top, right, bottom with top > bottom.
struct ClipWindow {
  double left = 0, top = 0, right = 0, bottom = 0;
};

// Device points further than this beyond the device window never reach the device: the segments
// that reach so far are cut to the window first.
constexpr int kSafeDeviceMargin = 32768;

// Whether a device point lies near enough to the view to be handed to the device.
bool in_safe_zone(const plat::IPoint& p, const core::ViewTransform& v);

// Cuts the segment to the window: 0 when it lies wholly outside or an end is no finite number, 1
// with the cut segment. Kept apart from the sheet program's clip_segment, which keeps an end's y
// on a nearly vertical line and cuts endless ends, and from rund's window clipper, which gives
// nothing for a segment that only touches a corner (tests/clippers compares them).
int clip_line(const ClipWindow& w, double& x1, double& y1, double& x2, double& y2);
// The device window widened by a pixel on every side, in world units.
ClipWindow view_clip_window(const core::ViewTransform& v);

// The view's and the device's fixed limits for one drawing, worked out once instead of once an
// entity: a whole sheet converts them hundreds of thousands of times otherwise.
struct ViewBounds {
  ClipWindow window;     // view_clip_window
  plat::IRect clip;      // the device's clip box
  ClipWindow clip_deep;  // world box a pixel inside the clip box
  ClipWindow inner;      // within the view, the window and clip_deep, a pixel short of each
  double tiny_r2 = -1;   // an arc radius squared below this is under half a pixel
};
ViewBounds view_bounds(const NestDrawContext& c);

// "+" of 3 pixels (5 on a device wider than 640 mm), current pen.
void draw_point_marker(double x, double y, NestDrawContext& c);
// The four sides from (x0, y0) round, current pen, never dashed, each cut to the view.
void draw_rectangle(double x0, double y0, double x1, double y1, NestDrawContext& c);
void draw_segment_clipped(double x1, double y1, double x2, double y2, NestDrawContext& c);
void draw_circle_clipped(double cx, double cy, double r, NestDrawContext& c);
// clockwise 0: counter-clockwise from start to end; equal ends give a full turn.
void draw_arc_clipped(double sx, double sy, double ex, double ey, double cx, double cy,
                      int clockwise, NestDrawContext& c);
// The same with the bounds of the caller's drawing.
void draw_segment_clipped(double x1, double y1, double x2, double y2, NestDrawContext& c,
                          const ViewBounds& b);
void draw_circle_clipped(double cx, double cy, double r, NestDrawContext& c, const ViewBounds& b);
void draw_arc_clipped(double sx, double sy, double ex, double ey, double cx, double cy,
                      int clockwise, NestDrawContext& c, const ViewBounds& b);
// The same device calls without the cuts and culls, for a segment whose ends, or an arc or circle
// whose centre and ends, the caller knows to lie within b.inner (a placed part whose box does):
// such a segment is never cut, and such an arc or circle never culled, whatever its radius.
void draw_segment_inside(double x1, double y1, double x2, double y2, NestDrawContext& c);
void draw_circle_inside(double cx, double cy, double r, NestDrawContext& c, const ViewBounds& b);
void draw_arc_inside(double sx, double sy, double ex, double ey, double cx, double cy, int clockwise,
                     NestDrawContext& c, const ViewBounds& b);
// The number of chords draw_arc_clipped divides an arc into (at least 1, at most 500).
int arc_chord_count(double sweep, double r, const core::ViewTransform& v);

// Rubber bands: NOT-XOR with a solid black one-pixel pen, so that drawing one twice removes it.
// The cross-hair is hidden while they draw; the raster mode stays NOT-XOR afterwards.
void rubber_line(const plat::IPoint& p1, const plat::IPoint& p2, NestDrawContext& c);
void rubber_segment_xor(double x1, double y1, double x2, double y2, NestDrawContext& c);
// Dotted when p1 lies to the right of p2.
void rubber_box(const plat::IPoint& p1, const plat::IPoint& p2, NestDrawContext& c);
// Dotted while a pick window is dragged from right to left.
void rubber_window(double x1, double y1, double x2, double y2, bool pick_window, NestDrawContext& c);
// Leaves the canvas pen solid black.
void rubber_point_marker(double x, double y, NestDrawContext& c);

// The cross-hair: 10-pixel arms, or lines across the view with the big cursor. Drawn only when
// not shown and no cursor shape is set; erased only when shown.
void draw_cross_hair(const plat::IPoint& p, NestDrawContext& c);
void erase_cross_hair(const plat::IPoint& p, NestDrawContext& c);

// Hides the cross-hair for the life of the scope and shows it again if it was shown.
class CrossHairHidden {
 public:
  explicit CrossHairHidden(NestDrawContext& c) : c_(c), shown_(cross_hair_state().shown) {
    if (shown_) erase_cross_hair(c_.view_state.cursor, c_);
  }
  ~CrossHairHidden() {
    if (shown_) draw_cross_hair(c_.view_state.cursor, c_);
  }
  CrossHairHidden(const CrossHairHidden&) = delete;
  CrossHairHidden& operator=(const CrossHairHidden&) = delete;

 private:
  NestDrawContext& c_;
  bool shown_;
};

}  // namespace nest
