// The outline of a punch in its own coordinates (centre at the origin, not turned) for the shape
// codes drawn as edges: the hit drawing and the drawing reader's hit outlines both start here.
#pragma once
#include <array>

#include "core/geometry/geom2d.h"

namespace core {

// A line s -> e, or an arc s -> e about c (type 2 clockwise, 3 counter-clockwise).
struct PunchEdge {
  int type = 1;  // kElemLine
  Point2D s, e, c;
};

// At most eight edges, each starting where the one before ends, the last closing on the first.
struct PunchOutline {
  std::array<PunchEdge, 8> edges{};
  int count = 0;
};

// The outline of shape codes 2-9 (SQ SD DD RE RR OB TR CR) of length `length` (across X),
// width `width` and corner radius `radius`. False, with nothing built, for the other codes and
// for an SD or DD whose flats miss (or only touch) its circle. An OB is a slot along its longer
// size, whichever of the two that is.
bool build_punch_outline(int shape_code, double length, double width, double radius, PunchOutline& out);

}  // namespace core
