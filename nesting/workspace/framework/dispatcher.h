// The command dispatcher: the active command, its handler table, starting, ending, suspending,
// resuming and repeating commands, the transparent zooms, pick modes and snap-mode choice.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"

namespace plat {
class DeviceContext;
}

namespace nest {

// Every command step gets one event on the view's device (a recent-file open's EV_END too).
using CommandStep = std::function<void(const CommandEvent& e)>;
// A handler that needs no more than the event code and the device (the one-shot commands).
using CommandHandler = std::function<void(int event, plat::DeviceContext& dc)>;

// The steps of the commands above the framework that the snap-mode choice tells apart: the
// distance query's first point, and the segment drag of move and copy picking division lines.
constexpr int kStepFirstPoint = 1;
constexpr int kStepDragSegment = 2;

struct CommandState {
  int active = 0;           // active command, 0 none
  int step = 0;             // its step, a value of the command's step enum; 0 idle
  int last = 0;             // what Enter or a right click starts again
  int suspended = 0;        // saved by remember_last_command
  int suspended_step = 0;
  bool resume_pending = false;
  bool typed_input = false;   // the active command takes typed text
  bool mouse_captured = false;
  bool last_point_valid = false;
  int last_key = 0;
  std::string typed_text;   // CP950 bytes handed over with EV_TEXT
  int delete_pick_mode = ID_DELETE_PICK_FIRST;
  int move_pick_mode = ID_MOVE_PICK_FIRST;
  int distance_mode = ID_DISTANCE_POINTS;
  int placement_snap = 0;   // snap slots: a snap-mode id, 0 until a command sets it
  int point_snap = 0;
  int distance_snap = 0;
};
CommandState& command_state();

struct CommandEntry {
  CommandStep handler;
  bool one_shot = false;  // cleared by the dispatcher after it ran, without end_command
  std::function<void()> prompt;  // writes the command's prompt again after a snap-mode choice
};

// The handler table, filled at start-up; a command without a handler shows disabled.
std::map<int, CommandEntry>& command_table();
// Sets the command's handler; a prompt registered for it stays.
void register_command(int id, CommandStep handler, bool one_shot = false);
void register_command(int id, CommandHandler handler, bool one_shot = false);
// The prompt the command writes again after a snap-mode choice (refresh_command_prompt).
void register_prompt_refresh(int id, std::function<void()> prompt);
bool command_available(int id);

// Calls the active command's handler with the event on the device; 1. A one-shot command is no longer active afterwards.
int dispatch_command_event(int event, plat::DeviceContext& dc);

// Starting a command: a running one receives EV_END, the new one becomes the last and the active
// command and receives EV_START.
void start_command(int id, plat::DeviceContext& dc);
// Ends the active command: step 0, it becomes the last command, typed input off, capture
// released, no last point.
void end_command(plat::DeviceContext& dc);
// Ends a transparent command (the zoom window): like end_command, but the last command stays. With
// resume_now the command it suspended comes back at once (a cancelled zoom repaints nothing);
// else it waits for the repaint that follows.
void end_transparent_command(plat::DeviceContext& dc, bool resume_now);
// Saves the active command for the resume after the next paint and releases the capture.
void remember_last_command();
// The suspended command and its step become active again and receive EV_RESUME; nothing when none
// is pending.
void resume_suspended_command(plat::DeviceContext& dc);
// The end of a model redraw: a suspended command comes back (resume_suspended_command).
void resume_after_paint(plat::DeviceContext& dc);
// Captures the mouse for the view and keeps the cursor inside it, once; end_command and
// remember_last_command release both.
void clip_cursor_to_view();
void release_cursor_clip();
// Enter or a right click with no active command: the last command starts again; false when none.
bool repeat_last_command(plat::DeviceContext& dc);
// What the view does before it scrolls, pans, zooms or repaints under a command.
void suspend_active_command(plat::DeviceContext& dc);
// Before the sheets change under the commands: the running command receives EV_END on the device,
// and so does one waiting to resume after a paint (under a transparent zoom, or a pan); no command
// is active afterwards.
void end_running_commands(plat::DeviceContext& dc);

// A transparent command (the zoom window, the previous view): the running one is suspended, the
// last command stays.
void start_transparent_command(int id, plat::DeviceContext& dc);

// The commands the router handles by starting them, pick and distance modes included; true when
// the id was one of them.
bool route_command(int id, plat::DeviceContext& dc);

// Whether the command in its step takes the snap mode: the first six for multi-torch, move, copy
// and point, for the distance the first six in its first step and all seven after it.
bool snap_mode_accepted(int command, int step, int mode_id);
// The snap slot a choice of the mode changes while the command runs in its step; null when none
// (a mode the command does not take, or move and copy outside their snap-picking step).
int* check_snap_mode(int command, int step, int mode_id);
// Snap-mode choice 32806-32812: the slot it sets, or a beep when the active command does not take
// the mode; nothing for move and copy outside their snap-picking step.
void choose_snap_mode(int mode_id);

// A typed character byte as the view's key table takes it (CP950 arrives one byte an event):
// Backspace edits the typed bytes, Tab and Shift+Tab, Enter and Esc become events, Ctrl+D, a
// blank and '=' are ignored, any other byte is typed while typed input is on (EV_KEY).
void handle_typed_char(unsigned char byte, bool shift, plat::DeviceContext& dc);
// Enter: with an active command EV_TEXT with the typed text (empty while typed input is off);
// without one the last command starts again.
void press_enter(plat::DeviceContext& dc);

}  // namespace nest
