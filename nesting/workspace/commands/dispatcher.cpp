// The active command, its handlers and the way commands start, end, pause and come back.
#include "nesting/workspace/commands/dispatcher.h"

#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/prompt_line.h"
#include "nesting/workspace/commands/view_history.h"
#include "nesting/workspace/commands/workspace_host.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// One map per run, held through plat::state like CommandState, keyed by command id.
struct CommandTable {
  std::map<int, CommandEntry> entries;
};

// The bounds are inclusive ranges of ids, plus ID_SET_CLAMP on its own. route_command starts every
// id that matches here directly.
bool is_started_by_router(int id) {
  return (id >= ID_FILE_IMPORT && id <= ID_FILE_POST) || (id >= ID_NEST_BUILD && id <= ID_NEST_SHEET) ||
         (id >= ID_DISPLAY_DISTANCE && id <= ID_DISPLAY_POINT) || id == ID_SET_CLAMP;
}

}  // namespace

CommandState& command_state() { return plat::state<CommandState>(); }

// The mouse_captured flag makes capture and release idempotent, so repeated calls never stack up
// captures on the host.
void clip_cursor_to_view() {
  CommandState& s = command_state();
  if (s.mouse_captured) return;
  workspace_host().capture_cursor();
  s.mouse_captured = true;
}

void release_cursor_clip() {
  CommandState& s = command_state();
  if (!s.mouse_captured) return;
  workspace_host().release_capture();
  s.mouse_captured = false;
}

std::map<int, CommandEntry>& command_table() { return plat::state<CommandTable>().entries; }

// operator[] creates the entry when it is missing. Registering again replaces the handler and the
// one_shot flag but keeps any prompt set by register_prompt_refresh.
void register_command(int id, CommandHandler handler, bool one_shot) {
  CommandEntry& e = command_table()[id];
  e.handler = std::move(handler);
  e.one_shot = one_shot;
}

void register_prompt_refresh(int id, std::function<void()> prompt) { command_table()[id].prompt = std::move(prompt); }

// An entry made only by register_prompt_refresh has no handler, so it counts as unavailable.
bool command_available(int id) {
  const auto& table = command_table();
  const auto it = table.find(id);
  return it != table.end() && it->second.handler;
}

// The result is always 1. With no active command, or an active one that has no handler, nothing is
// called. A one-shot command is cleared only if its handler did not switch to another command
// meanwhile.
int dispatch_command_event(int event, plat::DeviceContext& dc) {
  CommandState& s = command_state();
  const int id = s.active;
  const auto& table = command_table();
  const auto it = table.find(id);
  if (id == 0 || it == table.end() || !it->second.handler) return 1;
  // The handler may register or start commands: hold a copy of what runs.
  const CommandEntry entry = it->second;
  entry.handler(event, dc);
  if (entry.one_shot && s.active == id) s.active = 0;
  return 1;
}

// A running command gets EV_END before it is replaced. last is set to the new id so that Enter
// repeats it.
void start_command(int id, plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (s.active != 0) dispatch_command_event(EV_END, dc);
  s.last = id;
  s.active = id;
  dispatch_command_event(EV_START, dc);
}

void end_command(plat::DeviceContext&) {
  CommandState& s = command_state();
  set_cursor_shape(kCursorCrossHair);
  s.step = 0;
  s.last = s.active;
  s.active = 0;
  s.typed_input = false;
  release_cursor_clip();
  s.last_point_valid = false;
}

// end_command stores the transparent command's id in last, so the id saved beforehand is written
// back. Enter then repeats the command that was underneath rather than the zoom.
void end_transparent_command(plat::DeviceContext& dc, bool resume_now) {
  CommandState& s = command_state();
  const int last = s.last;
  end_command(dc);
  s.last = last;
  if (resume_now) resume_suspended_command(dc);
}

// The command and its step are kept for resume_suspended_command. The cursor clip is released
// while it is away.
void remember_last_command() {
  CommandState& s = command_state();
  s.suspended = s.active;
  s.suspended_step = s.step;
  s.resume_pending = true;
  release_cursor_clip();
}

// resume_pending makes this work only once for each suspension. It restores both the id and the
// step before EV_RESUME, so the handler sees the step it left at.
void resume_suspended_command(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (!s.resume_pending) return;
  s.active = s.suspended;
  s.step = s.suspended_step;
  s.resume_pending = false;
  dispatch_command_event(EV_RESUME, dc);
}

void resume_after_paint(plat::DeviceContext& dc) { resume_suspended_command(dc); }

// This works only when no command is running and one has been run before. Nothing is reset, so the
// handler's EV_START does its own setup.
bool repeat_last_command(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (s.active != 0 || s.last == 0) return false;
  s.active = s.last;
  dispatch_command_event(EV_START, dc);
  return true;
}

void suspend_active_command(plat::DeviceContext& dc) {
  if (command_state().active != 0) dispatch_command_event(EV_SUSPEND, dc);
}

// After the active command ends, a pending suspended command that differs from it is made active
// again, briefly and with its saved step, so that its handler gets EV_END too. Both are then left
// inactive.
void end_running_commands(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (s.active != 0) dispatch_command_event(EV_END, dc);
  if (s.resume_pending) {
    s.resume_pending = false;
    if (s.suspended != 0 && s.suspended != s.active) {
      s.active = s.suspended;
      s.step = s.suspended_step;
      dispatch_command_event(EV_END, dc);
    }
  }
  s.active = 0;
}

// The running command is suspended rather than ended, and last is not touched. After the
// transparent command, Enter still repeats the earlier command.
void start_transparent_command(int id, plat::DeviceContext& dc) {
  suspend_active_command(dc);
  command_state().active = id;
  dispatch_command_event(EV_START, dc);
}

// The result is false only for ids this router does not handle, so the caller can pass them on.
bool route_command(int id, plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (is_started_by_router(id)) {
    start_command(id, dc);
    return true;
  }
  switch (id) {
    case ID_DELETE_PICK_FIRST:
    case ID_DELETE_PICK_SECOND:
      // The pick mode is stored before the start, so the delete handler already sees it during
      // EV_START.
      s.delete_pick_mode = id;
      start_command(ID_NEST_DELETE, dc);
      return true;
    case ID_MOVE_PICK_FIRST:
    case ID_MOVE_PICK_SECOND:
      s.move_pick_mode = id;
      start_command(ID_NEST_MOVE, dc);
      return true;
    case ID_DISTANCE_NESTS:
    case ID_DISTANCE_POINTS:
      s.distance_mode = id;
      start_command(ID_DISPLAY_DISTANCE, dc);
      return true;
    case ID_DISPLAY_ZOOMIN:
      start_transparent_command(id, dc);
      return true;
    case plat::cmd::kFileNew:
      // New empties the sheets under the running command: that one is ended first. New does not
      // become the command Enter repeats.
      if (s.active != 0) dispatch_command_event(EV_END, dc);
      s.active = id;
      dispatch_command_event(EV_START, dc);
      // New is cleared from active at once, so later events never reach it.
      s.active = 0;
      return true;
    case ID_DISPLAY_ZOOMOUT:
      // With no previous view the id is still consumed, but nothing starts.
      if (view_history().count > 0) start_transparent_command(id, dc);
      return true;
    default:
      return false;
  }
}

// Mode ids are taken as a continuous range from ID_SNAP_NONE. The distance query allows
// ID_SNAP_PERPENDICULAR everywhere except at step 1; move, copy, multi-torch and point stop just
// below it.
bool snap_mode_accepted(int command, int step, int mode_id) {
  const int last_of_six = ID_SNAP_PERPENDICULAR - 1;
  int accepted_last = 0;  // the last mode id the command takes
  switch (command) {
    case ID_NEST_MULTITORCH:
    case ID_NEST_MOVE:
    case ID_NEST_COPY:
    case ID_DISPLAY_POINT:
      accepted_last = last_of_six;
      break;
    case ID_DISPLAY_DISTANCE:
      accepted_last = step == 1 ? last_of_six : ID_SNAP_PERPENDICULAR;
      break;
    default:
      break;
  }
  return mode_id >= ID_SNAP_NONE && mode_id <= accepted_last;
}

// This gives the state field where the mode would be stored. Move and copy have such a field only
// in the second pick mode at step 2; in every other case they get null even for an accepted mode.
int* check_snap_mode(int command, int step, int mode_id) {
  if (!snap_mode_accepted(command, step, mode_id)) return nullptr;
  CommandState& s = command_state();
  switch (command) {
    case ID_NEST_MULTITORCH:
      return &s.placement_snap;
    case ID_NEST_MOVE:
    case ID_NEST_COPY:
      return s.move_pick_mode == ID_MOVE_PICK_SECOND && step == 2 ? &s.placement_snap : nullptr;
    case ID_DISPLAY_DISTANCE:
      return step == 1 ? &s.point_snap : &s.distance_snap;
    case ID_DISPLAY_POINT:
      return &s.point_snap;
    default:
      return nullptr;
  }
}

// A refused mode beeps. An accepted mode with no field is dropped silently, and the prompt is
// refreshed only after a stored change.
void choose_snap_mode(int mode_id) {
  CommandState& s = command_state();
  if (!snap_mode_accepted(s.active, s.step, mode_id)) {
    beep();
    return;
  }
  int* slot = check_snap_mode(s.active, s.step, mode_id);
  if (!slot) return;
  *slot = mode_id;
  workspace_host().refresh_prompt();
}

// With nothing running, Enter repeats the last command. Otherwise the typed text is taken off the
// prompt and handed to the command as EV_TEXT.
void press_enter(plat::DeviceContext& dc) {
  CommandState& s = command_state();
  if (s.active == 0) {
    repeat_last_command(dc);
    return;
  }
  s.typed_text = take_typed_text(s.typed_input);
  dispatch_command_event(EV_TEXT, dc);
}

// Backspace acts only while input is being typed, and Tab and Escape only while a command runs.
// Byte 4, space and '=' are swallowed. Any other byte reaches the command as EV_KEY only if typing
// is on and the prompt takes it.
void handle_typed_char(unsigned char byte, bool shift, plat::DeviceContext& dc) {
  CommandState& s = command_state();
  switch (byte) {
    case '\b':
      if (s.typed_input) backspace_prompt();
      return;
    case '\t':
      if (s.active != 0) dispatch_command_event(shift ? EV_SHIFT_TAB : EV_TAB, dc);
      return;
    case '\r':
      press_enter(dc);
      return;
    case 0x1B:
      if (s.active != 0) dispatch_command_event(EV_ESCAPE, dc);
      return;
    case 4:
    case ' ':
    case '=':
      return;
    default:
      if (!s.typed_input) return;
      if (!type_prompt_byte(static_cast<char>(byte))) return;
      s.last_key = byte;
      dispatch_command_event(EV_KEY, dc);
      return;
  }
}

}  // namespace nest
