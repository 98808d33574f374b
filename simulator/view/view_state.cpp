// The graphic view's record and the routing of its events and commands.
#include "simulator/view/view_state.h"

#include <algorithm>

#include "platform/global_state.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/simulation_state.h"

namespace sim {

PaintViewState& paint_view_state() { return plat::state<PaintViewState>(); }

namespace {

// These are the five events the snap dispatcher may take; start, suspend, resume and any other
// code always reach view_command.
bool dispatcher_event(int event) {
  switch (event) {
    case cmd::kEventLeftClick:
    case cmd::kEventMouseMoved:
    case cmd::kEventEnter:
    case cmd::kEventCancel:
    case cmd::kEventMiddleDown:
      return true;
    default:
      return false;
  }
}

}  // namespace

// The snap dispatcher gets the event only when it is installed and a dispatching test is installed
// and answers true; otherwise view_command gets it, when installed.
void send_view_event(int event) {
  PaintViewState& v = paint_view_state();
  if (v.active_command == 0) return;
  // Copies: a handler may install another handler while it runs.
  if (dispatcher_event(event) && v.snap_dispatcher && v.snap_dispatching && v.snap_dispatching()) {
    ViewEventHandler handler = v.snap_dispatcher;
    handler(v.active_command, event);
  } else if (v.view_command) {
    ViewEventHandler handler = v.view_command;
    handler(v.active_command, event);
  }
}

void cancel_active_command() { send_view_event(cmd::kEventCancel); }

void on_view_range_command(int id) {
  PaintViewState& v = paint_view_state();
  if (id == cmd::kZoomWindow) {
    // suspended is cleared first so that, after the suspend event, it says only whether the active
    // command chose to wait. When nothing is active, or the command ignores suspend, zoom window
    // itself is remembered after the cancel.
    v.suspended = 0;
    send_view_event(cmd::kEventSuspend);
    if (!v.suspended) {
      send_view_event(cmd::kEventCancel);
      v.remembered_command = cmd::kZoomWindow;
    }
    v.active_command = id;
    send_view_event(cmd::kEventStart);
    return;
  }
  if (id >= cmd::kPreviousView && id <= cmd::kRefresh) {
    // A running zoom window is cancelled first because it ignores suspend; any other active
    // command gets the suspend and may keep its state.
    if (v.active_command == cmd::kZoomWindow) send_view_event(cmd::kEventCancel);
    v.suspended = 0;
    send_view_event(cmd::kEventSuspend);
    v.active_command = id;
    send_view_event(cmd::kEventStart);
    return;
  }
  if (id >= cmd::kMeasureDistance && id <= cmd::kMeasureDistanceAlias) start_query_command(id);
  // 32805 and 32809 have no command.
}

void start_query_command(int id) {
  PaintViewState& v = paint_view_state();
  send_view_event(cmd::kEventCancel);
  // Remembering the query command lets resume_suspended_command give it back after a transparent
  // command suspends it.
  v.remembered_command = id;
  v.active_command = id;
  send_view_event(cmd::kEventStart);
}

void on_snap_command(int id) {
  PaintViewState& v = paint_view_state();
  if (id < cmd::kSnapFirst || id > cmd::kSnapLast) return;
  if (!v.snap_command || v.active_command == 0 || !v.snap_mode) return;
  std::function<void(int)> handler = v.snap_mode;
  // Snap command ids map to modes counted from kSnapFirst: kSnapFirst + 3 gives mode 3.
  handler(id - cmd::kSnapFirst);
}

void resume_suspended_command() {
  PaintViewState& v = paint_view_state();
  if (!v.suspended) return;
  v.suspended = 0;
  v.active_command = v.remembered_command;
  send_view_event(cmd::kEventResume);
}

int scroll_view_by(int dx, int dy, const plat::IRect& client) {
  const SimulationState& s = simulation_state();
  if (s.simulating == 1 && s.run_requested == 1) return 0;
  PaintViewState& v = paint_view_state();
  // Positions stay in [0, total - client]. With a 1000-pixel-wide client, max_x is 23000, so 12000
  // plus 15000 clamps to 23000 and moved_x is 11000. A scroll stopped at the edge answers 1 and
  // changes nothing.
  const int max_x = std::max(0, kScrollTotalX - client.width());
  const int max_y = std::max(0, kScrollTotalY - client.height());
  const int new_x = std::clamp(v.scroll_position.x + dx, 0, max_x);
  const int new_y = std::clamp(v.scroll_position.y + dy, 0, max_y);
  const int moved_x = new_x - v.scroll_position.x;
  const int moved_y = new_y - v.scroll_position.y;
  if (moved_x == 0 && moved_y == 0) return 1;
  v.scroll_position = {new_x, new_y};
  if (v.active_command != 0 && !v.suspended) {
    send_view_event(cmd::kEventSuspend);
    v.active_command = 0;
  }
  // The device window stays put; the world window moves the other way, Y pointing up.
  core::ViewTransform& t = v.screen.view;
  // The world shift is pixels times scale: moved_x 10 at scale_x 0.5 adds 5 to both x0 and x1.
  t.x0 += moved_x * t.scale_x;
  t.x1 += moved_x * t.scale_x;
  t.y0 -= moved_y * t.scale_y;
  t.y1 -= moved_y * t.scale_y;
  return 1;
}

}  // namespace sim
