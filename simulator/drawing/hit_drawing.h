// Drawing one punch hit with its tool's outline (shape codes 1-11), outlined with a centre cross
// or filled, and the arc-to-points conversion that filled outlines share.
#pragma once

#include "core/geometry/affine.h"
#include "core/geometry/draw_context.h"
#include "core/tooling/punch_outline.h"
#include "core/tooling/tool_data.h"

namespace sim {

// Degrees to radians, as the hit transform turns.
constexpr double kDegToRad = 0.017453292519943295;
constexpr double kRadToDeg = 57.29577951308232;

// The hit transform: turned by angle (degrees, counter-clockwise) about the origin, then moved to
// (x, y).
core::Affine2D hit_transform(double x, double y, double angle);

// Draws one hit at (x, y) turned by angle (degrees) with the pen colour and style in force. The
// tool body display flag of the settings chooses outline plus centre cross (0) or a filled punch.
// A null tool (its T number is not in the turret) is drawn as a point marker at the hit, so a
// run never trips over a block the checks let through.
void draw_tool_hit(double x, double y, const core::ToolRecord* tool, double angle,
                   core::DrawContext& dc);

// The centre cross through m: 8 pixels either side along the hit's X, 4 along its Y. Nothing when
// the tool body display flag is on.
void draw_hit_centre_cross(const core::Affine2D& m, core::DrawContext& dc);

// Appends the arc from (sx, sy) to (ex, ey) about (cx, cy), type 2 clockwise or 3
// counter-clockwise, to the point buffer as polyline points: at most 60 segments, fewer for small
// radii, nothing when it lies outside the clip box or its radius is below one pixel.
void arc_to_polyline(double sx, double sy, double ex, double ey, double cx, double cy, int type,
                     core::DrawContext& dc);

// The outline that draw_tool_hit draws for shape codes 2-9, after the hit transform m, in drawing
// order; false for other codes and for an SD or DD whose flats miss its circle (drawn as the
// round punch). The geometry twin builds its entities from the same edges.
bool hit_outline(const core::ToolRecord& tool, const core::Affine2D& m, core::PunchOutline& out);

}  // namespace sim
