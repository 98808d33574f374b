// What the simulation run needs from the window around it: event pumping, the key wait, screen
// flushes, the pacing clock, the editor's line mark and read-only state, invalidation and the
// deferred close. The graphic view implements it; tests script it.
#pragma once

#include "platform/types.h"

namespace sim {

class SimulationHost {
 public:
  virtual ~SimulationHost() = default;
  // Handles the events already waiting (paint, keys, commands) and returns at once.
  virtual void pump_pending() = 0;
  // Runs the event loop until wake_waiter() is called (returns 13) or the application is quitting
  // (returns 0). Key handlers call simulation_key_typed, which wakes the waiter.
  virtual int wait_for_key() = 0;
  // Makes a wait_for_key in progress return 13; nothing when none is waiting.
  virtual void wake_waiter() = 0;
  // Copies this rectangle of the view's back buffer to the screen now, handling no input.
  virtual void flush_view(const plat::IRect& rect) = 0;
  // Waits on the host's clock without handling events (rapid-move pacing).
  virtual void wait_on_clock(int microseconds) = 0;
  // True when a display frame has passed since it last answered true: a run at delay 0 brings the
  // screen up to date and handles events only then, not at every pixel and node.
  virtual bool frame_due() = 0;
  // The editor's line mark on a 1-based NC line (it takes the keyboard focus), and its removal.
  virtual void mark_line(int nc_line) = 0;
  virtual void clear_line_mark() = 0;
  virtual void set_editor_readonly(bool readonly) = 0;
  // Erase and repaint the graphic view later.
  virtual void invalidate_view() = 0;
  // Make the graphic view the active window.
  virtual void activate_view() = 0;
  // Queue a close of the main window; it runs after the current call chain has returned.
  virtual void post_main_close() = 0;
};

// The installed host; without one a silent host answers: no events, no wait (a key wait returns 0
// as if the application were quitting, so a run cannot hang without a window), no frames.
SimulationHost& simulation_host();
// Installs a host (not owned); nullptr goes back to the silent one. Returns the previous one.
SimulationHost* set_simulation_host(SimulationHost* host);

}  // namespace sim
