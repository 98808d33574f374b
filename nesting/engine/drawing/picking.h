// Picking and object snap on the current sheet: entities of placed parts, placed parts (nests) and
// division lines under a point, the snap points of the object-snap modes, a command's input point,
// and the walk of a distance back along a line or arc.
#pragma once
#include <string_view>

#include "core/geometry/geom2d.h"
#include "nesting/engine/graphics/view_window.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// Object-snap modes: the snap menu's command ids.
enum SnapMode : int {
  kSnapNone = 32806,
  kSnapCentre = 32807,
  kSnapEnd = 32808,
  kSnapMid = 32809,
  kSnapNearest = 32810,
  kSnapQuadrant = 32811,
  kSnapPerpendicular = 32812,
};
// Pick filters: 0 leaves out selected nests, 1 normal ones, any other value picks every nest.
constexpr int kPickUnselected = 0;
constexpr int kPickSelected = 1;
// The command event of a text typed at the prompt line.
constexpr int kEventTypedText = 39175;

// 1 when the point lies within the tolerance on the line (kind 1) or arc (2 clockwise, 3
// counter-clockwise; equal ends make a full circle); other kinds 0.
int point_on_entity(int kind, double x1, double y1, double x2, double y2, double cx, double cy,
                    double px, double py, double tolerance);
// 1 when the point lies in the nest's box widened by the tolerance.
int point_in_nest_box(const NestRecord& nest, double x, double y, double tolerance);
// The first nest of the current sheet that the filter admits with a line, arc or circle under the
// point; null when none.
NestRecord* nest_at_point(double x, double y, int pick_filter, double tolerance);
// The multi-torch pick: the first nest whose other-torch mark is set (mode 0, clearing marks) or
// clear (mode 1, setting them) with a line, arc or circle under the point; null when none.
NestRecord* torch_pick_nest(double x, double y, int mark_mode, double tolerance);

// The segment that division_line_at_point hit for the move command, and whether it is vertical.
struct DivisionHit {
  DivisionSegment segment;
  int vertical = 0;
};
DivisionHit& division_hit();
// The first division polyline with a segment under the point; remember_segment keeps the hit
// segment in division_hit() (the move command's use).
DivisionPolyline* division_line_at_point(double x, double y, double tolerance, bool remember_segment);

// The snap point of the mode near p on the nests of the current sheet, then on its division lines:
// 1 with the point, 0 when nothing gives one. kSnapNone gives p itself. The perpendicular foot
// drops from the reference point (the command's last point).
int snap_on_nests(core::Point2D& out, double x, double y, int mode, double tolerance,
                  const core::Point2D& reference);
int snap_on_division_lines(core::Point2D& out, double x, double y, int mode, double tolerance,
                           const core::Point2D& reference);

// A command event's point: the typed text (event kTypedText: 0 when empty, -1 when it is no point)
// or the cursor's world point. 1 with the point.
int input_point(int event, std::string_view typed, const core::Point2D& reference,
                const NestViewState& view, const core::ViewTransform& v, const GridRounding& grid,
                double& x, double& y);

// The point a distance back from an entity's end, with the offset from it to the end and the angle
// walked (arcs).
struct PointAlong {
  double x = 0, y = 0;
  double dx = 0, dy = 0;
  double angle = 0;
};
// 1 with the point; -1 when the entity is too short (the start, the whole entity as offset); -2 on
// a full circle walked by a negative distance. Circles, points, Beziers and texts: 1, no output.
int point_along_entity(int flags, double x1, double y1, double x2, double y2, double cx, double cy,
                       double distance, PointAlong& out);

}  // namespace nest
