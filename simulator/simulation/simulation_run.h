// The simulation commands (start 32790, restart 32791, end 32792), the animated run loop with its
// key handling, the typed-key input of the views and the frame's deferred close.
#pragma once

#include <functional>

#include "core/geometry/draw_context.h"
#include "core/nc/nc_text.h"
#include "core/nc/path_model.h"
#include "simulator/drawing/pattern_expansion.h"

namespace sim {

// Prompt ids of the run.
constexpr int kPromptContinuous = 34037;
constexpr int kPromptSingleStep = 34038;
constexpr int kPromptXBelow = 34134;
constexpr int kPromptXAbove = 34135;
constexpr int kPromptYBelow = 34136;
constexpr int kPromptYAbove = 34137;
constexpr int kPromptClampRange = 34139;
constexpr int kPromptDangerZone = 34140;

// Command ids.
constexpr int kCmdStartSimulation = 32790;
constexpr int kCmdRestartSimulation = 32791;
constexpr int kCmdEndSimulation = 32792;

// The full check the start runs on the program (the editor's syntax check): the error count.
using ProgramCheck = std::function<int(core::NcText& program)>;
// 32790: the simulation is switched on, the program checked; a clean one is interpreted into the
// main path list and the run is requested (the view's next paint schedules run_simulation).
// A program cut short by the node limit (the box names the line) is not run. Nothing while a run
// loop is active.
void start_simulation(core::NcText& program, const ProgramCheck& check);
// 32791: runs the program again when a simulation is on, no loop is active and the list has nodes.
void restart_simulation();
// 32792: 0 when no simulation was on; else switches it off (at once, or through the active loop,
// which leaves at its next test) and returns 1.
int end_simulation();

// The animated run over the main list. Does nothing when the simulation has been switched off
// meanwhile or a loop is already active.
void run_simulation(core::DrawContext& dc);
// One pump of the host, then one typed key: Esc aborts, S single step, C continuous.
void poll_simulation_keys();
// Waits for Enter, Esc, S or C (13), or 0 when the application is quitting.
int wait_simulation_key(core::DrawContext& dc);

// The character handlers of the graphic view and the editor: while simulating the key is queued
// and a waiting single step is woken.
void simulation_key_typed(char key);

// The main frame's close handler: ends a simulation; 1 when the close may go on now, 0 when a run
// loop is active and the close was deferred until it returns (the loop then posts it).
int request_main_close();

// The prompt of a node in single step: by its lowest error bit, else 34038.
int step_prompt_id(const core::PathNode& node);

// The checks, current point and event pump of a run, for the pattern expanders: long patterns
// pump the host and end at once after Esc or End.
class RunPatternHost : public PatternHost {
 public:
  explicit RunPatternHost(core::DrawContext& dc) : dc_(dc) {}
  int check_travel_limits(double x, double y) override;
  int check_clamp_zone(double x, double y, const core::ToolRecord* tool) override;
  void set_current_point(double x, double y) override;
  bool keep_going() override;
  // Draws and counts the hit in the node being executed.
  void draw_hit(double x, double y, const core::ToolRecord* tool, double angle, core::DrawContext& dc) override;

 private:
  core::DrawContext& dc_;  // the run's drawing context
};

}  // namespace sim
