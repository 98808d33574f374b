// Clippers, world primitives, entity drawing and fitted drawings of the sheet program.
#include "sheets/drawing/sheet_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>

#include "core/geometry/bezier.h"
#include "core/geometry/extents.h"
#include "core/geometry/geom2d.h"
#include "core/geometry/line_types.h"
#include "core/geometry/primitives.h"
#include "core/geometry/text_entity.h"
#include "platform/text_codec.h"

namespace sheets {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
// A side correction moves the other coordinate only for a segment longer than this both ways.
constexpr double kClipSlope = 1e-5;
// A dashed circle, or an arc of one, with fewer dashes than this round its whole circle shows as a
// few broken arcs rather than as a dashed line: it is drawn solid.
constexpr int kDashesRoundACircle = 12;
// Fonts taller than this many pixels are not handed to the device: no page holds such a text, and
// a crafted drawing could ask for one.
constexpr int kMaxFontPixels = 32768;

plat::IPoint to_device(double x, double y, const core::ViewTransform& v) {
  return {core::world_to_device_x(x, v), core::world_to_device_y(y, v)};
}

// A text angle (radians) to the nearest tenth of a degree: a CAD text's angle is seldom whole
// degrees. Like core::text_escapement, 0 for an angle beyond any drawing's.
int escapement_in_tenths(double angle) {
  const double tenths = std::round(angle * (1800 / std::numbers::pi));
  return std::fabs(tenths) < 1e8 ? static_cast<int>(tenths) : 0;
}

plat::Pen current_pen(const SheetDrawContext& c) {
  return plat::Pen{c.pen.pen_style, c.pen_width, c.pen.pen_colour};
}

// Whether the device box lies in the clip rectangle at all, and wholly.
bool box_meets_clip(int l, int t, int r, int b, const plat::IRect& clip) {
  return !(r < clip.left || l > clip.right || b < clip.top || t > clip.bottom);
}
bool box_inside_clip(int l, int t, int r, int b, const plat::IRect& clip) {
  return l >= clip.left && r <= clip.right && t >= clip.top && b <= clip.bottom;
}

// Whether the pattern (pixels, a gap negative, a 0 element one step long) shows enough dashes on a
// circle of the radius in pixels.
bool dashes_show(const std::vector<int>& pattern, int radius) {
  long long period = 0;
  int dashes = 0;
  for (const int e : pattern) {
    period += std::max(std::llabs(e), 1LL);
    if (e >= 0) ++dashes;
  }
  return period > 0 && 2 * std::numbers::pi * radius * dashes >= kDashesRoundACircle * static_cast<double>(period);
}

// The chords of a circle or arc of the radius in pixels on the device: each clipped when the figure
// is not wholly inside, a move only where the chord does not start at the last drawn end, through a
// dash writer when the line type is not solid and its dashes show on the figure's circle. One
// writer per figure, so the dashes run on across the chords.
class ChordPath {
 public:
  ChordPath(SheetDrawContext& c, bool clip, int radius) : c_(c), clip_(clip) {
    if (c.line_type != 0 && dashes_show(c.pattern, radius)) dash_.emplace(c.device(), c.pattern);
  }
  void move_to(const plat::IPoint& p) {
    if (dash_)
      dash_->move_to(p.x, p.y);
    else
      c_.device().move_to(p.x, p.y);
    last_ = p;
  }
  void chord(const core::Point2D& a, const core::Point2D& b) {
    plat::IPoint p = to_device(a.x, a.y, c_.view), q = to_device(b.x, b.y, c_.view);
    if (clip_ && !clip_segment_int(c_.clip.left, c_.clip.top, c_.clip.right, c_.clip.bottom, p.x, p.y, q.x, q.y))
      return;
    if (!last_ || !(*last_ == p)) move_to(p);
    if (dash_)
      dash_->line_to(q.x, q.y);
    else
      c_.device().line_to(q.x, q.y);
    last_ = q;
  }

 private:
  SheetDrawContext& c_;
  bool clip_;
  std::optional<core::DashLineWriter> dash_;
  std::optional<plat::IPoint> last_;
};

// The chord count as a double clamped into an int's range first: huge radii give huge counts.
int clamp_count(double n) {
  if (!(n > 0)) return 0;
  return n > 1e6 ? 1000000 : static_cast<int>(n);
}

template <class T>
bool any_code(const T& codes) {
  return std::any_of(std::begin(codes), std::end(codes), [](bool b) { return b; });
}

}  // namespace

int clip_segment(double min_x, double min_y, double max_x, double max_y, double& x1, double& y1,
                 double& x2, double& y2) {
  // No number compares outside any side: such an end would pass as inside and reach the device.
  if (std::isnan(x1) || std::isnan(y1) || std::isnan(x2) || std::isnan(y2)) return 0;
  // A side correction for one end: x to the boundary, its y moved along the segment first.
  const auto x_side = [&](double& x, double& y, double boundary) {
    if (std::fabs(x2 - x1) > kClipSlope && std::fabs(y2 - y1) > kClipSlope)
      y = y1 + (boundary - x1) * (y2 - y1) / (x2 - x1);
    x = boundary;
  };
  const auto y_side = [&](double& x, double& y, double boundary) {
    if (std::fabs(x2 - x1) > kClipSlope && std::fabs(y2 - y1) > kClipSlope)
      x = x1 + (boundary - y1) * (x2 - x1) / (y2 - y1);
    y = boundary;
  };
  for (int pass = 0;; ++pass) {
    const bool l1 = x1 < min_x, l2 = x2 < min_x, r1 = x1 > max_x, r2 = x2 > max_x;
    const bool t1 = y1 > max_y, t2 = y2 > max_y, b1 = y1 < min_y, b2 = y2 < min_y;
    if ((l1 && l2) || (r1 && r2) || (t1 && t2) || (b1 && b2)) return 0;
    const bool codes[] = {l1, l2, r1, r2, t1, t2, b1, b2};
    if (!any_code(codes) || pass == kClipPasses) return 1;
    if (l1) x_side(x1, y1, min_x);
    if (l2) x_side(x2, y2, min_x);
    if (r1) x_side(x1, y1, max_x);
    if (r2) x_side(x2, y2, max_x);
    if (t1) y_side(x1, y1, max_y);
    if (t2) y_side(x2, y2, max_y);
    if (b1) y_side(x1, y1, min_y);
    if (b2) y_side(x2, y2, min_y);
  }
}

int clip_segment_int(int left, int top, int right, int bottom, int& x1, int& y1, int& x2, int& y2) {
  const auto x_side = [&](int& x, int& y, int boundary) {
    if (x2 != x1 && y2 != y1)
      y = static_cast<int>(y1 + (std::int64_t{boundary} - x1) * (std::int64_t{y2} - y1) / (std::int64_t{x2} - x1));
    x = boundary;
  };
  const auto y_side = [&](int& x, int& y, int boundary) {
    if (x2 != x1 && y2 != y1)
      x = static_cast<int>(x1 + (std::int64_t{boundary} - y1) * (std::int64_t{x2} - x1) / (std::int64_t{y2} - y1));
    y = boundary;
  };
  for (int pass = 0;; ++pass) {
    const bool l1 = x1 < left, l2 = x2 < left, r1 = x1 > right, r2 = x2 > right;
    const bool b1 = y1 > bottom, b2 = y2 > bottom, t1 = y1 < top, t2 = y2 < top;
    if ((l1 && l2) || (r1 && r2) || (t1 && t2) || (b1 && b2)) return 0;
    const bool codes[] = {l1, l2, r1, r2, b1, b2, t1, t2};
    if (!any_code(codes) || pass == kClipPasses) return 1;
    if (l1) x_side(x1, y1, left);
    if (l2) x_side(x2, y2, left);
    if (r1) x_side(x1, y1, right);
    if (r2) x_side(x2, y2, right);
    if (b1) y_side(x1, y1, bottom);
    if (b2) y_side(x2, y2, bottom);
    if (t1) y_side(x1, y1, top);
    if (t2) y_side(x2, y2, top);
  }
}

int mark_world_point(double x, double y, SheetDrawContext& c) {
  const plat::IPoint p = to_device(x, y, c.view);
  if (p.x < c.clip.left || p.x > c.clip.right || p.y < c.clip.top || p.y > c.clip.bottom) return 0;
  const int arm = core::marker_size(c.device());
  plat::PenScope pen(c.device(), current_pen(c));
  c.device().move_to(p.x - arm, p.y);
  c.device().line_to(p.x + arm, p.y);
  c.device().move_to(p.x, p.y - arm);
  c.device().line_to(p.x, p.y + arm);
  return 1;
}

int draw_world_line(double x1, double y1, double x2, double y2, SheetDrawContext& c) {
  const core::ViewTransform& v = c.view;
  const double min_x = core::device_to_world_x(c.clip.left, v), max_x = core::device_to_world_x(c.clip.right, v);
  const double min_y = core::device_to_world_y(c.clip.bottom, v), max_y = core::device_to_world_y(c.clip.top, v);
  if (!clip_segment(min_x, min_y, max_x, max_y, x1, y1, x2, y2)) return 0;
  const plat::IPoint p = to_device(x1, y1, v), q = to_device(x2, y2, v);
  plat::PenScope pen(c.device(), current_pen(c));
  if (c.line_type != 0) {
    core::DashLineWriter dash(c.device(), c.pattern);
    dash.move_to(p.x, p.y);
    dash.line_to(q.x, q.y);
  } else {
    c.device().move_to(p.x, p.y);
    c.device().line_to(q.x, q.y);
  }
  return 1;
}

int circle_chord_count(double r, int pixels, const core::ViewTransform& v) {
  if (pixels < 3) return 8;
  double n = std::trunc(r / v.scale_x * 0.5 + 12);
  n = std::min(n, 6.0 * pixels);
  return std::clamp(clamp_count(n), 8, 500);
}

int draw_world_circle(double cx, double cy, double r, SheetDrawContext& c) {
  const core::ViewTransform& v = c.view;
  const int l = core::world_to_device_x(cx - r, v), rt = core::world_to_device_x(cx + r, v);
  const int t = core::world_to_device_y(cy + r, v), b = core::world_to_device_y(cy - r, v);
  if (!box_meets_clip(l, t, rt, b, c.clip)) return 0;
  const bool clip = !box_inside_clip(l, t, rt, b, c.clip);
  const int pixels = core::world_to_device_length(r, v);
  const plat::IPoint centre = to_device(cx, cy, v);
  if (pixels < 1) {
    c.device().set_pixel(centre.x, centre.y, c.pen.pen_colour);
    return 1;
  }
  plat::PenScope pen(c.device(), current_pen(c));
  if (pixels == 1) {
    const plat::IPoint diamond[] = {{rt, centre.y}, {centre.x, t}, {l, centre.y}, {centre.x, b}, {rt, centre.y}};
    c.device().polyline(diamond);
    return 1;
  }
  const int n = circle_chord_count(r, pixels, v);
  ChordPath path(c, clip, pixels);
  const core::Point2D middle{cx, cy};
  core::Point2D p{cx + r, cy};
  for (int i = 0; i < n; ++i) {
    const core::Point2D q = core::rotate_point(p, middle, kTwoPi / n);
    path.chord(p, q);
    p = q;
  }
  return 1;
}

int arc_chord_count(double sweep, double r, int pixels, const core::ViewTransform& v) {
  if (pixels < 2) return std::max(1, clamp_count(std::fabs(std::trunc(sweep * 1.2733987011333248))));
  const double n = std::trunc(std::fabs(sweep) / (kTwoPi / (r / v.scale_x * 0.5 + 12)));
  if (!(n >= 1)) return 1;
  const double cap = std::trunc(6.0 * pixels * std::fabs(sweep) * 0.15915494309189535);
  return clamp_count(std::min({n, cap, 500.0}));
}

int draw_world_arc(double sx, double sy, double ex, double ey, double cx, double cy, int clockwise,
                   SheetDrawContext& c) {
  const core::ViewTransform& v = c.view;
  core::ExtentsBox box;
  core::widen_box_by_arc(clockwise ? core::kElemArcCw : core::kElemArcCcw, sx, sy, ex, ey, cx, cy,
                         core::kArcBoxRulesKloma, box);
  const int l = core::world_to_device_x(box.xmin, v), rt = core::world_to_device_x(box.xmax, v);
  const int t = core::world_to_device_y(box.ymax, v), b = core::world_to_device_y(box.ymin, v);
  if (!box_meets_clip(l, t, rt, b, c.clip)) return 0;
  const bool clip = !box_inside_clip(l, t, rt, b, c.clip);
  double start = core::arc_point_angle(sx - cx, sy - cy);
  double end = core::arc_point_angle(ex - cx, ey - cy);
  if (clockwise) {
    if (start <= end + 1e-8) start += kTwoPi;
  } else if (start >= end - 1e-8) {
    end += kTwoPi;
  }
  const double sweep = end - start;
  const double r = core::vector_length(ex - cx, ey - cy);
  const int pixels = core::world_to_device_length(r, v);
  const int n = arc_chord_count(sweep, r, pixels, v);
  plat::PenScope pen(c.device(), current_pen(c));
  ChordPath path(c, clip, pixels);
  path.move_to(to_device(sx, sy, v));
  const core::Point2D centre{cx, cy};
  core::Point2D p{sx, sy};
  for (int i = 0; i < n; ++i) {
    const core::Point2D q = core::rotate_point(p, centre, sweep / n);
    path.chord(p, q);
    p = q;
  }
  return 1;
}

int draw_text_entity(TextRecord& t, SheetDrawContext& c) {
  const core::ViewTransform& v = c.view;
  const int h = core::world_to_device_length(t.height, v);
  if (h < 2) {
    const plat::IPoint p = to_device(t.x, t.y, v);
    c.device().set_pixel(p.x, p.y, c.pen.pen_colour);
    return 0;
  }
  if (h > kMaxFontPixels) return 0;
  core::TextEntity e = text_entity(t);
  const bool cad = t.cad & kTextCad;
  plat::Font font;
  font.face = plat::cp950_to_utf8(e.face);
  font.height = h;
  font.weight = 400;
  if (cad) {
    font.cap_height = true;
    font.exact_height = t.height / v.scale_x;
    font.width_factor = t.width > 0 && t.height > 0 ? t.width / t.height : 1.0;
    font.backward = t.cad & kTextBackward;
    font.upside_down = t.cad & kTextUpsideDown;
    font.escapement = escapement_in_tenths(t.angle);
  } else {
    font.escapement = core::text_escapement(t.angle);
  }
  const std::string text = plat::cp950_to_utf8(e.text);
  const plat::TextScope keep(c.device());
  c.device().set_font(font);
  const plat::IPoint extent = c.device().text_extent(text);
  t.measured_width = e.measured_width = core::device_to_world_length(extent.x, v);
  t.measured_height = e.measured_height = core::device_to_world_length(extent.y, v);
  c.device().set_text_color(c.pen.pen_colour);
  if (cad) {
    // Its point is the left end of its baseline; the font turns and mirrors it about that point.
    const plat::IPoint at = to_device(t.x, t.y, v);
    c.device().set_text_align(plat::kAlignLeft | plat::kAlignBaseline);
    c.device().text_out(at.x, at.y, text);
    return 1;
  }
  core::Point2D p1, p2, p3, p4;
  core::text_entity_box(e, p1, p2, p3, p4);
  const plat::IPoint at = to_device(p3.x, p3.y, v);
  c.device().set_text_align(plat::kAlignLeft | plat::kAlignTop);
  c.device().text_out(at.x, at.y, text);
  return 1;
}

void draw_bezier(const core::Point2D& p0, const core::Point2D& p1, const core::Point2D& p2,
                 const core::Point2D& p3, SheetDrawContext& c) {
  const int steps = core::bezier_steps(p0, p3, c.view);
  core::Point2D from = p0;
  for (int i = 1; i < steps; ++i) {
    const auto q = core::bezier_point({p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y},
                                      static_cast<double>(i) / steps);
    draw_world_line(from.x, from.y, q[0], q[1], c);
    from = {q[0], q[1]};
  }
  draw_world_line(from.x, from.y, p3.x, p3.y, c);
}

void draw_entity(const DrawingEntity& e, double origin_x, double origin_y, double scale_x,
                 double scale_y, double min_x, double min_y, SheetDrawContext& c) {
  c.pen.pen_colour = printer_color(e.colour);
  if (e.type == kEntityText) {
    c.line_type = 0;
  } else if (e.line_type != c.line_type) {
    c.line_type = e.line_type;
    if (c.line_type != 0)
      core::line_type_pattern(core::active_line_types(drawing_state().preview), c.line_type, c.pattern);
  }
  const auto mx = [&](double x) { return origin_x + scale_x * (x - min_x); };
  const auto my = [&](double y) { return origin_y + scale_y * (y - min_y); };
  if (const auto* l = e.as<core::LineData>()) {
    draw_world_line(mx(l->x1), my(l->y1), mx(l->x2), my(l->y2), c);
  } else if (const auto* a = e.as<core::ArcData>()) {
    draw_world_arc(mx(a->sx), my(a->sy), mx(a->ex), my(a->ey), mx(a->cx), my(a->cy),
                   e.type == kEntityArcCw ? 1 : 0, c);
  } else if (const auto* k = e.as<core::CircleData>()) {
    draw_world_circle(mx(k->cx), my(k->cy), k->r * scale_x, c);
  } else if (const auto* p = e.as<core::PointData>()) {
    mark_world_point(mx(p->x), my(p->y), c);
  } else if (const auto* b = e.as<core::BezierData>()) {
    draw_bezier({mx(b->p0[0]), my(b->p0[1])}, {mx(b->p1[0]), my(b->p1[1])}, {mx(b->p2[0]), my(b->p2[1])},
                {mx(b->p3[0]), my(b->p3[1])}, c);
  } else if (const auto* t = e.as<TextRecord>()) {
    TextRecord copy = *t;
    copy.x = mx(t->x);
    copy.y = my(t->y);
    copy.height = t->height * scale_y;
    copy.width = t->width * scale_y;  // a CAD text's width factor is their ratio
    draw_text_entity(copy, c);
  }
}

int draw_drawing_in_rect(const PartDrawing& drawing, const plat::IRect& rect, SheetDrawContext& c) {
  c.clip = rect;
  const core::ViewTransform& v = c.view;
  const double left = core::device_to_world_x(rect.left + 2, v);
  const double bottom = core::device_to_world_y(rect.bottom - 2, v);
  const double right = core::device_to_world_x(rect.right - 2, v);
  const double top = core::device_to_world_y(rect.top + 2, v);
  const double w = right - left, h = top - bottom;
  const double dw = std::max(1.0, drawing.max_x - drawing.min_x);
  const double dh = std::max(1.0, drawing.max_y - drawing.min_y);
  // Square pixels: one scale both ways, set by the tighter side; the drawing centred the other way,
  // as the printed sheet places it, so that a preview shows what the print will.
  const double scale = w / dw > h / dh ? h / dh : w / dw;
  const double origin_x = left + (w - scale * dw) / 2, origin_y = bottom + (h - scale * dh) / 2;
  // Texts are not clipped by the primitives: the device keeps them in the rectangle.
  const plat::ClipScope clip(c.device(), rect);
  for (const DrawingEntity* e = drawing.first; e; e = e->next)
    draw_entity(*e, origin_x, origin_y, scale, scale, drawing.min_x, drawing.min_y, c);
  return 1;
}

void fill_preview_background(const plat::IRect& rect, SheetDrawContext& c) {
  const plat::Color background = drawing_state().background;
  plat::PenScope pen(c.device(), plat::Pen{plat::PenStyle::InsideFrame, 1, background});
  plat::BrushScope brush(c.device(), plat::Brush{false, background});
  c.device().rectangle(rect);
}

}  // namespace sheets
