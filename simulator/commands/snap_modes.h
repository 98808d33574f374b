// The drawing-view command state of the graphic view (command mode, snap mode, the figure state of
// the extension snap, the copies a transparent command saves, the view's current and last point,
// the snap records) and the routines that choose a snap mode and reset or end a view command.
#pragma once
#include <cstdint>
#include <string>

#include "core/geometry/geom2d.h"
#include "core/geometry/snap.h"
#include "core/nc/path_model.h"
#include "simulator/commands/rubber_band.h"

namespace sim {

// Command modes: who gets the view's clicks, moves, Enter, Esc and middle button.
constexpr int kCommandModeNone = 0;      // the view's own command state machine
constexpr int kCommandModeSnapNext = 1;  // the dispatcher snaps the next click
constexpr int kCommandModePick = 12;     // the path picking of the locate command
// Command modes 6..15 take the cursor point as it is: nothing is snapped.
bool command_mode_skips_snap(int command_mode);

// Figure state of the extension-intersection snap (mode 7).
constexpr int kFigureIdle = 0;
constexpr int kFigureFirst = 1;   // the next click picks the first figure
constexpr int kFigureSecond = 2;  // the next click picks the second figure

// Cursor modes of the graphic view.
constexpr int kCursorCross = 0;
constexpr int kCursorPick = 1;  // cursor resource 192
constexpr int kCursorSnap = 2;  // cursor resource 193

struct ViewCommandState {
  int command_mode = kCommandModeNone;
  // The snap mode chosen last: it stays in force across commands until another is chosen.
  int snap_mode = core::kSnapNone;
  int figure_state = kFigureIdle;
  // What a transparent command (a zoom) suspended, put back when it resumes.
  int saved_command_mode = kCommandModeNone;
  int saved_cursor_mode = kCursorCross;
  std::int16_t saved_snap_mode = 0;
  // The world point the last click gave (snapped), which the commands read.
  core::Point2D current_point;
  // The last point a query command took, and whether it still stands.
  core::Point2D last_point;
  int last_point_valid = 0;
  // 1 while the measuring command holds its first point.
  int first_point_flag = 0;
  core::SnapHit first_point;  // the snap result of the measuring command's first click
  // The locate command sets both to 1 when it starts; a click that picks nothing then only beeps.
  int pick_option_a = 0;
  int pick_option_b = 0;
  core::SnapSearch search;  // the snap result and the pick record
  core::PathNode* last_picked = nullptr;  // the node the path picking marked last
  core::SnapHit first_figure;
  core::SnapHit second_figure;
  RubberBand band;
};

ViewCommandState& view_command_state();

// The snap mode of commands 32900..32908, or -1 for another id.
int snap_mode_of_command(int command_id);
// The mode's name as the snap-name table holds it ("中心點" for 1).
const std::string& snap_mode_name(int snap_mode);
// Whether choosing the mode shows its name after the prompt: modes 1-6 and 8 (7 shows the first
// figure's prompt instead, 0 no name). Resuming after a transparent command follows the same rule.
bool snap_mode_shows_name(int snap_mode);

// Commands 32900..32908: ignored while no snap-aware command runs (command mode 0).
void select_snap_mode(int command_id);
// Called by a snap-aware command right after its first prompt: shows the snap mode in force.
// 0 and nothing shown in command modes 6..15, else 1.
int snap_mode_prompt();

// At the start of a snap-aware command: the command, figure, first-point and last-point state
// start over, the cursor is the cross and the picking options are off. The snap mode stays.
void reset_view_command();
// Ends the active view command: the reset above (the picking options aside), no active command
// and an empty prompt line.
void cancel_view_command();

}  // namespace sim
