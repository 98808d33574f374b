// Clearance geometry: least distances between lines, arcs and circles, between placed contours,
// between placed parts and against the selected parts, and the nearest entity pair of two contours.
#pragma once

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// The two reserved distances.
constexpr double kClearanceCross = -1;     // the entities or outlines cross or touch
constexpr double kClearanceNone = 1e100;   // nothing was measured
// A distance below this counts as crossing.
constexpr double kClearanceCrossLimit = -0.01;

// Least distance between two lines, arcs (2, 3) or circles, by kind; 1e100 for a degenerate entity
// or another kind. -1 is what each method gives for crossing or touching: segments that meet at a
// point, a segment or arc through another arc or circle, circles that cut each other. Touching
// edges that lie on one line give 0, and so do circles that touch (within 0.00001); a circle lying
// inside another gives the gap between them.
double entity_distance(const EntityNode& a, const EntityNode& b);

// A copy of a part's contour moved by the nest's placement (arcs swap their sense when the nest is
// mirrored); only lines, arcs and circles are kept. Null without memory.
ContourNode* transform_contour(const NestRecord& nest, const ContourNode& contour);
void free_transformed_contour(ContourNode* contour);

// Least distance between the outer outlines of two placed parts: -1 when they cross, 1e100 when
// nothing was measured.
double nest_clearance(const NestRecord& a, const NestRecord& b);
// Least distance between the entities of two placed contours; 1e100 when either has none.
double contour_clearance(const ContourNode& a, const ContourNode& b);
// Least distance between a placed contour and the outer outlines of the selected parts as their
// working copies stand.
double selection_clearance(const ContourNode& placed);
// The pair of entities of the two polygon lists whose distance is smallest and not below -0.01:
// 1, or 0 with both null.
int nearest_entity_pair(const ContourNode& a, const ContourNode& b, const EntityNode*& ea, const EntityNode*& eb);

}  // namespace nest
