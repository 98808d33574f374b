// Travel-limit and clamp danger-zone checks, and the marking of the nodes that fail them.
#include "simulator/simulation/travel_checks.h"

#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {

core::ToolRecord* turret_tool(int tool_number) { return core::find_tool_by_number(core::turret_list(), tool_number); }

void select_rail_limits(const core::ToolRecord* tool) {
  int range = 1;  // second
  if (tool) {
    switch (tool->track()) {
      case 1: range = 0; break;
      case 2: range = 1; break;
      case 3: range = 2; break;
      // Any other track value goes by the name's first character: '1' picks range 0, '3' range 2,
      // and anything else, an empty name included, range 1.
      default: {
        const char first = tool->name.empty() ? 0 : tool->name[0];
        range = first == '1' ? 0 : first == '3' ? 2 : 1;
        break;
      }
    }
  }
  SimulationState& s = simulation_state();
  const core::MachineTable& m = core::machine_table();
  // Only the Y pair changes per node; the X pair is set when the run starts.
  s.y_min = m.y_travel_min[range];
  s.y_max = m.y_travel_max[range];
}

int check_travel_limits(double x, double y) {
  const SimulationState& s = simulation_state();
  // With x_min 0, x_max 1000 and total_shift 300, X passes from 300 to 1300, both ends included; X
  // is tested first, so a point out on both axes reports only its X code.
  if (x < s.total_shift + s.x_min) return kCheckXBelow;
  if (x > s.total_shift + s.x_max) return kCheckXAbove;
  if (y < s.y_min) return kCheckYBelow;
  if (y > s.y_max) return kCheckYAbove;
  return kCheckPassed;
}

double station_tool_size(const core::ToolRecord& tool) {
  switch (tool.size_text.empty() ? 0 : tool.size_text[0]) {
    case 'A': return 26;
    case 'B': return 48;
    case 'C': return 70;
    case 'D': return 112;
    case 'G': return 48;
    default: return 134;
  }
}

int clamp_count() {
  const auto& positions = core::env_settings().clamp_positions;
  int n = 0;
  while (n < static_cast<int>(positions.size()) && positions[n] > 0) ++n;
  return n;
}

int check_clamp_zone(double x, double y, const core::ToolRecord* tool) {
  if (!tool) return kCheckPassed;
  const double size = station_tool_size(*tool);
  const core::MachineTable& m = core::machine_table();
  const double w = m.clamp_zone_width;
  const double depth = size / 2 + m.clamp_zone_depth;
  const double shift = simulation_state().total_shift;
  const auto& positions = core::env_settings().clamp_positions;
  const int clamps = clamp_count();
  for (int i = 0; i < clamps; ++i) {
    // With position 500, width 40, size 48 and no shift, the zone runs from 456 to 544, both ends
    // counting as outside; y must also lie below depth.
    const double left = shift + positions[i] - w / 2 - size / 2;
    const double right = shift + positions[i] + (w + size) / 2;
    if (y < depth && left < x && x < right) return kCheckDangerZone;
  }
  return kCheckPassed;
}

void mark_path_error(int code, core::PathNode* node) {
  if (code > kCheckXBelow || code < kCheckDangerZone) return;
  // The code picks the bit: -3 gives 4 << 2 = 16, the Y-below flag.
  if (node) node->flags |= kFlagXBelow << (-code - 1);
  core::beep_tone();
  simulation_state().single_step = 1;
}

double reduce_angle_once(double angle) {
  // One step only: 800 becomes 440, still above 360.
  if (angle > 360) return angle - 360;
  if (angle < -360) return angle + 360;
  return angle;
}

double hit_angle(const core::ToolRecord* tool, double c_angle) {
  if (!tool) return reduce_angle_once(c_angle);
  if (tool->flags & core::kToolAutoIndexOff) return tool->angle;
  return reduce_angle_once(tool->angle + c_angle);
}

}  // namespace sim
