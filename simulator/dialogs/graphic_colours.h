// The graphic colours' values: the eight colours of the dialog, the 2 x 8 palette and its kept
// selection, and what OK stores into the colour table.
#pragma once
#include <array>

#include "core/machine/settings.h"
#include "platform/types.h"

namespace sim {

constexpr int kIdcColourButtons[8] = {1189, 1190, 1191, 1192, 1010, 1194, 1195, 1205};
constexpr int kIdcColourSwatches[8] = {1196, 1197, 1198, 1199, 1200, 1201, 1203, 1204};
constexpr int kIdcPaletteFrame = 1202;

struct GraphicColourValues {
  std::array<plat::Color, 8> colours{};  // tool path .. graphic: entries 10-17 of the colour table
  int selected = 0;                      // palette index 0..15
  bool changed = false;                  // a colour button was pressed
};

GraphicColourValues graphic_colour_values(const core::EnvSettings& env);
// The palette selection, kept between openings (0 at program start).
int& kept_palette_index();
// Cell i of the palette frame shrunk by 2: column i / 8, row i mod 8 of 2 x 8.
plat::IRect palette_cell(const plat::IRect& frame, int index);
// The index under a point of the frame, -1 outside it.
int palette_index_at(const plat::IRect& frame, int x, int y);
// A colour button: its colour becomes the palette colour of the selected index.
void take_palette_colour(GraphicColourValues& values, int slot);

struct ColourEffects {
  bool work_area_changed = false;
  bool redraw = false;
};
// OK: the colour table takes the eight colours; a new work-area colour becomes the view's and the
// editor's background with its complement as the XOR colour; a graphic colour equal to the work
// area takes the XOR colour, as at the first paint.
ColourEffects apply_graphic_colours(const GraphicColourValues& values, core::EnvSettings& env,
                                    plat::Color& view_background);

}  // namespace sim
