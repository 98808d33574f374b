// The cubic Bezier curve point, shared by every program's Bezier drawing.
#pragma once
#include <array>

namespace core {

// (1-t)^3 P0 + 3t(1-t)^2 P1 + 3t^2(1-t) P2 + t^3 P3.
std::array<double, 2> bezier_point(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                                   const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                                   double t);

}  // namespace core
