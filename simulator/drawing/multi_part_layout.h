// The copy places of the G75 and G76 multi-part layouts over the G98 grid: the serpentine walk
// that the path drawing and the geometry twin both follow.
#pragma once
#include <cstdint>
#include <functional>

#include "core/nc/path_model.h"

namespace sim {

// Called before each copy with the move that takes the copy from where it stood (the macro's
// own place before the first copy) to its next place; false stops the walk.
using LayoutMove = std::function<bool(double dx, double dy)>;

// G75 (code 75) walks rows along X, any other code columns along Y; variant 1..4 starts at the
// lower-left, lower-right, upper-left or upper-right corner of the (count_x + 1) x (count_y + 1)
// grid; other variants visit nothing. The first move is the origin plus the start corner, then
// each copy is one spacing on: serpentine along the inner direction, away from the start corner
// along the outer one. Returns the number of copies visited.
std::int64_t walk_multi_part_layout(int code, int variant, double origin_x, double origin_y,
                                    std::int64_t count_x, std::int64_t count_y, double spacing_x,
                                    double spacing_y, const LayoutMove& move);
std::int64_t walk_multi_part_layout(const core::MultiPartData& layout, const LayoutMove& move);

}  // namespace sim
