// Part contour analysis: empty and open contours, the lowest point and direction of a contour, its
// reversal, outer contours against holes, and the principal axis that turns long diagonal parts.
#pragma once

#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"

namespace nest {

// Direction codes, as the arc types: clockwise, counter-clockwise, undetermined.
constexpr int kDirectionClockwise = 2;
constexpr int kDirectionCounterClockwise = 3;
constexpr int kDirectionUnknown = -1;

// Unlinks and frees every contour without entities.
void drop_empty_contours(PartRecord& part);
// Marks open contours; 1 when a closed contour remains, else the count of candidates of which the
// first (or a wider or taller one) was made closed; 0 when everything is open.
int mark_open_contours(PartRecord& part);

struct LowestPoint {
  double x = 1e100, y = 1e100;
  const EntityNode* entity = nullptr;
};
// The lowest (then leftmost) point of the list and its entity; 0 when not found or the list holds
// a point entity.
int lowest_contour_point(const EntityList& list, LowestPoint& out);
int contour_direction(const ContourNode& contour);
void reverse_contour(ContourNode& contour);
void classify_contours(PartRecord& part);
void principal_axis(PartRecord& part);
// Sets the part's rotate byte and, when the byte changes on a part whose geometry is loaded, finds
// its principal axis again from the drawing's own box: a part that may turn is pre-rotated by it, a
// part that may not keeps the drawing's box. Every change of the byte goes through here (a part read
// before its byte was set would otherwise never be turned).
void set_part_rotate(PartRecord& part, std::uint8_t rotate);

// Second-moment sums of sampled boundary points.
struct MomentSums {
  double xx = 0, yy = 0, xy = 0, x = 0, y = 0;
  long count = 0;
  void add(double px, double py);
};
int sample_line_moments(const core::LineData& line, double step, MomentSums& sums);
int sample_arc_moments(int type, const core::ArcData& arc, double step, MomentSums& sums);

// Places the nest as the part turned by the angle about the origin and computes its box from the
// unmarked lines, arcs, circles and points.
void rotated_nest_extents(NestRecord& nest, double angle);

// The box of a contour's entities into its box fields (min X, min Y, max X, max Y).
void contour_entity_box(ContourNode& contour);

}  // namespace nest
