// The simulation's global record: run flags, typed keys, tool positions, travel limits in force,
// the tool cursor and the selection box; with the check codes and the node flags they set.
#pragma once
#include "core/program_hooks.h"
#include <array>
#include <cstdint>
#include <deque>

#include "core/geometry/geom2d.h"

namespace core {
struct EnvSettings;
}

namespace sim {

// Check results: 1 passed, else one of these.
constexpr int kCheckPassed = 1;
constexpr int kCheckXBelow = -1;
constexpr int kCheckXAbove = -2;
constexpr int kCheckYBelow = -3;
constexpr int kCheckYAbove = -4;
constexpr int kCheckClampRange = -5;   // clamp repositioning out of range
constexpr int kCheckDangerZone = -6;   // hit in a clamp danger zone

// Node flag bits the checks set, in the order of the codes -1..-6.
constexpr std::uint32_t kFlagXBelow = 4;
constexpr std::uint32_t kFlagXAbove = 8;
constexpr std::uint32_t kFlagYBelow = 16;
constexpr std::uint32_t kFlagYAbove = 32;
constexpr std::uint32_t kFlagClampRange = 64;
constexpr std::uint32_t kFlagDangerZone = 128;
constexpr std::uint32_t kCheckFlagsMask = 4 | 8 | 16 | 32 | 64 | 128;

// Keys the run reacts to besides plain characters.
using core::kKeyEnter;
using core::kKeyEsc;

// Rapid-move delay: F11/F12 step by 5, F12 stops at 200; larger values are clamped when used.
constexpr int kDelayStep = 5;
constexpr int kDelayMax = 200;

struct SimulationState {
  std::int32_t simulating = 0;
  std::int32_t run_requested = 0;
  std::int32_t steps_done = 0;
  std::int32_t single_step = 0;
  std::int32_t abort_requested = 0;
  std::int32_t stop_requested = 0;
  // 1 once the run loop has returned. It starts at 1: before the first run nothing is running.
  std::int32_t run_finished = 1;
  // Characters typed while simulating, oldest first: keys typed while the loop pumps are handled in
  // order, one per node, so S then C typed quickly are two commands.
  std::deque<char> typed_key;
  std::int32_t close_requested = 0;
  std::int32_t delay = 5;
  std::int32_t show_rapid_path = 1;
  core::Point2D current_point;
  core::Point2D previous_point;
  double x_min = 0, x_max = 0;
  double y_min = 0, y_max = 0;
  double total_shift = 0;
  // The XOR tool cursor; device coordinates kept in 32 bits so far positions never wrap.
  std::int32_t cursor_shown = 0;
  std::int32_t cursor_x = 0;
  std::int32_t cursor_y = 0;
  std::int32_t highlight_shown = 0;
  std::array<core::Point2D, 4> highlight_box{};
  // 1 when a display frame came inside a rapid move at delay 0: the events wait for the next node.
  std::int32_t frame_pump_owed = 0;
  // 1 while run_simulation is executing (further up the stack when handlers run from its pumps).
  std::int32_t loop_active = 0;
  // 1 while the run executes the node at index steps_done, with the hits it has drawn of it so
  // far: a picture drawn again in a pump inside a pattern or a copy shows that much of the node.
  std::int32_t node_in_progress = 0;
  std::int64_t node_hits_drawn = 0;
};

SimulationState& simulation_state();

// The start-up values of the run mode, the rapid-move delay and the rapid trail, from the settings.
void apply_simulation_settings(const core::EnvSettings& settings);

// Removes and returns the oldest typed key, or 0 when none is waiting.
char pop_typed_key();

}  // namespace sim
