// Running extents: the global box the extent functions widen, exact arc bounds and list extents.
#pragma once

#include "core/geometry/elements.h"

namespace core {

// Reset: minima +1e30, maxima -1e30, so an untouched box has xmin > xmax.
struct ExtentsBox {
  double xmin = 1e30, ymin = 1e30, xmax = -1e30, ymax = -1e30;
};
ExtentsBox& running_extents();

// How an arc's box is measured. The programs differ in their thresholds and in when an arc whose
// ends meet is the whole circle.
struct ArcBoxRules {
  double min_radius;            // a smaller radius gives the box of the end points only
  double centre_end_tolerance;  // |ex - cx| + |ey - cy| below it: the box of the end points only
  double full_circle_sq;        // |start - end|^2 below it: the whole circle, ends aside; 0 never
};
// The simulator's rules; the nesting and instruction-sheet programs' (ends closer than 1e-5 mm make
// the whole circle).
constexpr ArcBoxRules kArcBoxRulesRund{1e-6, 1e-6, 0.0};
constexpr ArcBoxRules kArcBoxRulesKloma{1e-8, 0.00001, 1e-10};
enum class ArcBoxResult { swept, full_circle, tiny_radius, end_on_centre };
// Widens box by the arc: the end points, then every axis point of the sweep taken counter-clockwise
// (equal end angles sweep the whole circle). Type 2 runs clockwise from start to end, 3 counter-clockwise.
ArcBoxResult widen_box_by_arc(int type, double sx, double sy, double ex, double ey, double cx, double cy,
                              const ArcBoxRules& rules, ExtentsBox& box);

void reset_extents();
void extend_extents_point(double x, double y);
void extend_extents_segment(double x1, double y1, double x2, double y2);
void extend_extents_circle(double cx, double cy, double r);
// Both end points, then every axis crossing of the sweep. 0 when the radius is below 1e-6, else 1.
int extend_extents_arc(int type, double sx, double sy, double ex, double ey, double cx, double cy);
void extend_extents_contour(const ElementNode& contour);

// 0 with the box in the outputs; -1 with the outputs untouched when the list is empty or none of
// its elements has extents (texts, Beziers, dimensions, triangles, hits and patterns add nothing).
int element_list_extents(const ElementList& list, double& xmin, double& ymin, double& xmax,
                         double& ymax);
// The same, but contours add their start and members instead of their stored box.
int element_list_extents_deep(const ElementList& list, double& xmin, double& ymin, double& xmax,
                              double& ymax);

}  // namespace core
