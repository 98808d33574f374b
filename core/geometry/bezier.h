// The cubic Bezier curve point and the number of pieces a curve is drawn in, shared by every
// program's Bezier drawing.
#pragma once
#include <array>

#include "core/geometry/geom2d.h"
#include "core/geometry/view_transform.h"

namespace core {

// (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
std::array<double, 2> bezier_point(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                                   const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                                   double t);

// The nesting and sheet programs draw a curve as one straight piece a 3 pixels of the distance
// between its ends, at least 1 and at most 50.
int bezier_steps(const Point2D& p0, const Point2D& p3, const ViewTransform& v);

}  // namespace core
