// The serpentine walk of the G75 and G76 multi-part layouts.
#include "simulator/drawing/multi_part_layout.h"

namespace sim {

std::int64_t walk_multi_part_layout(int code, int variant, double origin_x, double origin_y,
                                    std::int64_t count_x, std::int64_t count_y, double spacing_x,
                                    double spacing_y, const LayoutMove& move) {
  if (variant < 1 || variant > 4) return 0;
  const bool right = variant == 2 || variant == 4;
  const bool upper = variant == 3 || variant == 4;
  // Away from the start corner: +X from a left corner, -X from a right one; +Y from a lower one.
  const double away_x = right ? -spacing_x : spacing_x;
  const double away_y = upper ? -spacing_y : spacing_y;
  double dx = origin_x + (right ? static_cast<double>(count_x) * spacing_x : 0);
  double dy = origin_y + (upper ? static_cast<double>(count_y) * spacing_y : 0);
  std::int64_t copies = 0;
  const bool rows_along_x = code == 75;
  const std::int64_t outer_count = rows_along_x ? count_y : count_x;
  const std::int64_t inner_count = rows_along_x ? count_x : count_y;
  for (std::int64_t outer = 0; outer <= outer_count; ++outer) {
    for (std::int64_t inner = 0; inner <= inner_count; ++inner) {
      if (inner > 0) {
        // Serpentine: away from the corner on even rows (columns), back on odd ones.
        const double sign = outer % 2 == 0 ? 1.0 : -1.0;
        if (rows_along_x)
          dx += sign * away_x;
        else
          dy += sign * away_y;
      } else if (outer > 0) {
        if (rows_along_x)
          dy += away_y;
        else
          dx += away_x;
      }
      ++copies;
      if (!move(dx, dy)) return copies;
      dx = dy = 0;
    }
  }
  return copies;
}

std::int64_t walk_multi_part_layout(const core::MultiPartData& layout, const LayoutMove& move) {
  return walk_multi_part_layout(layout.code, layout.variant, layout.origin_x, layout.origin_y,
                                layout.count_x, layout.count_y, layout.spacing_x, layout.spacing_y,
                                move);
}

}  // namespace sim
