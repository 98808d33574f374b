// The nesting program's clipped primitives, rubber bands and cross-hair.
#include "nesting/engine/graphics/nest_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/geometry/primitives.h"
#include "core/geometry/line_types.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Draws world-coordinate shapes on the device through the view transform and guards the device in
// two ways. clip_line cuts segments to a window one pixel beyond the view, and the boxes of
// circles and arcs are culled against the world view and the device's clip box. view_bounds works
// out those windows once, so a caller drawing many entities can pass them to the ViewBounds
// overloads, or to the _inside calls for shapes it knows lie within b.inner. Arcs, and circles
// that are dashed or reach past kSafeDeviceMargin, become chord polylines through ChordPath.
// Rubber bands and the cross-hair draw in NOT-XOR, so the cross-hair's shown flag in the
// program-wide state must follow every draw and erase to keep them paired.
constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxClipPasses = 16;  // each pass puts one end on an edge; rounding may need a few more
constexpr int kCrossHairArm = 10;
const plat::Pen kBandPen{plat::PenStyle::Solid, 1, 0};

using plat::BrushScope;
using plat::PenScope;

[[gnu::always_inline]] inline plat::IPoint to_device(double x, double y, const core::ViewTransform& v) {
  return {core::world_to_device_x(x, v), core::world_to_device_y(y, v)};
}

// Style and colour come from the shared pen state; the width comes from the nesting context.
plat::Pen current_pen(const NestDrawContext& c) { return {c.pen.pen_style, c.pen_width, c.pen.pen_colour}; }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A circle's box lies wholly beside the device context's clip box. A box that reaches a pixel or
// more into the clip box on every side is decided in world units without dividing.
bool outside_clip_box(double cx, double cy, double r, const core::ViewTransform& v, const ViewBounds& b) {
  const ClipWindow& deep = b.clip_deep;
  if (cx + r >= deep.left && cx - r <= deep.right && cy - r <= deep.top && cy + r >= deep.bottom)
    return false;
  // Otherwise the box is compared in device pixels. World y runs up and device y runs down, so cy
  // - r gives the box's lowest row and cy + r its highest.
  const plat::IRect& clip = b.clip;
  return core::world_to_device_x(cx + r, v) < clip.left ||
         core::world_to_device_x(cx - r, v) > clip.right ||
         core::world_to_device_y(cy - r, v) < clip.top ||
         core::world_to_device_y(cy + r, v) > clip.bottom;
}

// One expression for the radius wherever an arc is measured, so every path rounds it alike.
double squared_radius(double ex, double ey, double cx, double cy) {
  return (ex - cx) * (ex - cx) + (ey - cy) * (ey - cy);
}

// Draws a polyline's pieces, through a dash writer when the pen has a line type, and keeps pieces
// that reach far beyond the view off the device by cutting them to the view.
class ChordPath {
 public:
  ChordPath(NestDrawContext& c, const ClipWindow& window) : c_(c), window_(window) {
    // When the pen is dashed, one writer serves every piece of the path.
    if (c.line_type != 0) writer_.emplace(c.device(), c.dash_pattern);
  }

  void start(const core::Point2D& p) {
    const plat::IPoint d = to_device(p.x, p.y, c_.view);
    // A far start is not handed to the device; the first line_to reaches it through the clipper
    // instead.
    if (in_safe_zone(d, c_.view)) move(d);
    from_ = p;
    from_device_ = d;
  }

  void line_to(const core::Point2D& p) {
    const plat::IPoint d = to_device(p.x, p.y, c_.view);
    // When both ends are near the view, the piece is drawn in device units without clipping. The
    // move is skipped when the device already stands at the start, so consecutive chords join into
    // one path.
    if (in_safe_zone(from_device_, c_.view) && in_safe_zone(d, c_.view)) {
      if (!at_ || *at_ != from_device_) move(from_device_);
      draw(d);
    } else {
      // Otherwise the piece is cut to the view window in world units, and only its cut part
      // reaches the device.
      double x1 = from_.x, y1 = from_.y, x2 = p.x, y2 = p.y;
      if (clip_line(window_, x1, y1, x2, y2)) {
        const plat::IPoint a = to_device(x1, y1, c_.view);
        if (!at_ || *at_ != a) move(a);
        draw(to_device(x2, y2, c_.view));
      }
    }
    // The end is kept even when the piece was cut away, so the next piece starts from the true
    // point.
    from_ = p;
    from_device_ = d;
  }

 private:
  void move(const plat::IPoint& d) {
    if (writer_)
      writer_->move_to(d.x, d.y);
    else
      c_.device().move_to(d.x, d.y);
    at_ = d;
  }
  void draw(const plat::IPoint& d) {
    if (writer_)
      writer_->line_to(d.x, d.y);
    else
      c_.device().line_to(d.x, d.y);
    at_ = d;
  }

  NestDrawContext& c_;
  ClipWindow window_;
  std::optional<core::DashLineWriter> writer_;
  std::optional<plat::IPoint> at_;  // the device's current position, once the path has set it
  core::Point2D from_;
  plat::IPoint from_device_;
};

// The device box of a world rectangle, its far sides brought to just outside the device window.
plat::IRect band_box(const plat::IPoint& a, const plat::IPoint& b, const core::ViewTransform& v) {
  // Clamping to one pixel beyond the view keeps the outline of a huge window off the device, while
  // its clamped sides stay just out of sight.
  auto cx = [&](int x) { return std::clamp(x, v.left - 1, v.right + 1); };
  auto cy = [&](int y) { return std::clamp(y, v.top - 1, v.bottom + 1); };
  return {cx(a.x), cy(a.y), cx(b.x), cy(b.y)};
}

void cross_hair_lines(const plat::IPoint& p, NestDrawContext& c) {
  // Under NOT-XOR a second identical call restores the pixels, which is how erase_cross_hair
  // works.
  plat::DcToolSaver saver(c.device());
  c.device().set_raster_mode(plat::RasterMode::NotXor);
  c.device().select_pen(kBandPen);
  if (c.view_state.big_cursor) {
    c.device().move_to(c.view.left, p.y);
    c.device().line_to(c.view.right, p.y);
    c.device().move_to(p.x, c.view.top);
    c.device().line_to(p.x, c.view.bottom);
  } else {
    c.device().move_to(p.x - kCrossHairArm, p.y);
    c.device().line_to(p.x + kCrossHairArm, p.y);
    c.device().move_to(p.x, p.y - kCrossHairArm);
    c.device().line_to(p.x, p.y + kCrossHairArm);
  }
}

// Runs a rubber band's drawing with the cross-hair hidden and the raster mode NOT-XOR.
template <class Draw>
void rubber_band(NestDrawContext& c, Draw draw) {
  // The cross-hair is erased and redrawn at the same recorded cursor, so the NOT-XOR pair cancels
  // exactly.
  const plat::IPoint at = c.view_state.cursor;
  const bool shown = cross_hair_state().shown;
  if (shown) erase_cross_hair(at, c);
  c.device().set_raster_mode(plat::RasterMode::NotXor);
  draw();
  if (shown) draw_cross_hair(at, c);
}

}  // namespace

bool in_safe_zone(const plat::IPoint& p, const core::ViewTransform& v) {
  // The values are widened to long long so that adding the margin to an int edge near its limit
  // cannot overflow.
  return p.x >= static_cast<long long>(v.left) - kSafeDeviceMargin &&
         p.x <= static_cast<long long>(v.right) + kSafeDeviceMargin &&
         p.y >= static_cast<long long>(v.top) - kSafeDeviceMargin &&
         p.y <= static_cast<long long>(v.bottom) + kSafeDeviceMargin;
}

CrossHairState& cross_hair_state() { return plat::state<CrossHairState>(); }

int clip_line(const ClipWindow& w, double& x1, double& y1, double& x2, double& y2) {
  if (!finite(x1, y1) || !finite(x2, y2)) return 0;
  enum { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };
  // These are outcodes. The window's top is its larger y, so above means y > top.
  auto flags = [&](double x, double y) {
    return (x < w.left ? kLeft : 0) | (x > w.right ? kRight : 0) | (y > w.top ? kAbove : 0) |
           (y < w.bottom ? kBelow : 0);
  };
  // Cuts one end at a vertical (x = edge) or horizontal (y = edge) edge.
  auto cut_x = [&](double& x, double& y, double edge) {
    // A horizontal segment keeps its y and skips the division. A vertical segment beside the
    // window never reaches this line, because both of its ends share the flag and are refused.
    if (x2 != x1 && y2 != y1) y = (y2 - y1) * (edge - x1) / (x2 - x1) + y1;
    x = edge;
  };
  auto cut_y = [&](double& x, double& y, double edge) {
    if (x2 != x1 && y2 != y1) x = (x2 - x1) * (edge - y1) / (y2 - y1) + x1;
    y = edge;
  };
  // Each pass cuts every flagged end, end 1 first, and end 2's cut uses the new end 1. With a
  // window of 0..10 both ways, (-5, 5) to (5, 15) becomes (0, 10) to (0, 10), a point at the
  // corner, which the next pass accepts.
  for (int pass = 0; pass < kMaxClipPasses; ++pass) {
    const int f1 = flags(x1, y1);
    const int f2 = flags(x2, y2);
    if (f1 & f2) return 0;
    if (f1 == 0 && f2 == 0) return 1;
    if (f1 & kLeft) cut_x(x1, y1, w.left);
    if (f2 & kLeft) cut_x(x2, y2, w.left);
    if (f1 & kRight) cut_x(x1, y1, w.right);
    if (f2 & kRight) cut_x(x2, y2, w.right);
    if (f1 & kAbove) cut_y(x1, y1, w.top);
    if (f2 & kAbove) cut_y(x2, y2, w.top);
    if (f1 & kBelow) cut_y(x1, y1, w.bottom);
    if (f2 & kBelow) cut_y(x2, y2, w.bottom);
  }
  // A segment still unsettled after kMaxClipPasses passes counts as outside.
  return 0;
}

ClipWindow view_clip_window(const core::ViewTransform& v) {
  return {core::device_to_world_x(v.left - 1, v), core::device_to_world_y(v.top - 1, v),
          core::device_to_world_x(v.right + 1, v), core::device_to_world_y(v.bottom + 1, v)};
}

ViewBounds view_bounds(const NestDrawContext& c) {
  const core::ViewTransform& v = c.view;
  ViewBounds b;
  b.window = view_clip_window(v);
  b.clip = c.device().clip_box();
  // clip_deep lies a pixel inside the clip box, so a circle overlapping it surely meets the clip
  // box.
  b.clip_deep = {core::device_to_world_x(b.clip.left + 1, v), core::device_to_world_y(b.clip.top + 1, v),
                 core::device_to_world_x(b.clip.right - 1, v), core::device_to_world_y(b.clip.bottom - 1, v)};
  // A pixel short of every limit, and a little more far from the origin, leaves room for the
  // rounding of the callers' own boxes.
  const double reach = std::fabs(v.x0) + std::fabs(v.x1) + std::fabs(v.y0) + std::fabs(v.y1);
  // This is one pixel in world units, since scale is world units per pixel, grown with the view's
  // distance from the origin.
  const double px = std::max(std::fabs(v.scale_x), std::fabs(v.scale_y)) + 1e-9 * reach;
  // inner is the overlap of the world view, the window and clip_deep, with each side pulled in by
  // px.
  b.inner = {std::max({v.x0, b.window.left, b.clip_deep.left}) + px,
             std::min({v.y1, b.window.top, b.clip_deep.top}) - px,
             std::min({v.x1, b.window.right, b.clip_deep.right}) - px,
             std::max({v.y0, b.window.bottom, b.clip_deep.bottom}) + px};
  const bool usable = v.scale_x > 0 && v.scale_y > 0 && std::isfinite(px) && finite(v.x0, v.y0) &&
                      finite(v.x1, v.y1);
  if (!usable) b.inner = {1, 0, 0, 0};  // empty: nothing counts as inside
  // With a bad scale, tiny_r2 stays -1, so no squared radius counts as tiny. A scale of 0.5 gives
  // about 0.0625, so a radius of 0.2 (0.04 squared) draws one pixel.
  if (v.scale_x > 0 && std::isfinite(v.scale_x)) b.tiny_r2 = (0.4999 * v.scale_x) * (0.4999 * v.scale_x);
  return b;
}

void draw_point_marker(double x, double y, NestDrawContext& c) {
  if (!finite(x, y)) return;
  const plat::IPoint p = to_device(x, y, c.view);
  // A far point is skipped whole rather than cut, because a marker has no segment to clip.
  if (!in_safe_zone(p, c.view)) return;
  const int s = core::marker_size(c.device());
  PenScope pen(c.device(), current_pen(c));
  c.device().move_to(p.x - s, p.y);
  c.device().line_to(p.x + s, p.y);
  c.device().move_to(p.x, p.y - s);
  c.device().line_to(p.x, p.y + s);
}

void draw_rectangle(double x0, double y0, double x1, double y1, NestDrawContext& c) {
  const ClipWindow w = view_clip_window(c.view);
  const std::array<core::Point2D, 5> corners{{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}, {x0, y0}}};
  PenScope pen(c.device(), current_pen(c));
  // Five corners close the loop. Each of the four sides is cut on its own and drawn straight to
  // the device, so the line type is ignored.
  for (std::size_t i = 0; i + 1 < corners.size(); ++i) {
    double ax = corners[i].x, ay = corners[i].y, bx = corners[i + 1].x, by = corners[i + 1].y;
    if (!clip_line(w, ax, ay, bx, by)) continue;
    const plat::IPoint a = to_device(ax, ay, c.view);
    const plat::IPoint b = to_device(bx, by, c.view);
    c.device().move_to(a.x, a.y);
    c.device().line_to(b.x, b.y);
  }
}

void draw_segment_clipped(double x1, double y1, double x2, double y2, NestDrawContext& c) {
  // This overload works out the window again on every call.
  if (!clip_line(view_clip_window(c.view), x1, y1, x2, y2)) return;
  draw_segment_inside(x1, y1, x2, y2, c);
}

void draw_segment_clipped(double x1, double y1, double x2, double y2, NestDrawContext& c,
                          const ViewBounds& b) {
  if (!clip_line(b.window, x1, y1, x2, y2)) return;
  draw_segment_inside(x1, y1, x2, y2, c);
}

void draw_segment_inside(double x1, double y1, double x2, double y2, NestDrawContext& c) {
  const plat::IPoint a = to_device(x1, y1, c.view);
  const plat::IPoint b = to_device(x2, y2, c.view);
  PenScope pen(c.device(), current_pen(c));
  // Continuous pens go straight to the device; dashed ones go through a writer made for this
  // segment alone.
  if (c.line_type == 0) {
    c.device().move_to(a.x, a.y);
    c.device().line_to(b.x, b.y);
    return;
  }
  core::DashLineWriter writer(c.device(), c.dash_pattern);
  writer.move_to(a.x, a.y);
  writer.line_to(b.x, b.y);
}

void draw_circle_clipped(double cx, double cy, double r, NestDrawContext& c) {
  draw_circle_clipped(cx, cy, r, c, view_bounds(c));
}

void draw_circle_clipped(double cx, double cy, double r, NestDrawContext& c, const ViewBounds& b) {
  if (!finite(cx, cy) || !std::isfinite(r)) return;
  if (outside_clip_box(cx, cy, r, c.view, b)) return;
  draw_circle_inside(cx, cy, r, c, b);
}

void draw_circle_inside(double cx, double cy, double r, NestDrawContext& c, const ViewBounds& b) {
  // Under half a pixel (n < 1) without dividing; the rest are sized exactly.
  const int n = r >= 0 && r * r < b.tiny_r2 ? 0 : core::world_to_device_length(r, c.view);
  if (n < 1) {
    const plat::IPoint p = to_device(cx, cy, c.view);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return;
  }
  // A one-pixel radius is drawn as a closed diamond through the four axis points.
  if (n == 1) {
    const plat::IPoint right = to_device(cx + r, cy, c.view);
    const std::array<plat::IPoint, 5> diamond{right, to_device(cx, cy + r, c.view),
                                              to_device(cx - r, cy, c.view), to_device(cx, cy - r, c.view),
                                              right};
    PenScope pen(c.device(), current_pen(c));
    c.device().polyline(diamond);
    return;
  }
  const plat::IPoint lt = to_device(cx - r, cy + r, c.view);
  const plat::IPoint rb = to_device(cx + r, cy - r, c.view);
  // A dashed circle, or one whose box reaches far beyond the view, goes as chords.
  if (c.line_type != 0 || !in_safe_zone(lt, c.view) || !in_safe_zone(rb, c.view)) {
    // Equal start and end, counter-clockwise, at (cx + r, cy) give a full turn of chords.
    draw_arc_clipped(cx + r, cy, cx + r, cy, cx, cy, 0, c, b);
    return;
  }
  PenScope pen(c.device(), current_pen(c));
  BrushScope brush(c.device(), plat::Brush{true, 0});
  c.device().ellipse({lt.x, lt.y, rb.x, rb.y});
}

int arc_chord_count(double sweep, double r, const core::ViewTransform& v) {
  // Per turn, a allows half the radius in pixels plus 12 chords, and b allows six chords per
  // device pixel of radius; the least of a, b and 500 wins. For a full circle with r 10 and scale
  // 0.1, a = 62, so there are at most 62 chords; a half circle gets at most 31.
  const double turns = std::fabs(sweep) / kTwoPi;
  const double a = std::floor(turns * (r / v.scale_x * 0.5 + 12));
  // The negated test also turns a NaN into one chord.
  if (!(a >= 1)) return 1;
  const double b = std::floor(turns * 6 * core::world_to_device_length(r, v));
  return static_cast<int>(std::max(1.0, std::min({a, b, 500.0})));
}

namespace {

// An arc that meets the clip box, by its size on the device: a pixel, its chord, or chords.
void draw_arc_measured(double sx, double sy, double ex, double ey, double cx, double cy, double r,
                       int clockwise, NestDrawContext& c, const ViewBounds& b) {
  const core::ViewTransform& v = c.view;
  const int h = core::world_to_device_length(r, v);
  if (h < 1) {
    const plat::IPoint p = to_device(cx, cy, v);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return;
  }
  // A one-pixel radius draws the straight chord from start to end.
  if (h == 1) {
    draw_segment_clipped(sx, sy, ex, ey, c, b);
    return;
  }
  double s = core::arc_point_angle(sx - cx, sy - cy);
  double e = core::arc_point_angle(ex - cx, ey - cy);
  // The angles are made to sweep the right way. Counter-clockwise, the end must exceed the start
  // by more than 1e-8, or else it gains 2 pi, so equal ends give a full turn. Clockwise, the start
  // gains 2 pi instead, so the sweep is negative; start pi/2 to end 0 needs no change and sweeps
  // -pi/2.
  if (clockwise == 0) {
    if (s >= e - 1e-8) e += kTwoPi;
  } else if (s <= e + 1e-8) {
    s += kTwoPi;
  }
  const double sweep = e - s;
  const int count = arc_chord_count(sweep, r, v);
  const double step = sweep / count;
  const core::Point2D centre{cx, cy};
  PenScope pen(c.device(), current_pen(c));
  ChordPath path(c, b.window);
  core::Point2D p{sx, sy};
  path.start(p);
  // Each chord end comes from rotating the previous one, so the last one lands on the end point
  // only as closely as the rounding allows.
  for (int i = 0; i < count; ++i) {
    p = core::rotate_point(p, centre, step);
    path.line_to(p);
  }
}

}  // namespace

void draw_arc_clipped(double sx, double sy, double ex, double ey, double cx, double cy,
                      int clockwise, NestDrawContext& c) {
  draw_arc_clipped(sx, sy, ex, ey, cx, cy, clockwise, c, view_bounds(c));
}

void draw_arc_clipped(double sx, double sy, double ex, double ey, double cx, double cy,
                      int clockwise, NestDrawContext& c, const ViewBounds& b) {
  if (!finite(sx, sy) || !finite(ex, ey) || !finite(cx, cy)) return;
  // The radius is measured from the end point; the start's distance is not used.
  const double r = std::sqrt(squared_radius(ex, ey, cx, cy));
  const core::ViewTransform& v = c.view;
  // Both culls only leave arcs out; the world window's is the cheaper one.
  if (cx + r < v.x0 || cx - r > v.x1 || cy + r < v.y0 || cy - r > v.y1) return;
  if (outside_clip_box(cx, cy, r, v, b)) return;
  draw_arc_measured(sx, sy, ex, ey, cx, cy, r, clockwise, c, b);
}

void draw_arc_inside(double sx, double sy, double ex, double ey, double cx, double cy, int clockwise,
                     NestDrawContext& c, const ViewBounds& b) {
  const double r2 = squared_radius(ex, ey, cx, cy);
  // Under half a pixel: the centre's pixel, without the root or a division.
  if (r2 < b.tiny_r2) {
    const plat::IPoint p = to_device(cx, cy, c.view);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return;
  }
  draw_arc_measured(sx, sy, ex, ey, cx, cy, std::sqrt(r2), clockwise, c, b);
}

void rubber_line(const plat::IPoint& p1, const plat::IPoint& p2, NestDrawContext& c) {
  rubber_band(c, [&] {
    PenScope pen(c.device(), kBandPen);
    c.device().move_to(p1.x, p1.y);
    c.device().line_to(p2.x, p2.y);
  });
}

void rubber_segment_xor(double x1, double y1, double x2, double y2, NestDrawContext& c) {
  if (!clip_line(view_clip_window(c.view), x1, y1, x2, y2)) return;
  // The world segment is cut first, so the device ends stay near the view.
  rubber_line(to_device(x1, y1, c.view), to_device(x2, y2, c.view), c);
}

void rubber_box(const plat::IPoint& p1, const plat::IPoint& p2, NestDrawContext& c) {
  rubber_band(c, [&] {
    const plat::PenStyle style = p1.x > p2.x ? plat::PenStyle::Dot : plat::PenStyle::Solid;
    PenScope pen(c.device(), plat::Pen{style, 1, 0});
    BrushScope brush(c.device(), plat::Brush{true, 0});
    c.device().rectangle({p1.x, p1.y, p2.x, p2.y});
  });
}

void rubber_window(double x1, double y1, double x2, double y2, bool pick_window, NestDrawContext& c) {
  if (!finite(x1, y1) || !finite(x2, y2)) return;
  rubber_band(c, [&] {
    const plat::PenStyle style = pick_window && x1 > x2 ? plat::PenStyle::Dot : plat::PenStyle::Solid;
    PenScope pen(c.device(), plat::Pen{style, 1, 0});
    BrushScope brush(c.device(), plat::Brush{true, 0});
    // band_box clamps the device corners, so a window dragged far off the view still gives a
    // drawable rectangle.
    c.device().rectangle(band_box(to_device(x1, y1, c.view), to_device(x2, y2, c.view), c.view));
  });
}

void rubber_point_marker(double x, double y, NestDrawContext& c) {
  rubber_band(c, [&] {
    c.pen.pen_style = plat::PenStyle::Solid;
    c.pen.pen_colour = 0;
    draw_point_marker(x, y, c);
  });
}

void draw_cross_hair(const plat::IPoint& p, NestDrawContext& c) {
  // Drawing twice under NOT-XOR would erase the cross-hair, so the flag keeps draw and erase
  // alternating; a set cursor shape suppresses drawing altogether.
  if (cross_hair_state().shown || c.view_state.cursor_shape != 0) return;
  cross_hair_lines(p, c);
  cross_hair_state().shown = true;
}

void erase_cross_hair(const plat::IPoint& p, NestDrawContext& c) {
  if (!cross_hair_state().shown) return;
  cross_hair_lines(p, c);
  cross_hair_state().shown = false;
}

}  // namespace nest
