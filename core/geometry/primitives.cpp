// Drawing primitives through the view transform onto a device context.
#include "core/geometry/primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <vector>

#include "core/geometry/angles.h"

namespace core {
namespace {

// Device coordinates are kept inside +-2147483647 however far the sums reach.
int sat(std::int64_t v) {
  // Clamps to a symmetric range, so -2147483648 never comes out; e.g. 3000000000 becomes
  // 2147483647.
  if (v > 2147483647) return 2147483647;
  if (v < -2147483647) return -2147483647;
  return static_cast<int>(v);
}

// Widens a to 64 bits before adding, so an offset near the int limit saturates instead of
// wrapping; e.g. 2147483645 plus 5 gives 2147483647.
int sat_add(int a, std::int64_t b) { return sat(std::int64_t{a} + b); }

bool finite(double v) { return std::isfinite(v); }
template <class... T>
bool all_finite(T... v) {
  // The fold stops at the first NaN or infinity, so callers reject the whole call before any
  // device coordinate is computed.
  return (finite(v) && ...);
}

plat::IPoint to_device(double x, double y, const ViewTransform& v) {
  return {world_to_device_x(x, v), world_to_device_y(y, v)};
}

using plat::BrushScope;
using plat::PenScope;

plat::Pen current_pen(int width, const DrawState& s) { return plat::Pen{s.pen_style, width, s.pen_colour}; }

// The culling test of circles and arcs against the device context's clip box.
bool circle_outside_clip(double cx, double cy, double r, const DrawContext& dc) {
  const plat::IRect clip = dc.device().clip_box();
  const ViewTransform& v = dc.view;
  // True only when the circle's device-space box lies wholly off one side of the clip box, so a
  // partly visible circle is still drawn.
  return world_to_device_x(cx + r, v) < clip.left || world_to_device_x(cx - r, v) > clip.right ||
         world_to_device_y(cy - r, v) < clip.top || world_to_device_y(cy + r, v) > clip.bottom;
}

// One segment with the selected pen, clipped to the world window unless the no-clip switch is on.
int line_in_window(double x1, double y1, double x2, double y2, DrawContext& dc) {
  // Uses whatever pen is already selected on the device; draw_rect_outline selects one before its
  // four calls. Ends with a NaN return 0 and draw nothing, while infinities go on to the clip
  // test.
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return 0;
  Point2D a{x1, y1}, b{x2, y2};
  // clip_segment_to_window writes the clipped ends into a and b; -1 means nothing of the segment
  // lies inside, and the call returns 0. With no_clip set, the raw ends go to the device.
  if (!dc.pen.no_clip && clip_segment_to_window({x1, y1}, {x2, y2}, a, b, dc.view) == -1) return 0;
  const plat::IPoint p = to_device(a.x, a.y, dc.view);
  const plat::IPoint q = to_device(b.x, b.y, dc.view);
  dc.device().move_to(p.x, p.y);
  dc.device().line_to(q.x, q.y);
  return 1;
}

void draw_cross(double x, double y, bool diagonal, DrawContext& dc) {
  // Arms are sized in device pixels, so markers keep their size at any zoom; they are always drawn
  // with a 1-pixel pen in the current style and colour.
  const int s = marker_size(dc.device());
  const plat::IPoint p = to_device(x, y, dc.view);
  PenScope pen(dc.device(), current_pen(1, dc.pen));
  // Diagonal gives an X through the point, else an upright plus; each arm runs from -s to +s,
  // saturated near the int limits.
  if (diagonal) {
    dc.device().move_to(sat_add(p.x, -s), sat_add(p.y, -s));
    dc.device().line_to(sat_add(p.x, s), sat_add(p.y, s));
    dc.device().move_to(sat_add(p.x, s), sat_add(p.y, -s));
    dc.device().line_to(sat_add(p.x, -s), sat_add(p.y, s));
  } else {
    dc.device().move_to(sat_add(p.x, -s), p.y);
    dc.device().line_to(sat_add(p.x, s), p.y);
    dc.device().move_to(p.x, sat_add(p.y, -s));
    dc.device().line_to(p.x, sat_add(p.y, s));
  }
}

plat::IRect square_box(const plat::IPoint& p, int r) {
  return {sat_add(p.x, -r), sat_add(p.y, -r), sat_add(p.x, r), sat_add(p.y, r)};
}

// Angle of a radius vector as the arc drawing takes it, with axis-near vectors snapped.
double arc_angle(double dx, double dy) {
  // Only vectors with both parts at least 0.00001 get the exact angle in [0, 2pi); others snap to
  // an axis, e.g. (1, 0.000001) gives 0 and (-0.000001, -2) gives 3pi/2. When both parts are tiny,
  // the sign of dy picks pi/2 or 3pi/2.
  if (std::fabs(dx) >= 0.00001 && std::fabs(dy) >= 0.00001) return angle_0_2pi(dy, dx);
  if (std::fabs(dx) >= 0.00001) return dx >= 0 ? 0.0 : std::numbers::pi;
  return dy >= 0 ? std::numbers::pi / 2 : 3 * std::numbers::pi / 2;
}

int clamp_to_int(double v) {
  // The negated test also catches NaN: NaN gives 0, and anything at or below -2147483647 gives
  // -2147483647.
  if (!(v > -2147483647.0)) return v < 0 ? -2147483647 : 0;
  if (v > 2147483647.0) return 2147483647;
  return static_cast<int>(v);
}

}  // namespace

int pen_width_pixels(const DrawContext& dc) {
  const DrawState& s = dc.pen;
  if (dc.device().caps().is_printer && !s.pen_by_view)
    return clamp_to_int(std::trunc(s.pen_width * 0.03937007874015748 * s.printer_dpi));
  return world_to_device_length(s.pen_width, dc.view);
}

int marker_size(const plat::DeviceContext& dc) { return dc.caps().width_mm <= 640 ? 3 : 5; }

plat::RasterMode xor_raster_mode(plat::Color background) {
  // Only the low 24 bits count, so a colour whose RGB part is zero is taken as black whatever its
  // top byte holds.
  return (background & 0xFFFFFF) != 0 ? plat::RasterMode::NotXor : plat::RasterMode::Xor;
}

void set_xor_raster_mode(DrawContext& dc) {
  dc.device().set_raster_mode(xor_raster_mode(dc.pen.background_colour));
}

void draw_marker(double x, double y, DrawContext& dc) {
  if (!all_finite(x, y)) return;
  draw_cross(x, y, false, dc);
}

void draw_x_marker(double x, double y, DrawContext& dc) {
  if (!all_finite(x, y)) return;
  draw_cross(x, y, true, dc);
}

void draw_marker_xor(double x, double y, DrawContext& dc) {
  set_xor_raster_mode(dc);
  // The marker colour is written into dc's pen and stays there after return, so later drawing
  // through dc uses it too.
  dc.pen.pen_colour = dc.pen.marker_colour;
  draw_marker(x, y, dc);
}

int draw_clipped_line(double x1, double y1, double x2, double y2, DrawContext& dc) {
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return 0;
  Point2D a{x1, y1}, b{x2, y2};
  if (!dc.pen.no_clip && clip_segment_to_window({x1, y1}, {x2, y2}, a, b, dc.view) == -1) return 0;
  // The pen is chosen only after the NaN and clip tests, so a culled segment never touches the
  // device.
  PenScope pen(dc.device(), current_pen(pen_width_pixels(dc), dc.pen));
  const plat::IPoint p = to_device(a.x, a.y, dc.view);
  const plat::IPoint q = to_device(b.x, b.y, dc.view);
  dc.device().move_to(p.x, p.y);
  dc.device().line_to(q.x, q.y);
  return 1;
}

int draw_circle(double cx, double cy, double r, DrawContext& dc) {
  if (!all_finite(cx, cy, r)) return 0;
  if (circle_outside_clip(cx, cy, r, dc)) return 0;
  const int radius = world_to_device_length(r, dc.view);
  const plat::IPoint p = to_device(cx, cy, dc.view);
  // A radius that comes out zero or below is shown as one pixel in the pen colour, with no pen
  // selected.
  if (radius <= 0) {
    dc.device().set_pixel(p.x, p.y, dc.pen.pen_colour);
    return 1;
  }
  PenScope pen(dc.device(), current_pen(pen_width_pixels(dc), dc.pen));
  // Radii of 1 or 2 pixels and radii above 16383 become a closed diamond: five points, the first
  // repeated to close it.
  if (radius < 3 || radius > 16383) {
    const std::array<plat::IPoint, 5> diamond = {
        plat::IPoint{sat_add(p.x, radius), p.y}, plat::IPoint{p.x, sat_add(p.y, -radius)},
        plat::IPoint{sat_add(p.x, -radius), p.y}, plat::IPoint{p.x, sat_add(p.y, radius)},
        plat::IPoint{sat_add(p.x, radius), p.y}};
    dc.device().polyline(diamond);
    return 1;
  }
  // Outline shapes here pass Brush{true, 0}, while the filled shapes pass false and the pen
  // colour.
  BrushScope brush(dc.device(), plat::Brush{true, 0});
  dc.device().ellipse(square_box(p, radius));
  return 1;
}

int draw_filled_circle(double cx, double cy, double r, DrawContext& dc) {
  if (!all_finite(cx, cy, r)) return 0;
  if (circle_outside_clip(cx, cy, r, dc)) return 0;
  const int radius = world_to_device_length(r, dc.view);
  const plat::IPoint p = to_device(cx, cy, dc.view);
  const DrawState& s = dc.pen;
  // A radius of 0 or 1 (or anything negative) becomes a single pixel; from 2 up, the ellipse is
  // filled with the pen colour.
  if (radius < 2) {
    dc.device().set_pixel(p.x, p.y, s.pen_colour);
    return 1;
  }
  // The outline width comes straight from the view, without the printer branch of
  // pen_width_pixels.
  PenScope pen(dc.device(), current_pen(world_to_device_length(s.pen_width, dc.view), dc.pen));
  BrushScope brush(dc.device(), plat::Brush{false, s.pen_colour});
  dc.device().ellipse(square_box(p, radius));
  return 1;
}

void draw_filled_polygon(std::span<const Point2D> points, DrawContext& dc) {
  if (points.empty()) return;
  // One non-finite vertex drops the whole polygon, so nothing partial is drawn.
  for (const Point2D& q : points)
    if (!all_finite(q.x, q.y)) return;
  // The thread_local buffer keeps its capacity between calls; clear() makes each polygon start
  // empty.
  thread_local std::vector<plat::IPoint> device;
  device.clear();
  for (const Point2D& q : points) device.push_back(to_device(q.x, q.y, dc.view));
  const DrawState& s = dc.pen;
  PenScope pen(dc.device(), current_pen(world_to_device_length(s.pen_width, dc.view), dc.pen));
  BrushScope brush(dc.device(), plat::Brush{false, s.pen_colour});
  dc.device().polygon(device);
}

void draw_filled_quad(const Point2D& p1, const Point2D& p2, const Point2D& p3, const Point2D& p4,
                      DrawContext& dc) {
  const std::array<Point2D, 4> corners = {p1, p2, p3, p4};
  draw_filled_polygon(corners, dc);
}

int draw_arc(double sx, double sy, double ex, double ey, double cx, double cy, int type,
             DrawContext& dc) {
  if (!all_finite(sx, sy, ex, ey, cx, cy)) return 0;
  const double r = vector_length(sx - cx, sy - cy);
  if (circle_outside_clip(cx, cy, r, dc)) return 0;
  const int radius = world_to_device_length(r, dc.view);
  if (radius <= 0) {
    const plat::IPoint p = to_device(cx, cy, dc.view);
    dc.device().set_pixel(p.x, p.y, dc.pen.pen_colour);
    return 1;
  }
  if (radius == 1) {
    // A one-pixel radius draws the straight chord from start to end and returns 0, as the header
    // states.
    draw_clipped_line(sx, sy, ex, ey, dc);
    return 0;
  }
  double alpha = arc_angle(sx - cx, sy - cy);
  double beta = arc_angle(ex - cx, ey - cy);
  if (type == kElemArcCw) {
    // Clockwise arcs need alpha above beta, so the sweep is negative; counterclockwise arcs need
    // beta above alpha. Angles equal within 1e-8 give a full turn, e.g. a clockwise arc whose
    // start equals its end sweeps -2pi.
    if (alpha <= beta + 1e-8) alpha += kTwoPi;
  } else if (alpha >= beta - 1e-8) {
    beta += kTwoPi;
  }
  const double sweep = beta - alpha;
  // Chords: more for larger radii, never more than 60, at least one. Counted in doubles so that
  // huge radii cannot overflow the count.
  const double rho = r / dc.view.scale_x;
  // The count grows with rho, e.g. rho 40 on a full turn gives trunc(2pi*(20+12)/2pi) = 32; m is
  // about 240, so 32 chords stay. A count below 1, including 0, becomes one chord.
  double n = std::fabs(std::trunc(sweep / (kTwoPi / (rho / 2 + 12))));
  if (n > 0) {
    const double m = std::trunc(rho * std::fabs(sweep) * 0.954929658551372);
    n = std::min(n, m);
    n = std::min(n, 60.0);
  }
  const int chords = n >= 1 ? static_cast<int>(n) : 1;
  const double step = sweep / chords;
  const double cs = std::cos(step);
  const double sn = std::sin(step);

  thread_local std::vector<plat::IPoint> device;
  device.clear();
  double x = sx, y = sy;
  device.push_back(to_device(x, y, dc.view));
  for (int i = 0; i < chords; ++i) {
    const double dx = x - cx;
    const double dy = y - cy;
    // Each pass rotates the previous point about the centre by step, giving chords + 1 points. The
    // last point comes from the rotation, not from (ex, ey).
    x = cx + cs * dx - sn * dy;
    y = cy + sn * dx + cs * dy;
    device.push_back(to_device(x, y, dc.view));
  }
  PenScope pen(dc.device(), current_pen(pen_width_pixels(dc), dc.pen));
  dc.device().polyline(device);
  return 1;
}

void draw_rect_outline(double x1, double y1, double x2, double y2, DrawContext& dc) {
  // One pen serves all four sides, since line_in_window selects none; each side is clipped on its
  // own.
  PenScope pen(dc.device(), current_pen(pen_width_pixels(dc), dc.pen));
  line_in_window(x1, y1, x2, y1, dc);
  line_in_window(x2, y1, x2, y2, dc);
  line_in_window(x2, y2, x1, y2, dc);
  line_in_window(x1, y2, x1, y1, dc);
}

void draw_xor_rect(int left, int top, int right, int bottom, DrawContext& dc) {
  // The raster mode is set on the device and not undone. The pen is 1 pixel in dc's current
  // colour, whatever its world width.
  set_xor_raster_mode(dc);
  PenScope pen(dc.device(), current_pen(1, dc.pen));
  dc.device().move_to(left, top);
  dc.device().line_to(right, top);
  dc.device().line_to(right, bottom);
  dc.device().line_to(left, bottom);
  dc.device().line_to(left, top);
}

void draw_xor_line(const plat::IPoint& p1, const plat::IPoint& p2, DrawContext& dc) {
  set_xor_raster_mode(dc);
  PenScope pen(dc.device(), current_pen(1, dc.pen));
  dc.device().move_to(p1.x, p1.y);
  dc.device().line_to(p2.x, p2.y);
}

void draw_xor_world_line(double x1, double y1, double x2, double y2, DrawContext& dc) {
  // Like draw_marker_xor, this leaves marker_colour as dc's pen colour.
  dc.pen.pen_colour = dc.pen.marker_colour;
  draw_xor_line(to_device(x1, y1, dc.view), to_device(x2, y2, dc.view), dc);
}

void draw_xor_selection_box(const plat::IPoint& p1, const plat::IPoint& p2, DrawContext& dc) {
  set_xor_raster_mode(dc);
  // A box dragged right to left is dotted, else solid. The corners are then sorted with min and
  // max, so either drag direction gives a proper rectangle.
  const plat::PenStyle style = p2.x < p1.x ? plat::PenStyle::Dot : plat::PenStyle::Solid;
  PenScope pen(dc.device(), plat::Pen{style, 1, dc.pen.pen_colour});
  BrushScope brush(dc.device(), plat::Brush{true, 0});
  dc.device().rectangle({std::min(p1.x, p2.x), std::min(p1.y, p2.y), std::max(p1.x, p2.x),
                std::max(p1.y, p2.y)});
}

int draw_element_transformed(const ElementNode& node, const Affine2D& m, DrawContext& dc) {
  const auto map = [&](double x, double y) {
    Point2D p;
    matrix_apply(x, y, m, p);
    return p;
  };
  switch (node.type) {
    case kElemLine:
      if (const LineData* d = node.as<LineData>()) {
        const Point2D a = map(d->x1, d->y1), b = map(d->x2, d->y2);
        draw_clipped_line(a.x, a.y, b.x, b.y, dc);
      }
      break;
    case kElemArcCw:
    case kElemArcCcw:
      if (const ArcData* d = node.as<ArcData>()) {
        const Point2D s = map(d->sx, d->sy), e = map(d->ex, d->ey), c = map(d->cx, d->cy);
        draw_arc(s.x, s.y, e.x, e.y, c.x, c.y, node.type, dc);
      }
      break;
    case kElemCircle:
      if (const CircleData* d = node.as<CircleData>()) {
        // The radius is measured again as the mapped distance from the centre to the mapped (cx +
        // r, cy), so a uniform scale in m scales it too.
        const Point2D c = map(d->cx, d->cy), q = map(d->cx + d->r, d->cy);
        draw_circle(c.x, c.y, vector_length(q.x - c.x, q.y - c.y), dc);
      }
      break;
    case kElemPoint:
      if (const PointData* d = node.as<PointData>()) {
        const Point2D p = map(d->x, d->y);
        draw_marker(p.x, p.y, dc);
      }
      break;
    case kElemContour:
      if (const ContourData* d = node.as<ContourData>()) {
        // Members keep only their end (and arc centre); each starts at the previous mapped end,
        // the first at the contour's start. The walk stops at members.count or a null link,
        // whichever comes first.
        Point2D from = map(d->sx, d->sy);
        const ElementNode* mem = d->members.head;
        for (int i = 0; i < d->members.count && mem; ++i, mem = mem->next) {
          if (const LineData* l = mem->as<LineData>()) {
            const Point2D to = map(l->x2, l->y2);
            draw_clipped_line(from.x, from.y, to.x, to.y, dc);
            from = to;
          } else if (const ArcData* a = mem->as<ArcData>()) {
            const Point2D to = map(a->ex, a->ey), c = map(a->cx, a->cy);
            draw_arc(from.x, from.y, to.x, to.y, c.x, c.y, mem->type, dc);
            from = to;
          }
        }
      }
      break;
    default:
      break;
  }
  return 1;
}

void draw_elements_fitted(const plat::IRect& rect, const ElementList& list, double xmin,
                          double ymin, double xmax, double ymax, DrawContext& dc) {
  // The picture gets a context of its own: the caller's pen and clipping stay as they were.
  DrawContext fitted(dc.device(), dc.view, dc.pen);
  // With no_clip, draw_clipped_line sends the mapped ends to the device without the world-window
  // clip.
  fitted.pen.no_clip = true;
  fitted.pen.pen_style = plat::PenStyle::Solid;
  fitted.device().set_raster_mode(plat::RasterMode::Copy);

  const ViewTransform& v = fitted.view;
  // The 4-pixel inset is applied in device space and turned back into world coordinates, so the
  // fit follows the current view.
  const double X0 = device_to_world_x(rect.left + 4, v);
  const double X1 = device_to_world_x(rect.right - 4, v);
  const double Y0 = device_to_world_y(rect.top + 4, v);
  const double Y1 = device_to_world_y(rect.bottom - 4, v);

  // A side of no size gives no ratio; a box of no size at all is drawn unscaled.
  double scale = std::numeric_limits<double>::infinity();
  // Takes a ratio per axis, and the smaller one wins so the whole box fits. E.g. a width of 92
  // over extents 46 gives 2, and a height of 60 over 20 gives 3, so scale is 2. fabs absorbs a
  // downward y axis.
  if (xmax - xmin != 0) scale = std::min(scale, std::fabs((X1 - X0) / (xmax - xmin)));
  if (ymax - ymin != 0) scale = std::min(scale, std::fabs((Y1 - Y0) / (ymax - ymin)));
  if (!std::isfinite(scale)) scale = 1.0;

  Affine2D m;
  matrix_identity(m);
  // The three steps move the box centre to the origin, scale it uniformly, then move it to the
  // rectangle's centre.
  matrix_translate(-(xmin + xmax) / 2, -(ymin + ymax) / 2, m);
  matrix_multiply(m, Affine2D{scale, 0, 0, scale, 0, 0});
  matrix_translate((X0 + X1) / 2, (Y0 + Y1) / 2, m);

  const ElementNode* n = list.head;
  for (int i = 0; i < list.count && n; ++i, n = n->next) draw_element_transformed(*n, m, fitted);
}

int print_text_at(std::string_view text, double x, double y, DrawContext& dc) {
  plat::DeviceContext& device = dc.device();
  const int horizontal = device.text_align() & (plat::kAlignCenter | plat::kAlignRight);
  // Keeps only the centre and right bits and adds top, e.g. right plus baseline becomes right plus
  // top; the device is written only when the alignment differs.
  if (device.text_align() != (horizontal | plat::kAlignTop)) device.set_text_align(horizontal | plat::kAlignTop);
  device.text_out(world_to_device_x(x, dc.view), world_to_device_y(y, dc.view), text);
  return 1;
}

}  // namespace core
