// Dialog "距離"'s values: both points, the distance, the angle and the increments, each shown with
// four decimals.
#pragma once
#include <array>
#include <string>

#include "core/geometry/geom2d.h"

namespace nest {

struct DistanceValues {
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double distance = 0, angle = 0, dx = 0, dy = 0;
};

// The values between the two points; the angle in degrees of atan2, 0 when both increments are
// below 0.00001.
DistanceValues distance_values(const core::Point2D& first, const core::Point2D& second);

// The dialog's rows in order, label and "%.4f" text: 起點 X, 起點 Y, 終點 X, 終點 Y, 距離, 角度, 增量 X,
// 增量 Y.
constexpr int kDistanceRows = 8;
std::array<std::pair<std::string, std::string>, kDistanceRows> distance_rows(const DistanceValues& v);

}  // namespace nest
