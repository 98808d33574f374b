// A placed part's lines, arcs and circles mapped by its placement, for every drawing of parts.
#pragma once
#include "nesting/engine/graphics/entity_drawing.h"
#include "nesting/engine/model/plan.h"

namespace nest {

// A line, arc or circle mapped by the placement, handed to line(start, end), arc(start, end,
// centre, clockwise 1/0) or circle(centre, radius in the part's units); false for other kinds and
// for an entity without its data. A mirrored placement turns clockwise arcs round.
template <class Line, class Arc, class Circle>
bool map_curve(const EntityNode& e, const core::Affine2D& m, bool mirrored, Line&& line, Arc&& arc,
               Circle&& circle) {
  switch (entity_kind(e.type)) {
    case kEntityLine:
      if (const auto* l = e.as<core::LineData>()) {
        line(transform_point({l->x1, l->y1}, m), transform_point({l->x2, l->y2}, m));
        return true;
      }
      return false;
    case kEntityArcCw:
    case kEntityArcCcw:
      if (const auto* a = e.as<core::ArcData>()) {
        const bool clockwise = (entity_kind(e.type) == kEntityArcCw) != mirrored;
        arc(transform_point({a->sx, a->sy}, m), transform_point({a->ex, a->ey}, m),
            transform_point({a->cx, a->cy}, m), clockwise ? 1 : 0);
        return true;
      }
      return false;
    case kEntityCircle:
      if (const auto* k = e.as<core::CircleData>()) {
        circle(transform_point({k->cx, k->cy}, m), k->r);
        return true;
      }
      return false;
    default:
      return false;
  }
}

}  // namespace nest
