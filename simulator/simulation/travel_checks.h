// The run's checks: X/Y travel limits (Y by the tool's rail), clamp danger zones by the tool's
// station size, the hit angle of a tool, and the marking of failed nodes.
#pragma once

#include "core/nc/path_model.h"
#include "core/tooling/tool_data.h"

namespace sim {

// The turret tool of a T number, or null when the turret has none.
core::ToolRecord* turret_tool(int tool_number);

// Y travel limits in force for a node of this tool: rail bits 5-6 pick the first, second or third
// Y range; rail 0 goes by the first character of the tool's name ('1' first, '3' third, else the
// second); a tool missing from the turret uses the second.
void select_rail_limits(const core::ToolRecord* tool);

// 1 inside; -1/-2 X below/above, -3/-4 Y below/above. The X limits move with the clamp
// repositioning done so far; equality is inside.
int check_travel_limits(double x, double y);
// 1 outside every clamp's danger zone (or without a tool), -6 inside one.
int check_clamp_zone(double x, double y, const core::ToolRecord* tool);
// The danger-zone tool size by the first letter of the tool's station size class.
double station_tool_size(const core::ToolRecord& tool);
// The clamps in use: the leading positive positions of the settings (at most four).
int clamp_count();
// The five danger-zone sizes drawn around a clamp, one per tool size class.
constexpr double kDangerZoneSizes[5] = {25.92, 47.83, 69.84, 111.11, 133.33};

// Codes -1..-6 set node flags 4..128, beep and switch the run to single step; other codes do
// nothing. A null node is only beeped for.
void mark_path_error(int code, core::PathNode* node);

// The angle a hit is drawn at: the tool's own angle when its auto-index is off, else the tool's
// angle plus the node's C angle, reduced once into -360..360. Without a tool, the C angle.
double hit_angle(const core::ToolRecord* tool, double c_angle);
// Once into -360..360: above 360 minus 360, below -360 plus 360.
double reduce_angle_once(double angle);

}  // namespace sim
