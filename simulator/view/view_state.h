// The graphic view's global record (first-paint flag, active and remembered command, panning,
// mouse point, pending run, the view's drawing context) and the routing of view events and view commands to the active command.
#pragma once
#include <functional>

#include "core/geometry/draw_context.h"
#include "core/geometry/view_transform.h"
#include "platform/types.h"

namespace sim {

// Virtual scroll extent of the view and its line and page steps, in pixels.
constexpr int kScrollTotalX = 24000;
constexpr int kScrollTotalY = 16000;

// Receives an event for the command id that is active; the command may change the record below
// (suspend itself, end itself).
using ViewEventHandler = std::function<void(int command_id, int event)>;

struct PaintViewState {
  int first_paint = 0;          // 1 once the first-paint work has run
  int active_command = 0;       // 0 none
  int remembered_command = 0;   // the command to resume
  int suspended = 0;            // 1 while the active command is suspended by a transparent one
  int snap_command = 0;         // 1 while the active command is a snap-aware drawing command
  int panning = 0;              // middle button held
  plat::IPoint last_screen;     // cursor screen position while panning
  plat::IPoint mouse_point;     // current mouse point, device coordinates of the view
  plat::IPoint scroll_position{kScrollTotalX / 2, kScrollTotalY / 2};
  int colour_changed = 0;       // the work-area colour changed: the editor is erased too
  int run_scheduled = 0;        // a paint queued the run; it has not started yet
  core::ViewHistory history;    // previous views; the first paint stores the sheet window
  // The view's picture: its world window, pen and colours; the view attaches its back buffer.
  core::DrawContext screen;

  // The view commands and the snap dispatcher, installed by the drawing commands.
  ViewEventHandler view_command;
  ViewEventHandler snap_dispatcher;
  std::function<void(int mode)> snap_mode;
  // Whether the snap dispatcher takes the view's clicks, moves, Enter, Esc and middle button now
  // (a snap-aware command has set a command mode).
  std::function<bool()> snap_dispatching;
  // A context menu at the cursor, shown by the view (the snap menu of the middle button).
  std::function<void(int menu_id)> popup_menu;
};

PaintViewState& paint_view_state();

// An event to the active command. Clicks, moves, Enter, Esc and the middle button go to the snap
// dispatcher while it is dispatching; start (39169) and the middle button's release always go to the
// view commands, and so do suspend and resume, which a snap-aware command hands on itself. Nothing
// when no command is active.
void send_view_event(int event);
// Commands 32794, 32806-32808: the active command is cancelled and the query command starts.
void start_query_command(int command_id);
// Event 16 to the active command.
void cancel_active_command();
// Commands 32800-32809: zoom window, the transparent view commands and the query commands.
void on_view_range_command(int command_id);
// Commands 32900-32908 while a snap-aware command runs: its snap mode.
void on_snap_command(int command_id);
// The end of a paint: a suspended command becomes active again and gets 39179.
void resume_suspended_command();

// Scrolls the view by (dx, dy) pixels within the virtual extent. 0 while a run is pending or
// running (simulating and run requested); otherwise 1 and the world window follows the scroll; an
// active command that is not suspended gets 39178 and is no longer active.
int scroll_view_by(int dx, int dy, const plat::IRect& client);

}  // namespace sim
