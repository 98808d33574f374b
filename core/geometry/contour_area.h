// Area and centroid of a closed contour and of a polygon (the nesting program's part analysis).
#pragma once
#include <span>

#include "core/geometry/elements.h"
#include "core/geometry/geom2d.h"

namespace core {

// The contour as a polygon (arcs by three interior points each, at most 99 members): 1 with the
// centroid in (cx, cy); 0 with the outputs untouched when the polygon has no area or too few
// vertices.
int contour_area_centroid(const ElementNode& contour, double& cx, double& cy);

// 0 with area and centroid; 1 when n < 3 (outputs untouched); 2 when the doubled signed area is
// exactly 0 (area = 0, centroid untouched).
int polygon_area_centroid(std::span<const Point2D> vertices, double& cx, double& cy, double& area);

}  // namespace core
