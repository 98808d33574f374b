// The point buffer of filled outlines.
#include "simulator/drawing/point_buffer.h"

#include "platform/global_state.h"

namespace sim {

PointBuffer& point_buffer() { return plat::state<PointBuffer>(); }

void add_polyline_point(double x, double y) {
  PointBuffer& b = point_buffer();
  // At 499 points further points are dropped without notice, so count never passes kCapacity and
  // used() stays inside the array.
  if (b.count < PointBuffer::kCapacity) b.points[static_cast<std::size_t>(b.count++)] = {x, y};
}

void add_point_to_buffer(double x, double y) { add_polyline_point(x, y); }

void add_segment_to_buffer(double x0, double y0, double x1, double y1) {
  add_polyline_point(x0, y0);
  add_polyline_point(x1, y1);
}

// Only the count is reset: the old points stay in the array but fall outside used().
void clear_point_buffer() { point_buffer().count = 0; }

}  // namespace sim
