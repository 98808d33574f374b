// The cubic Bezier curve point.
#include "core/geometry/bezier.h"

#include <algorithm>
#include <cmath>

namespace core {

std::array<double, 2> bezier_point(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                                   const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                                   double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
  return {w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0],
          w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]};
}

// scale_x is world units per pixel, and there is one step per 3 pixels of chord: a 90-pixel chord
// gives 30 steps, a 2-pixel chord gives 0, clamped to 1.
int bezier_steps(const Point2D& p0, const Point2D& p3, const ViewTransform& v) {
  const double pixels = std::hypot(p3.x - p0.x, p3.y - p0.y) / v.scale_x;
  // A chord of 450 pixels or more, infinity included, takes 50 before the cast, which keeps the
  // int conversion in range; NaN gives 1.
  if (!(pixels < 150.0 * 3)) return std::isnan(pixels) ? 1 : 50;
  const int steps = static_cast<int>(pixels) / 3;
  return std::clamp(steps, 1, 50);
}

}  // namespace core
