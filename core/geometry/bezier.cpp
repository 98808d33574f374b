// The cubic Bezier curve point.
#include "core/geometry/bezier.h"

namespace core {

std::array<double, 2> bezier_point(const std::array<double, 2>& p0, const std::array<double, 2>& p1,
                                   const std::array<double, 2>& p2, const std::array<double, 2>& p3,
                                   double t) {
  const double u = 1 - t;
  const double w0 = u * u * u, w1 = 3 * t * u * u, w2 = 3 * t * t * u, w3 = t * t * t;
  return {w0 * p0[0] + w1 * p1[0] + w2 * p2[0] + w3 * p3[0],
          w0 * p0[1] + w1 * p1[1] + w2 * p2[1] + w3 * p3[1]};
}

}  // namespace core
