// The graphic view's navigation: zoom window, previous view, zoom all, zoom extents and refresh as
// event state machines, and the F5, F6 and wheel zooms about the cursor.
#pragma once

#include "core/geometry/draw_context.h"
#include "core/geometry/view_transform.h"
#include "platform/types.h"

namespace sim {

// How a view command sees events (the codes are cmd::kEvent*):
//   39169 start    the command begins (zoom window asks for its first corner; the transparent
//                  commands 32801-32804 do all their work here and end);
//   513 click      a corner at the current mouse point; 39174 mouse moved: the rubber band follows;
//   16 cancel      (and 39176) the command ends; a command it had suspended is resumed at once;
//   39178 suspend  a transparent command or key zoom is about to run: a command that can wait
//                  sets `suspended` and keeps its state; one that cannot (zoom window) ignores it
//                  and is dropped when the caller sets the active id to 0;
//   39179 resume   the paint after a transparent command gives the suspended command back.
// A finished view command clears the prompt and sets the active id to 0, unless another command
// is suspended: then the next paint resumes that one. Every command that changed the window
// invalidates the view.
//
// view_command(id, event, dc) dispatches by the active command id through a table; the query
// commands (32794 locate, 32806 distance, 32807 point coordinates) add their rows to it. Any id
// without a row does nothing and answers 0.
int view_command(int command_id, int event, core::DrawContext& dc);
// Installs view_command on the view's own context as the view's handler for non-snap commands.
void install_view_commands();

// State of zoom window and the wheel.
struct ViewNavigationState {
  int clicks = 0;                  // zoom window: 0 or 1 corner given
  core::Point2D first_world;       // the first corner
  plat::IPoint first_device;
  plat::IPoint last_device;        // where the rubber band was drawn last
  core::Point2D second_world;
  int wheel_busy = 0;              // 1 while a wheel zoom runs
};
ViewNavigationState& view_navigation_state();

// Window size limits of the key and wheel zooms: a zoom that would leave them beeps instead.
constexpr double kMinZoomWindow = core::kMinViewWindow;  // 0.01
constexpr double kMaxZoomWindow = 1000000;

// F5: suspends the active command, saves the window and zooms in by 4 about the cursor.
void zoom_in_at_cursor(core::DrawContext& dc);
// F6: suspends the active command, then previous view.
void key_previous_view(core::DrawContext& dc);
// The wheel: by 2 about the cursor, in or out; the ring is not used.
void wheel_zoom_in(core::DrawContext& dc);
void wheel_zoom_out(core::DrawContext& dc);

// Pushes the current window into the ring.
void save_view(const core::DrawContext& dc);
// The window the view shows: its device window converted to world coordinates.
core::WorldRect current_window(const core::DrawContext& dc);
// set_view_window, with the result centred on the centre of the requested rectangle.
void set_view_window_centred(double x0, double y0, double x1, double y1, core::DrawContext& dc);

// Shared with the drawing commands.
core::Point2D device_to_world_point(const plat::IPoint& p, const core::ViewTransform& v);
plat::IPoint world_to_device_point(const core::Point2D& p, const core::ViewTransform& v);
// XOR rectangle between two device corners in the XOR colour; drawn twice it is gone.
void draw_rubber_rect(const plat::IPoint& a, const plat::IPoint& b, core::DrawContext& dc);

}  // namespace sim
