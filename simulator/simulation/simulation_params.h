// The simulation parameter dialog's values and rules without its window: run mode, rapid-move
// delay and trail, solid tools, and the colours of the used tools.
#pragma once
#include <string>
#include <vector>

#include "platform/types.h"

namespace sim {

struct SimulationParamValues {
  int show_rapid_path = 0;  // "移動 路徑顯示"
  int mode = -1;            // 0 continuous "連續", 1 single step "單步"
  int delay = 0;            // "延遲時間 :"
  int show_tool_solid = 0;  // "刀具實體顯示"
  friend bool operator==(const SimulationParamValues&, const SimulationParamValues&) = default;
};

// The values in force: the run's mode, delay and trail, the settings' solid-tool flag.
SimulationParamValues simulation_param_values();
// OK: the run and the settings take the values; the delay is kept to 0..200, the bound of F12.
void apply_simulation_params(const SimulationParamValues& values);

// One row of the used-tool list: the tool's name and colour.
struct ToolColourItem {
  std::string name;  // UTF-8
  plat::Color colour = 0;
};
std::vector<ToolColourItem> used_tool_colour_items();

// Rows are this many pixels high.
constexpr int kToolColourItemHeight = 20;
// The colour swatch of a row: (right - 52, top + 2) to (right - 12, bottom - 2).
plat::IRect colour_swatch_rect(const plat::IRect& item);
// A double-click at x, y of a row: on its swatch (right - 52 <= x < right - 12) the colour dialog
// opens with the tool's colour; a colour chosen goes to the used tool and to the turret tool of the
// same name, when the turret has one. 1 when a colour was chosen, else 0.
int tool_colour_double_click(int index, const plat::IRect& item, int x, int y);
// Gives the used tool at index (from 0) the colour, and the turret tool of its name.
void set_used_tool_colour(int index, plat::Color colour);

}  // namespace sim
