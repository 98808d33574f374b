// The nesting program's clipped primitives, rubber bands and cross-hair.
#include "nesting/engine/graphics/nest_primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <optional>

#include "core/geometry/primitives.h"
#include "nesting/engine/graphics/line_types.h"
#include "platform/global_state.h"

namespace nest {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr int kMaxClipPasses = 16;  // each pass puts one end on an edge; rounding may need a few more
constexpr int kCrossHairArm = 10;
const plat::Pen kBandPen{plat::PenStyle::Solid, 1, 0};

using plat::BrushScope;
using plat::PenScope;

plat::IPoint to_device(double x, double y, const core::ViewTransform& v) {
  return {core::world_to_device_x(x, v), core::world_to_device_y(y, v)};
}

plat::Pen current_pen(const NestDrawContext& c) { return {c.pen.pen_style, c.pen_width, c.pen.pen_colour}; }

bool finite(double a, double b) { return std::isfinite(a) && std::isfinite(b); }

// A circle's box lies wholly beside the device context's clip box. A box that reaches a pixel or
// more into the clip box on every side is decided in world units without dividing.
bool outside_clip_box(double cx, double cy, double r, const NestDrawContext& c) {
  const plat::IRect clip = c.device().clip_box();
  const core::ViewTransform& v = c.view;
  if (cx + r >= core::device_to_world_x(clip.left + 1, v) &&
      cx - r <= core::device_to_world_x(clip.right - 1, v) &&
      cy - r <= core::device_to_world_y(clip.top + 1, v) &&
      cy + r >= core::device_to_world_y(clip.bottom - 1, v))
    return false;
  return core::world_to_device_x(cx + r, v) < clip.left ||
         core::world_to_device_x(cx - r, v) > clip.right ||
         core::world_to_device_y(cy - r, v) < clip.top ||
         core::world_to_device_y(cy + r, v) > clip.bottom;
}

// Draws a polyline's pieces, through a dash writer when the pen has a line type, and keeps pieces
// that reach far beyond the view off the device by cutting them to the view.
class ChordPath {
 public:
  explicit ChordPath(NestDrawContext& c) : c_(c), window_(view_clip_window(c.view)) {
    if (c.line_type != 0) writer_.emplace(c.device(), c.dash_pattern);
  }

  void start(const core::Point2D& p) {
    const plat::IPoint d = to_device(p.x, p.y, c_.view);
    if (in_safe_zone(d, c_.view)) move(d);
    from_ = p;
    from_device_ = d;
  }

  void line_to(const core::Point2D& p) {
    const plat::IPoint d = to_device(p.x, p.y, c_.view);
    if (in_safe_zone(from_device_, c_.view) && in_safe_zone(d, c_.view)) {
      if (!at_ || *at_ != from_device_) move(from_device_);
      draw(d);
    } else {
      double x1 = from_.x, y1 = from_.y, x2 = p.x, y2 = p.y;
      if (clip_line(window_, x1, y1, x2, y2)) {
        const plat::IPoint a = to_device(x1, y1, c_.view);
        if (!at_ || *at_ != a) move(a);
        draw(to_device(x2, y2, c_.view));
      }
    }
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
  std::optional<DashLineWriter> writer_;
  std::optional<plat::IPoint> at_;  // the device's current position, once the path has set it
  core::Point2D from_;
  plat::IPoint from_device_;
};

// The device box of a world rectangle, its far sides brought to just outside the device window.
plat::IRect band_box(const plat::IPoint& a, const plat::IPoint& b, const core::ViewTransform& v) {
  auto cx = [&](int x) { return std::clamp(x, v.left - 1, v.right + 1); };
  auto cy = [&](int y) { return std::clamp(y, v.top - 1, v.bottom + 1); };
  return {cx(a.x), cy(a.y), cx(b.x), cy(b.y)};
}

void cross_hair_lines(const plat::IPoint& p, NestDrawContext& c) {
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
  const plat::IPoint at = c.view_state.cursor;
  const bool shown = cross_hair_state().shown;
  if (shown) erase_cross_hair(at, c);
  c.device().set_raster_mode(plat::RasterMode::NotXor);
  draw();
  if (shown) draw_cross_hair(at, c);
}

}  // namespace

bool in_safe_zone(const plat::IPoint& p, const core::ViewTransform& v) {
  return p.x >= static_cast<long long>(v.left) - kSafeDeviceMargin &&
         p.x <= static_cast<long long>(v.right) + kSafeDeviceMargin &&
         p.y >= static_cast<long long>(v.top) - kSafeDeviceMargin &&
         p.y <= static_cast<long long>(v.bottom) + kSafeDeviceMargin;
}

CrossHairState& cross_hair_state() { return plat::state<CrossHairState>(); }

int clip_line(const ClipWindow& w, double& x1, double& y1, double& x2, double& y2) {
  if (!finite(x1, y1) || !finite(x2, y2)) return 0;
  enum { kLeft = 1, kRight = 2, kAbove = 4, kBelow = 8 };
  auto flags = [&](double x, double y) {
    return (x < w.left ? kLeft : 0) | (x > w.right ? kRight : 0) | (y > w.top ? kAbove : 0) |
           (y < w.bottom ? kBelow : 0);
  };
  // Cuts one end at a vertical (x = edge) or horizontal (y = edge) edge.
  auto cut_x = [&](double& x, double& y, double edge) {
    if (x2 != x1 && y2 != y1) y = (y2 - y1) * (edge - x1) / (x2 - x1) + y1;
    x = edge;
  };
  auto cut_y = [&](double& x, double& y, double edge) {
    if (x2 != x1 && y2 != y1) x = (x2 - x1) * (edge - y1) / (y2 - y1) + x1;
    y = edge;
  };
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
  return 0;
}

ClipWindow view_clip_window(const core::ViewTransform& v) {
  return {core::device_to_world_x(v.left - 1, v), core::device_to_world_y(v.top - 1, v),
          core::device_to_world_x(v.right + 1, v), core::device_to_world_y(v.bottom + 1, v)};
}

void draw_point_marker(double x, double y, NestDrawContext& c) {
  if (!finite(x, y)) return;
  const plat::IPoint p = to_device(x, y, c.view);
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
  if (!clip_line(view_clip_window(c.view), x1, y1, x2, y2)) return;
  const plat::IPoint a = to_device(x1, y1, c.view);
  const plat::IPoint b = to_device(x2, y2, c.view);
  PenScope pen(c.device(), current_pen(c));
  if (c.line_type == 0) {
    c.device().move_to(a.x, a.y);
    c.device().line_to(b.x, b.y);
    return;
  }
  DashLineWriter writer(c.device(), c.dash_pattern);
  writer.move_to(a.x, a.y);
  writer.line_to(b.x, b.y);
}

void draw_circle_clipped(double cx, double cy, double r, NestDrawContext& c) {
  if (!finite(cx, cy) || !std::isfinite(r)) return;
  if (outside_clip_box(cx, cy, r, c)) return;
  const int n = core::world_to_device_length(r, c.view);
  if (n < 1) {
    const plat::IPoint p = to_device(cx, cy, c.view);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return;
  }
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
    draw_arc_clipped(cx + r, cy, cx + r, cy, cx, cy, 0, c);
    return;
  }
  PenScope pen(c.device(), current_pen(c));
  BrushScope brush(c.device(), plat::Brush{true, 0});
  c.device().ellipse({lt.x, lt.y, rb.x, rb.y});
}

double arc_point_angle(double dx, double dy) {
  if (std::fabs(dx) < 0.00001) return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
  if (std::fabs(dy) < 0.00001) return dx >= 0 ? 0.0 : std::numbers::pi;
  const double a = std::atan2(dy, dx);
  return a < 0 ? a + kTwoPi : a;
}

int arc_chord_count(double sweep, double r, const core::ViewTransform& v) {
  const double turns = std::fabs(sweep) / kTwoPi;
  const double a = std::floor(turns * (r / v.scale_x * 0.5 + 12));
  if (!(a >= 1)) return 1;
  const double b = std::floor(turns * 6 * core::world_to_device_length(r, v));
  return static_cast<int>(std::max(1.0, std::min({a, b, 500.0})));
}

core::Point2D rotate_point(const core::Point2D& p, const core::Point2D& centre, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  const double dx = p.x - centre.x, dy = p.y - centre.y;
  return {centre.x + c * dx - s * dy, centre.y + s * dx + c * dy};
}

void draw_arc_clipped(double sx, double sy, double ex, double ey, double cx, double cy,
                      int clockwise, NestDrawContext& c) {
  if (!finite(sx, sy) || !finite(ex, ey) || !finite(cx, cy)) return;
  const double r = std::sqrt((ex - cx) * (ex - cx) + (ey - cy) * (ey - cy));
  const core::ViewTransform& v = c.view;
  // Both culls only leave arcs out; the world window's is the cheaper one.
  if (cx + r < v.x0 || cx - r > v.x1 || cy + r < v.y0 || cy - r > v.y1) return;
  if (outside_clip_box(cx, cy, r, c)) return;
  const int h = core::world_to_device_length(r, v);
  if (h < 1) {
    const plat::IPoint p = to_device(cx, cy, v);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return;
  }
  if (h == 1) {
    draw_segment_clipped(sx, sy, ex, ey, c);
    return;
  }
  double s = arc_point_angle(sx - cx, sy - cy);
  double e = arc_point_angle(ex - cx, ey - cy);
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
  ChordPath path(c);
  core::Point2D p{sx, sy};
  path.start(p);
  for (int i = 0; i < count; ++i) {
    p = rotate_point(p, centre, step);
    path.line_to(p);
  }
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
