// The part view panel's arithmetic without a window: the grid of thumbnail cells (a tall panel
// fills rows, a wide one columns), the scroll ranges and line step, scrolling by line, page and
// thumb, and its placement as the 44-byte record of "KLoma.cfg" mapped to and from a window
// geometry.
#pragma once
#include <optional>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "platform/types.h"

namespace nest {

struct PartViewLayoutInput {
  int client_width = 0, client_height = 0;  // the client area, pixels
  int parts = 0;                            // the plan's part count
  int cell_width = 80, cell_height = 60;    // WidthOfPartsView, HeightOfPartsView
  int least_partial = 30;                   // MinimumSizeOfPartsView
  int vbar_width = 16, hbar_height = 16;    // the system's scroll-bar sizes
  bool vbar_has_range = false, hbar_has_range = false;
};

struct PartViewLayout {
  int rows = 1, cols = 1;
  int per_page = 1;
  int line_step = 1;         // cells a scroll line moves: the columns of a tall panel, the rows of a wide one
  bool tall = true;          // height at least the width: rows are filled
  int vrange = 0, hrange = 0;  // the scroll ranges' maxima (minimum 0)
  std::vector<plat::IRect> cells;  // one per part, inclusive pixel bounds
};

PartViewLayout layout_part_view_cells(const PartViewLayoutInput& in);

enum class PanelScroll { LineUp, LineDown, PageUp, PageDown, Thumb, Other };
// The first visible cell after a scroll (thumb: the bar's position); unchanged when the scroll
// does nothing.
int part_view_scroll(int first, const PartViewLayout& layout, int parts, PanelScroll how, int thumb_position = 0);

// The panel's window geometry (its frame's top-left corner and its client size) and whether it is
// minimised.
struct PanelGeometry {
  int x = 0, y = 0, width = 0, height = 0;
  bool minimized = false;
  friend bool operator==(const PanelGeometry&, const PanelGeometry&) = default;
};
// The record stored in "KLoma.cfg": length 44, shown normal (1) or minimised (2), the normal
// rectangle left, top, right, bottom; no minimised or maximised position (-1).
WindowPlacement placement_of_panel(const PanelGeometry& g);
// The geometry of a stored record; none when nothing was stored or the rectangle is empty.
std::optional<PanelGeometry> panel_of_placement(const WindowPlacement& p);

}  // namespace nest
