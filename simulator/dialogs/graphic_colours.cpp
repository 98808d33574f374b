// The graphic colours' palette and OK.
#include "simulator/dialogs/graphic_colours.h"

#include <algorithm>

#include "core/geometry/colours.h"
#include "platform/global_state.h"
#include "simulator/view/view_startup.h"

namespace sim {
namespace {

// Maps each of the dialog's eight slots to its entry in the colour table. graphic_colour_values
// reads through this table and apply_graphic_colours writes back through it, so a slot's position
// here is its index everywhere else in this file.
constexpr int kColourIndices[8] = {core::kColourToolPath,   core::kColourRapidMove, core::kColourClamp,
                                   core::kColourHoldDown,   core::kColourDangerZone, core::kColourBoundary,
                                   core::kColourWorkArea,   core::kColourGraphic};
// Position of core::kColourWorkArea in kColourIndices. It must move with that entry if the table
// is reordered.
constexpr int kWorkAreaSlot = 6;

// The palette selection lives in plat::state, so it outlasts a single dialog. Each new opening
// starts from it through graphic_colour_values.
struct ColourDialogState {
  int palette_index = 0;
};

}  // namespace

int& kept_palette_index() { return plat::state<ColourDialogState>().palette_index; }

GraphicColourValues graphic_colour_values(const core::EnvSettings& env) {
  GraphicColourValues v;
  for (std::size_t i = 0; i < 8; ++i) v.colours[i] = env.colours[static_cast<std::size_t>(kColourIndices[i])];
  v.selected = kept_palette_index();
  return v;
}

// Cells fill the left column top to bottom with indices 0..7, then the right column with 8..15.
// Example: an inner rectangle 100 wide and 160 high with index 10 gives column 1 and row 2, so the
// cell spans x 50..100 and y 40..60 from the inner corner.
plat::IRect palette_cell(const plat::IRect& frame, int index) {
  const plat::IRect inner{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
  const int column = index / 8, row = index % 8;
  const int w = inner.width(), h = inner.height();
  return {inner.left + column * w / 2, inner.top + row * h / 8, inner.left + (column + 1) * w / 2,
          inner.top + (row + 1) * h / 8};
}

// The inverse of palette_cell. A click on the 2-pixel border is inside the frame but outside the
// inner rectangle, and the clamps give it the nearest cell. Example: offsets (70, 45) in a 100 x
// 160 inner rectangle give column 1 and row 2, so index 10. An empty inner rectangle returns -1
// before any division by zero.
int palette_index_at(const plat::IRect& frame, int x, int y) {
  if (!frame.contains(x, y)) return -1;
  const plat::IRect inner{frame.left + 2, frame.top + 2, frame.right - 2, frame.bottom - 2};
  if (inner.empty()) return -1;
  const int column = std::clamp((x - inner.left) * 2 / inner.width(), 0, 1);
  const int row = std::clamp((y - inner.top) * 8 / inner.height(), 0, 7);
  return row + column * 8;
}

// Slots outside 0..7 are ignored. The selected palette index is turned into RGB here, and changed
// later decides the redraw on OK.
void take_palette_colour(GraphicColourValues& values, int slot) {
  if (slot < 0 || slot >= 8) return;
  values.colours[static_cast<std::size_t>(slot)] = core::color_index_to_rgb(static_cast<std::int16_t>(values.selected));
  values.changed = true;
}

ColourEffects apply_graphic_colours(const GraphicColourValues& values, core::EnvSettings& env,
                                    plat::Color& view_background) {
  ColourEffects fx;
  const plat::Color work_area = values.colours[kWorkAreaSlot];
  // The comparison must read env before the loop below overwrites the work-area entry.
  if (work_area != env.colours[core::kColourWorkArea]) {
    fx.work_area_changed = true;
    view_background = work_area;
  }
  // The XOR colour is recomputed on every OK, whether or not the work area changed.
  env.xor_colour = xor_colour_of(work_area);
  for (std::size_t i = 0; i < 8; ++i) env.colours[static_cast<std::size_t>(kColourIndices[i])] = values.colours[i];
  // The graphic colour must stay visible on the work area.
  if (env.colours[core::kColourGraphic] == work_area) env.colours[core::kColourGraphic] = env.xor_colour;
  // The redraw follows colour-button presses only, not the work-area comparison.
  fx.redraw = values.changed;
  return fx;
}

}  // namespace sim
