// Contour offset: the contour parallel to a closed part contour at a distance on one side, built
// entity by entity with corner joins and loop removal; circles change their radius.
#pragma once

#include "nesting/engine/model/plan.h"

namespace nest {

// Side codes of the offset: 1 to the left of the direction of travel (outwards for the clockwise
// outer contours), any other value to the right.
constexpr int kOffsetLeft = 1;
constexpr int kOffsetRight = 2;

// Offsets the source's lines and arcs (circle contours by radius) into `result`, whose entity list
// is emptied first. 1 when done (an empty result is a hole that closed up); 0 when no entity could be
// offset. With AutoSelectLongEntity the source's list may be left rotated to its longest entity.
int offset_contour(ContourNode& result, ContourNode& source, int side, double distance);

// 1 when the point lies between the segment's ends ((p - s).(p - e) <= 0) and within 0.01 of the
// line through them.
int point_near_segment(double px, double py, double sx, double sy, double ex, double ey);

// Frees every entity of the list with its data and leaves the list empty.
void free_entity_chain(EntityList& list);

// Appends a copy of a line or arc (lines shorter than 0.0001 are left out): 1, 0 without memory.
int append_line_entity(EntityList& list, double x1, double y1, double x2, double y2);

}  // namespace nest
