// The simulation parameter dialog's values and rules.
#include "simulator/simulation/simulation_params.h"

#include <algorithm>

#include "core/machine/settings.h"
#include "core/tooling/tool_data.h"
#include "platform/text_codec.h"
#include "platform/ui.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {

// Both flags are folded to 0 or 1, the delay is passed on as stored, and the solid-tool choice is
// read from the settings, not the run state.
SimulationParamValues simulation_param_values() {
  const SimulationState& s = simulation_state();
  SimulationParamValues v;
  v.show_rapid_path = s.show_rapid_path != 0 ? 1 : 0;
  v.mode = s.single_step != 0 ? 1 : 0;
  v.delay = s.delay;
  v.show_tool_solid = core::env_settings().tool_body_display != 0 ? 1 : 0;
  return v;
}

void apply_simulation_params(const SimulationParamValues& values) {
  SimulationState& s = simulation_state();
  core::EnvSettings& env = core::env_settings();
  // A long delay freezes the program for a whole rapid move; F12 stops at the same bound.
  const int delay = std::clamp(values.delay, 0, kDelayMax);
  s.show_rapid_path = values.show_rapid_path != 0 ? 1 : 0;
  // Only mode 1 turns single-step on; any other value means continuous.
  s.single_step = values.mode == 1 ? 1 : 0;
  s.delay = delay;
  // The settings file keeps them for the next start.
  env.show_rapid_path = s.show_rapid_path;
  // The values stored here are the ones just written to the run state, so settings and run always
  // agree.
  env.simulation_mode = s.single_step;
  env.rapid_delay = delay;
  env.tool_body_display = values.show_tool_solid != 0 ? 1 : 0;
}

std::vector<ToolColourItem> used_tool_colour_items() {
  std::vector<ToolColourItem> items;
  const core::ToolList* used = core::used_tool_list();
  if (!used) return items;
  // walked stops the walk after count records, even when the links run on past that.
  int walked = 0;
  for (const core::ToolRecord* t = used->first; t && walked < used->count; t = t->next, ++walked)
    items.push_back({plat::cp950_to_utf8(t->name), t->colour});
  return items;
}

// A 40-pixel-wide swatch ending 12 pixels short of the item's right edge, inset 2 pixels top and
// bottom. For example, an item with right 300 gives x from 248 to 288.
plat::IRect colour_swatch_rect(const plat::IRect& item) {
  return {item.right - 52, item.top + 2, item.right - 12, item.bottom - 2};
}

// The hit test takes the swatch's x range but the item's full height, ignoring the 2-pixel inset.
// It returns 1 only when a colour was chosen and applied, and 0 for a miss, a missing tool or a
// cancelled dialog.
int tool_colour_double_click(int index, const plat::IRect& item, int x, int y) {
  if (y < item.top || y >= item.bottom) return 0;
  if (x < item.right - 52 || x >= item.right - 12) return 0;
  const core::ToolRecord* tool = core::tool_at(core::used_tool_list(), index);
  if (!tool) return 0;
  const std::optional<plat::Color> chosen = plat::ui().color_dialog(tool->colour);
  if (!chosen) return 0;
  set_used_tool_colour(index, *chosen);
  return 1;
}

// The colour also goes to the turret record with the same name, so both lists show it. An index
// with no tool changes nothing.
void set_used_tool_colour(int index, plat::Color colour) {
  core::ToolRecord* tool = core::tool_at(core::used_tool_list(), index);
  if (!tool) return;
  tool->colour = colour;
  if (core::ToolRecord* in_turret = core::find_tool_record(core::turret_list(), tool->name)) in_turret->colour = colour;
}

}  // namespace sim
