// Drawing helpers of placed parts that the instruction-sheet program shares: point mapping and
// rotation, the Bezier polyline, the text box and rotated text, and colours for the device.
#pragma once
#include <string>

#include "core/geometry/affine.h"
#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"
#include "core/geometry/text_entity.h"
#include "nesting/engine/graphics/nest_primitives.h"

namespace nest {

inline core::Point2D transform_point(const core::Point2D& p, const core::Affine2D& m) {
  return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}
// The placement's rotation, atan2(b, a) in [0, 2 pi): 0 when it is at most 1e-10 in magnitude
// (result 0), else result 1.
int vector_angle_2pi(double& angle, const core::Affine2D& m);
// Turns the point about the centre by the angle (radians, counter-clockwise).
void rotate_point_about(double angle, double& x, double& y, double cx, double cy);

// A cubic Bezier as up to 50 clipped pieces: one a 3 pixels of the distance between its ends.
void draw_bezier(const core::Point2D& p0, const core::Point2D& p1, const core::Point2D& p2,
                 const core::Point2D& p3, NestDrawContext& c);
// The text as a placed part shows it: the insertion point mapped, the placement's rotation added to
// the angle. A mirrored placement turns the text's direction back (rotation minus angle) and hangs
// the box below the insertion point, so the box is the mirror image of the part's own.
core::TextEntity placed_text_entity(const core::TextRecord& record, const core::Affine2D& m, bool mirrored);

// The text in the pen colour through a font turned by the angle; fills the measured size.
void draw_text_entity(core::TextEntity& t, NestDrawContext& c);
// The outline of the text's box with the measured size it holds: four clipped sides when turned,
// else a rectangle (the drag image's stand-in for the text).
void draw_text_box(const core::TextEntity& t, NestDrawContext& c);

// The colour for the context's device (core::printer_color).
plat::Color printer_color(plat::Color colour, const NestDrawContext& c);

}  // namespace nest
