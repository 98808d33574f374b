// Point mapping and rotation, Bezier, text and device colours of the nest drawing.
#include "nesting/engine/graphics/entity_drawing.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "core/geometry/bezier.h"
#include "core/geometry/colours.h"
#include "platform/text_codec.h"

namespace nest {

// Takes the rotation as atan2(b, a) and wraps it into [0, 2π), so a = 0, b = −1 gives −π/2, which
// becomes 3π/2. An angle within 1e-10 of zero is snapped to 0 and returns 0; any other angle
// returns 1.
int vector_angle_2pi(double& angle, const core::Affine2D& m) {
  angle = std::atan2(m.b, m.a);
  if (std::fabs(angle) <= 1e-10) {
    angle = 0;
    return 0;
  }
  if (angle < 0) angle += 2 * std::numbers::pi;
  return 1;
}

void rotate_point_about(double angle, double& x, double& y, double cx, double cy) {
  const core::Point2D p = core::rotate_point({x, y}, {cx, cy}, angle);
  x = p.x;
  y = p.y;
}

void draw_bezier(const core::Point2D& p0, const core::Point2D& p1, const core::Point2D& p2,
                 const core::Point2D& p3, NestDrawContext& c) {
  // Interior points are taken at t = i/steps and each is joined to the last one. The closing chord
  // goes to p3 itself, so steps = 4 gives points at 0.25, 0.5 and 0.75 and then four chords in
  // all.
  const int steps = core::bezier_steps(p0, p3, c.view);
  core::Point2D from = p0;
  for (int i = 1; i < steps; ++i) {
    const auto q = core::bezier_point({p0.x, p0.y}, {p1.x, p1.y}, {p2.x, p2.y}, {p3.x, p3.y},
                                      static_cast<double>(i) / steps);
    draw_segment_clipped(from.x, from.y, q[0], q[1], c);
    from = {q[0], q[1]};
  }
  draw_segment_clipped(from.x, from.y, p3.x, p3.y, c);
}

core::TextEntity placed_text_entity(const core::TextRecord& record, const core::Affine2D& m, bool mirrored) {
  core::TextEntity t = core::text_entity_of(record);
  double rotation = 0;
  // The return value is ignored because a near-zero rotation is already set to 0. A mirrored
  // placement reverses the text's own angle, so rotation π/2 with text angle 0.3 gives π/2 − 0.3.
  vector_angle_2pi(rotation, m);
  const core::Point2D p = transform_point({t.x, t.y}, m);
  t.x = p.x;
  t.y = p.y;
  t.angle = mirrored ? rotation - t.angle : rotation + t.angle;
  t.mirrored = mirrored;
  return t;
}

void draw_text_box(const core::TextEntity& t, NestDrawContext& c) {
  core::Point2D p1, p2, p3, p4;
  core::text_entity_box(t, p1, p2, p3, p4);
  // With no rotation, p1 and p4 are opposite corners and one rectangle draws the box; otherwise
  // the sides run p1, p2, p4, p3.
  if (t.angle == 0) {
    draw_rectangle(p1.x, p1.y, p4.x, p4.y, c);
    return;
  }
  draw_segment_clipped(p1.x, p1.y, p2.x, p2.y, c);
  draw_segment_clipped(p2.x, p2.y, p4.x, p4.y, c);
  draw_segment_clipped(p4.x, p4.y, p3.x, p3.y, c);
  draw_segment_clipped(p3.x, p3.y, p1.x, p1.y, c);
}

void draw_text_entity(core::TextEntity& t, NestDrawContext& c) {
  plat::Font font;
  font.face = plat::cp950_to_utf8(t.face);
  font.height = core::world_to_device_length(t.height, c.view);
  // A font taller than the range the device draws safely cannot be shown whole anyway.
  if (font.height > kSafeDeviceMargin) return;
  font.weight = 400;
  font.escapement = core::text_escapement(t.angle);
  const std::string text = plat::cp950_to_utf8(t.text);
  // The caller's labels after this text keep their own font, colour and alignment.
  const plat::TextScope keep_text(c.device());
  c.device().set_font(font);
  const plat::IPoint extent = c.device().text_extent(text);
  // Measurements are lengths, never rounded to the snap step.
  t.measured_width = core::device_to_world_length(extent.x, c.view);
  t.measured_height = core::device_to_world_length(extent.y, c.view);
  // By this point t carries the measured size when its box is taken. p3 is the corner the text is
  // drawn from, which matches the left-top alignment set below.
  core::Point2D p1, p2, p3, p4;
  core::text_entity_box(t, p1, p2, p3, p4);
  const plat::IPoint at{core::world_to_device_x(p3.x, c.view), core::world_to_device_y(p3.y, c.view)};
  // Non-finite coordinates or an anchor outside the safe zone skip only the output, and the
  // measured size stays in t.
  if (!std::isfinite(p3.x) || !std::isfinite(p3.y) || !in_safe_zone(at, c.view)) return;
  c.device().set_text_color(c.pen.pen_colour);
  c.device().set_text_align(plat::kAlignLeft | plat::kAlignTop);
  c.device().text_out(at.x, at.y, text);
}

plat::Color printer_color(plat::Color colour, const NestDrawContext& c) {
  // Passes the device's printer flag and the pen's background colour on to the core rule.
  return core::printer_color(colour, c.device().caps().is_printer, c.pen.background_colour);
}

}  // namespace nest
