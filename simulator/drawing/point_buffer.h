// The point buffer of filled outlines: up to 499 world points that a solid hit or special shape
// collects before drawing them as one polygon.
#pragma once
#include <array>
#include <span>

#include "core/geometry/geom2d.h"

namespace sim {

struct PointBuffer {
  static constexpr int kCapacity = 499;
  std::array<core::Point2D, kCapacity> points{};
  int count = 0;

  std::span<const core::Point2D> used() const {
    return {points.data(), static_cast<std::size_t>(count)};
  }
};
PointBuffer& point_buffer();

// Stores the point while the buffer has room; points past the 499th are dropped.
void add_polyline_point(double x, double y);
void add_point_to_buffer(double x, double y);
// Both end points, in order.
void add_segment_to_buffer(double x0, double y0, double x1, double y1);
void clear_point_buffer();

}  // namespace sim
