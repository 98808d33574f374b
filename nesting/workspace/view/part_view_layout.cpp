// The part view panel's arithmetic.
#include "nesting/workspace/view/part_view_layout.h"

#include <algorithm>

namespace nest {
namespace {

// The record's length field; panel_of_placement reads a zero length as nothing stored.
constexpr std::uint32_t kPlacementLength = 44;
constexpr std::uint32_t kShowNormal = 1;
constexpr std::uint32_t kShowMinimized = 2;

// Whole cells, plus one partly shown when at least the least partial size is left.
int fitting(int length, int cell, int least) {
  // A cell size of zero or less counts as one cell, so nothing divides by zero.
  if (cell <= 0) return 1;
  int n = length / cell;
  // Example: length 199, cell 80, least 30 gives n = 2, and the 39 pixels left are at least 30, so
  // n becomes 3.
  if (length - n * cell >= least) ++n;
  return std::max(n, 1);
}

int ceil_div(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }

}  // namespace

PartViewLayout layout_part_view_cells(const PartViewLayoutInput& in) {
  PartViewLayout out;
  // The client area less a pixel on every side; its pixel counts.
  const int left = 1, top = 1;
  // The border pixels come off here, and left and top offset the cells to match.
  int h = std::max(0, in.client_height - 1), w = std::max(0, in.client_width - 1);
  // A square panel counts as tall and fills rows.
  out.tall = h >= w;
  auto count = [&] {
    out.rows = fitting(h, in.cell_height, in.least_partial);
    out.cols = fitting(w, in.cell_width, in.least_partial);
    out.per_page = out.rows * out.cols;
  };
  count();
  // More parts than one page means a scroll bar will appear across the fill direction.
  const bool scrolling = in.parts > out.per_page;
  if (scrolling) {
    // If the bar had no range before, its width is not yet out of the client area, so it is taken
    // off and the grid is counted again; otherwise cells would lie under the bar.
    if (out.tall && !in.vbar_has_range) w = std::max(0, w - in.vbar_width);
    if (!out.tall && !in.hbar_has_range) h = std::max(0, h - in.hbar_height);
    count();
  }
  // One scroll line moves this many parts, and first stays a multiple of it.
  out.line_step = out.tall ? out.cols : out.rows;
  for (int i = 0; i < in.parts; ++i) {
    // Example, tall with 2 columns: part 5 goes to row 2, column 1. A wide panel fills column by
    // column: with 3 rows, part 5 goes to row 2, column 1.
    const int row = out.tall ? i / out.cols : i % out.rows;
    const int col = out.tall ? i % out.cols : i / out.rows;
    // Bounds are inclusive: the right edge is one short of the next cell's left.
    out.cells.push_back({left + col * in.cell_width, top + row * in.cell_height,
                         left + (col + 1) * in.cell_width - 1, top + (row + 1) * in.cell_height - 1});
  }
  // Example: 10 parts in 2 columns is 5 lines; with 3 rows showing, the vertical range is 2.
  if (scrolling && in.parts > 0) {
    if (out.tall)
      out.vrange = std::max(0, ceil_div(in.parts, out.cols) - out.rows);
    else
      out.hrange = std::max(0, ceil_div(in.parts, out.rows) - out.cols);
  }
  return out;
}

int part_view_scroll(int first, const PartViewLayout& layout, int parts, PanelScroll how, int thumb_position) {
  const int step = std::max(1, layout.line_step);
  const int per_page = layout.per_page;
  // The parts rounded up to whole lines: 7 parts with step 2 give 8.
  const int total = ceil_div(parts, step) * step;
  switch (how) {
    case PanelScroll::LineUp:
      return first == 0 ? first : std::max(0, first - step);
    case PanelScroll::LineDown:
      // Example: first 2, step 2, per_page 6, total 8; 2 + 2 + 6 = 10 > 8, so it stays at 2.
      return first + step + per_page > total ? first : first + step;
    case PanelScroll::PageUp:
      return std::max(0, first - per_page);
    case PanelScroll::PageDown:
      // Already past a full last page: stays.
      if (first + per_page > total) return first;
      // Less than a page past this one: steps only as far as a full last page, never back.
      if (first + 2 * per_page > total) return std::max(first, total - per_page);
      return first + per_page;
    case PanelScroll::Thumb:
      // The bar counts lines, so its position becomes a part index: position 3 with step 2 is part
      // 6.
      return std::max(0, thumb_position) * step;
    case PanelScroll::Other:
      return first;
  }
  return first;
}

WindowPlacement placement_of_panel(const PanelGeometry& g) {
  WindowPlacement p;
  p.length = kPlacementLength;
  p.flags = 0;
  // Only minimised is kept; a maximised panel is stored as shown normal.
  p.show_cmd = g.minimized ? kShowMinimized : kShowNormal;
  p.min_x = p.min_y = p.max_x = p.max_y = -1;
  p.left = g.x;
  p.top = g.y;
  // Right and bottom are the far edges, so the width is right minus left when read back.
  p.right = g.x + g.width;
  p.bottom = g.y + g.height;
  return p;
}

std::optional<PanelGeometry> panel_of_placement(const WindowPlacement& p) {
  // An all-zero record (nothing stored) and an empty or inverted rectangle give no geometry.
  if (p.length == 0 || p.right <= p.left || p.bottom <= p.top) return std::nullopt;
  return PanelGeometry{p.left, p.top, p.right - p.left, p.bottom - p.top, p.show_cmd == kShowMinimized};
}

}  // namespace nest
