// The drawing-view command state, choosing a snap mode and resetting or ending a view command.
#include "simulator/commands/snap_modes.h"

#include "core/messages/messages.h"
#include "platform/global_state.h"
#include "simulator/ids/command_ids.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// The message that follows the prompt while the extension snap waits for its first figure click.
constexpr int kMsgFirstFigure = 33863;

// The prompt line shows its text followed by what the snap mode asks for.
void show_snap_mode(ViewCommandState& s) {
  core::set_cursor_mode(kCursorSnap);
  if (s.snap_mode == core::kSnapExtension) {
    // Choosing the extension snap starts its two-click figure picking over, so the next click
    // picks the first figure.
    s.figure_state = kFigureFirst;
    core::append_prompt(core::message_text(kMsgFirstFigure));
  } else {
    core::append_prompt(snap_mode_name(s.snap_mode));
  }
}

// Shared by reset_view_command and cancel_view_command; snap_mode is left alone, so the chosen
// snap mode carries into the next command.
void reset_common(ViewCommandState& s) {
  s.command_mode = kCommandModeNone;
  s.figure_state = kFigureIdle;
  s.first_point_flag = 0;
  s.last_point_valid = 0;
  core::set_cursor_mode(kCursorCross);
}

}  // namespace

ViewCommandState& view_command_state() { return plat::state<ViewCommandState>(); }

// Inclusive at both ends: mode 12 (the path picking) skips snapping, mode 1 does not.
bool command_mode_skips_snap(int command_mode) { return command_mode >= 6 && command_mode <= 15; }

int snap_mode_of_command(int command_id) {
  // Ids map by offset from kSnapFirst: 32903 gives mode 3, and 32909 gives -1.
  if (command_id < cmd::kSnapFirst || command_id > cmd::kSnapLast) return -1;
  return command_id - cmd::kSnapFirst;
}

const std::string& snap_mode_name(int snap_mode) { return core::snap_name(snap_mode); }

bool snap_mode_shows_name(int snap_mode) {
  return (snap_mode >= core::kSnapCentre && snap_mode <= core::kSnapQuadrant) ||
         snap_mode == core::kSnapPatternBase;
}

void select_snap_mode(int command_id) {
  ViewCommandState& s = view_command_state();
  const int mode = snap_mode_of_command(command_id);
  // With no command running, the choice is dropped and snap_mode keeps its old value.
  if (mode < 0 || s.command_mode == kCommandModeNone) return;
  s.figure_state = kFigureIdle;
  s.snap_mode = mode;
  // The "none" mode puts the cross cursor back and shows the prompt again with no mode name after
  // it.
  if (mode == core::kSnapNone) {
    core::set_cursor_mode(kCursorCross);
    core::reshow_prompt();
    return;
  }
  show_snap_mode(s);
}

int snap_mode_prompt() {
  ViewCommandState& s = view_command_state();
  if (command_mode_skips_snap(s.command_mode)) return 0;
  // Modes outside kSnapCentre..kSnapPatternBase, such as kSnapNone, only get the cross cursor, yet
  // still return 1.
  if (s.snap_mode < core::kSnapCentre || s.snap_mode > core::kSnapPatternBase) {
    core::set_cursor_mode(kCursorCross);
    return 1;
  }
  show_snap_mode(s);
  return 1;
}

void reset_view_command() {
  ViewCommandState& s = view_command_state();
  reset_common(s);
  s.pick_option_a = 0;
  s.pick_option_b = 0;
}

void cancel_view_command() {
  reset_common(view_command_state());
  PaintViewState& v = paint_view_state();
  v.active_command = 0;
  v.snap_command = 0;
  core::clear_prompt();
}

}  // namespace sim
