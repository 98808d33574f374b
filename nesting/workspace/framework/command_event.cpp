// The command event and the view's record shared with the commands.
#include "nesting/workspace/framework/command_event.h"

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/graphics/view_window.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "platform/global_state.h"

namespace nest {

namespace {

// The cursor's world point in the screen context, rounded by the nesting grid;
// CommandEvent::cursor and cursor_world both get their point here.
core::Point2D snapped_cursor(const NestDrawContext& c) {
  core::Point2D p;
  cursor_world_point(c.view_state, c.view, nest_grid_rounding(), p.x, p.y);
  return p;
}

// A point for the event code, either typed (command_state().typed_text) or taken at the cursor.
// The last input point recorded by set_last_input_point is passed as the reference, and
// input_point's result is returned as it is.
int typed_or_cursor_point(int code, const NestDrawContext& c, core::Point2D& p) {
  const CommandView& v = command_view();
  const core::Point2D reference{v.last_point_x, v.last_point_y};
  return input_point(code, command_state().typed_text, reference, c.view_state, c.view, nest_grid_rounding(), p.x,
                     p.y);
}

}  // namespace

// One program-wide record, so every command and the view share the same screen context, last point
// and rubber band.
CommandView& command_view() { return plat::state<CommandView>(); }

core::Point2D CommandEvent::cursor() const { return snapped_cursor(context); }

int CommandEvent::input_point(core::Point2D& p) const { return typed_or_cursor_point(code, context, p); }

CommandEvent command_event(int code, plat::DeviceContext& dc) {
  return {code, dc, command_draw_context(dc), command_state().last_key};
}

void set_last_input_point(double x, double y) {
  CommandView& v = command_view();
  v.last_point_x = x;
  v.last_point_y = y;
  // Besides storing the point, marks it valid in the command state.
  command_state().last_point_valid = true;
}

// The same shared context is attached to each event's dc and returned, so a reference kept from an
// earlier event now draws on this device.
NestDrawContext& command_draw_context(plat::DeviceContext& dc) {
  NestDrawContext& c = command_view().screen;
  c.attach(dc);
  return c;
}

core::Point2D cursor_world() { return snapped_cursor(command_view().screen); }

int command_input_point(int event, core::Point2D& p) { return typed_or_cursor_point(event, command_view().screen, p); }

void set_rubber_band(int mode, const plat::IPoint& start) {
  CommandView& v = command_view();
  v.rubber_mode = mode;
  v.rubber_start = start;
  v.rubber_end = start;
}

void settle_view_colours() {
  NestSettings& s = settings();
  const plat::Color background = s.colours[kColourWorkArea];
  command_view().screen.pen.background_colour = background;
  // Figures drawn in the background colour would not show, so they switch to black, or to white on
  // a black work area (background 0 gives 0xFFFFFF).
  if (s.colours[kColourFigure] == background) s.colours[kColourFigure] = background != 0 ? 0 : 0xFFFFFF;
}

ViewWindow current_view_window() {
  const core::ViewTransform& t = command_view().screen.view;
  return {t.x0, t.y0, t.x1, t.y1};
}

void show_view_window(const ViewWindow& w) {
  NestDrawContext& c = command_view().screen;
  set_nest_view_window(w.xmin, w.ymin, w.xmax, w.ymax, c.view, c.view_state);
}

ViewWindow show_base_view(int client_width, int client_height) {
  NestDrawContext& c = command_view().screen;
  core::ViewTransform& t = c.view;
  t.left = 0;
  t.top = 0;
  t.right = client_width;
  t.bottom = client_height;
  t.device_width = client_width;
  t.device_height = client_height;
  // Only a sheet with both sizes positive sets the sheet extents; otherwise the transform keeps
  // the sheet size it had.
  if (const SheetRecord* sheet = current_sheet(); sheet && sheet->size_x > 0 && sheet->size_y > 0) {
    t.sheet_width = sheet->size_x;
    t.sheet_height = sheet->size_y;
  }
  t.sheet_x = settings().sheet_origin_x;
  t.sheet_y = settings().sheet_origin_y;
  const core::WorldRect r = sheet_view_extents(t, c.view_state);
  const ViewWindow base{r.x0, r.y0, r.x1, r.y1};
  // The extents are stored as the base view first, then shown.
  set_base_view(base);
  show_view_window(base);
  return base;
}

void show_sheet(SheetRecord* sheet) {
  if (!sheet) return;
  job().current = sheet;
  NestSettings& s = settings();
  // Only the sizes go into the settings; material and thickness stay as they are.
  s.sheet_size_x = sheet->size_x;
  s.sheet_size_y = sheet->size_y;
  const core::ViewTransform& t = command_view().screen.view;
  // The client size comes from the current transform, clamped to at least 1 by 1, so a collapsed
  // view never passes a zero size.
  show_base_view(std::max(1, t.right - t.left), std::max(1, t.bottom - t.top));
}

}  // namespace nest
