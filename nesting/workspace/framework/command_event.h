// What a command step receives: one event value that carries the view's drawing context, the
// cursor's world point and the key, as a CAD program hands its tools a mouse event; and the record
// the view shares with its commands for it (the drawing context, the cursor, the rubber band the
// view drags for a command, the last input point).
#pragma once

#include "core/geometry/geom2d.h"
#include "nesting/engine/graphics/nest_primitives.h"
#include "nesting/workspace/framework/view_history.h"

namespace plat {
class DeviceContext;
}

namespace nest {

struct SheetRecord;

// Virtual-key codes the commands receive as the last key.
enum ViewKey : int {
  kKeyPageUp = 33,
  kKeyPageDown = 34,
  kKeyEnd = 35,
  kKeyHome = 36,
  kKeyLeft = 37,
  kKeyUp = 38,
  kKeyRight = 39,
  kKeyDown = 40,
  kKeyDelete = 46,
};

enum RubberBandMode : int { kRubberNone = 0, kRubberLine = 1, kRubberBox = 2 };

struct CommandView {
  // The view's drawing context: device window, world window, pen, pick tolerance and cursor.
  NestDrawContext screen;
  plat::IPoint cursor_point;  // latest mouse point, device units
  // The rubber band a command sets for the view to drag from its start to the cursor.
  int rubber_mode = kRubberNone;
  plat::IPoint rubber_start, rubber_end;
  // The last input point of the running command, from which the read-out measures.
  double last_point_x = 0, last_point_y = 0;
};
CommandView& command_view();

struct CommandEvent {
  int code = 0;                  // EV_END .. EV_RESUME
  plat::DeviceContext& device;   // the view's device, for starting and ending commands
  NestDrawContext& context;      // the view's drawing context on that device
  int key = 0;                   // the last key: a typed byte or a ViewKey
  // The cursor's world point as the view last saw it, rounded to the snap step while snapping.
  core::Point2D cursor() const;
  // The event's point: the typed text (EV_TEXT; relative forms from the last input point) or the
  // cursor's world point. 1 with the point, 0 for an empty text, -1 when the text is no point.
  int input_point(core::Point2D& p) const;
};
// The event the view's device carries to the active command.
CommandEvent command_event(int code, plat::DeviceContext& dc);

// The input point the read-out measures from; the command's last point becomes valid.
void set_last_input_point(double x, double y);
// The view's drawing context on the device a command event carries.
NestDrawContext& command_draw_context(plat::DeviceContext& dc);
// CommandEvent::cursor and CommandEvent::input_point for the steps that carry no event.
core::Point2D cursor_world();
int command_input_point(int event, core::Point2D& p);
// Rubber band for the view to drag from the start point to the cursor: a command sets it.
void set_rubber_band(int mode, const plat::IPoint& start);

// Background and figure colours from the settings; a figure colour equal to the background
// becomes black, or white on a black background.
void settle_view_colours();
// Makes the sheet current as a sheet change does: its size becomes the settings' and the view shows
// it whole; the material and thickness stay.
void show_sheet(SheetRecord* sheet);
// The whole sheet with its margin as the base view, on the device window of the given size; the
// history emptied. Returns the base window.
ViewWindow show_base_view(int client_width, int client_height);
// Shows a window: fit, centre and pick tolerance.
void show_view_window(const ViewWindow& w);
// The view's current world window.
ViewWindow current_view_window();

}  // namespace nest
