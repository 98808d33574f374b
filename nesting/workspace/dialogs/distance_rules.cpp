// Dialog "距離"'s values.
#include "nesting/workspace/dialogs/distance_rules.h"

#include <cmath>
#include <cstdio>

namespace nest {
namespace {

// Always four decimals; for example 1.5 gives "1.5000".
std::string four_decimals(double v) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4f", v);
  return text;
}

}  // namespace

DistanceValues distance_values(const core::Point2D& first, const core::Point2D& second) {
  DistanceValues v;
  v.x1 = first.x;
  v.y1 = first.y;
  v.x2 = second.x;
  v.y2 = second.y;
  v.dx = second.x - first.x;
  v.dy = second.y - first.y;
  // The distance is the length of the increment vector; from (0,0) to (3,4) it is 5.
  v.distance = core::vector_length(v.dx, v.dy);
  // When both increments are below 0.00001 the points count as one and the angle stays 0.
  // Otherwise atan2's radians are multiplied by 180/π, so (0,0) to (0,2) gives 90.
  if (std::fabs(v.dx) >= 0.00001 || std::fabs(v.dy) >= 0.00001) v.angle = std::atan2(v.dy, v.dx) * 57.29577951308232;
  return v;
}

std::array<std::pair<std::string, std::string>, kDistanceRows> distance_rows(const DistanceValues& v) {
  return {{{"起點 X", four_decimals(v.x1)},
           {"起點 Y", four_decimals(v.y1)},
           {"終點 X", four_decimals(v.x2)},
           {"終點 Y", four_decimals(v.y2)},
           {"距離", four_decimals(v.distance)},
           {"角度", four_decimals(v.angle)},
           {"增量 X", four_decimals(v.dx)},
           {"增量 Y", four_decimals(v.dy)}}};
}

}  // namespace nest
