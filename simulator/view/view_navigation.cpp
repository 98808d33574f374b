// View navigation: the zoom and previous-view state machines and the key and wheel zooms.
#include "simulator/view/view_navigation.h"

#include <cmath>
#include <utility>

#include "core/geometry/drawing_model.h"
#include "core/geometry/primitives.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "platform/global_state.h"
#include "simulator/commands/view_queries.h"
#include "simulator/drawing/path_entities.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// A second cancel event the drawing commands send; the view commands treat it as 16.
constexpr int kEventCancelOther = 39176;
// Prompts of zoom window (messages 33517 and 33516).
constexpr int kPromptFirstCorner = 17;
constexpr int kPromptSecondCorner = 16;
// Margin of zoom extents on each side, in parts of the box's width and height.
constexpr double kExtentsMargin = 0.05;

void invalidate() { simulation_host().invalidate_view(); }

// The end of a view command: the prompt and the active id go, unless a command waits to be
// resumed at the next paint.
void end_view_command() {
  PaintViewState& v = paint_view_state();
  if (v.suspended) return;
  core::clear_prompt();
  v.active_command = 0;
}

// A suspended command back at once, without waiting for the paint.
void resume_now() {
  PaintViewState& v = paint_view_state();
  v.suspended = 0;
  v.active_command = v.remembered_command;
  send_view_event(cmd::kEventResume);
}

// What a key or the wheel does first: the active command may suspend itself, then nothing is
// active until the paint resumes it.
void suspend_active_command() {
  PaintViewState& v = paint_view_state();
  v.suspended = 0;
  send_view_event(cmd::kEventSuspend);
  v.active_command = 0;
}

bool within_zoom_limits(double w, double h) {
  return w >= kMinZoomWindow && h >= kMinZoomWindow && w <= kMaxZoomWindow && h <= kMaxZoomWindow;
}

core::Point2D mouse_world(const core::DrawContext& dc) {
  return device_to_world_point(paint_view_state().mouse_point, dc.view);
}

// ---- Zoom window (32800) ----

int zoom_window(int event, core::DrawContext& dc) {
  ViewNavigationState& z = view_navigation_state();
  PaintViewState& v = paint_view_state();
  switch (event) {
    case cmd::kEventStart:
      z.clicks = 0;
      core::get_command_name(cmd::kZoomWindow);
      core::prompt_command(kPromptFirstCorner);
      return 1;
    case cmd::kEventLeftClick:
      if (z.clicks == 0) {
        z.first_device = v.mouse_point;
        z.first_world = device_to_world_point(v.mouse_point, dc.view);
        z.last_device = v.mouse_point;
        draw_rubber_rect(z.first_device, z.last_device, dc);
        core::prompt_command(kPromptSecondCorner);
        z.clicks = 1;
        return 1;
      }
      {
        // A rectangle with no width or no height on screen is no window: keep waiting.
        const plat::IPoint second = v.mouse_point;
        if (second.x == z.first_device.x || second.y == z.first_device.y) return 1;
        z.second_world = device_to_world_point(second, dc.view);
        draw_rubber_rect(z.first_device, z.last_device, dc);
        const double x0 = std::min(z.first_world.x, z.second_world.x);
        const double x1 = std::max(z.first_world.x, z.second_world.x);
        const double y0 = std::min(z.first_world.y, z.second_world.y);
        const double y1 = std::max(z.first_world.y, z.second_world.y);
        save_view(dc);
        set_view_window_centred(x0, y0, x1, y1, dc);
        z.clicks = 0;
        invalidate();
        core::clear_prompt();
        if (!v.suspended) v.active_command = 0;
        return 1;
      }
    case cmd::kEventMouseMoved:
      if (z.clicks == 1) {
        draw_rubber_rect(z.first_device, z.last_device, dc);
        z.last_device = v.mouse_point;
        draw_rubber_rect(z.first_device, z.last_device, dc);
      }
      return 1;
    case cmd::kEventCancel:
    case kEventCancelOther:
      if (z.clicks == 1) draw_rubber_rect(z.first_device, z.last_device, dc);
      core::clear_prompt();
      z.clicks = 0;
      v.snap_command = 0;
      if (v.suspended)
        resume_now();
      else
        v.active_command = 0;
      return 1;
    default:
      // Zoom window cannot wait behind another command: a suspend request leaves it as it is,
      // and the caller drops it.
      return 0;
  }
}

// ---- Transparent commands (32801-32804): all their work at the start ----

// The window a previous-view step goes back to; an empty ring beeps and changes nothing.
void step_back(core::DrawContext& dc) {
  PaintViewState& v = paint_view_state();
  core::WorldRect r;
  if (!core::pop_view(v.history, r)) {
    core::beep_tone();
    if (v.suspended)
      resume_now();
    else
      end_view_command();
    return;
  }
  core::set_view_window(r.x0, r.y0, r.x1, r.y1, dc);
  end_view_command();
  invalidate();
}

int previous_view(int event, core::DrawContext& dc) {
  if (event != cmd::kEventStart) return 0;
  step_back(dc);
  return 1;
}

int zoom_all(int event, core::DrawContext& dc) {
  if (event != cmd::kEventStart) return 0;
  end_view_command();
  PaintViewState& v = paint_view_state();
  v.scroll_position = {kScrollTotalX / 2, kScrollTotalY / 2};
  const core::WorldRect r = core::set_sheet_window(v.history, dc.view);
  core::set_view_window(r.x0, r.y0, r.x1, r.y1, dc);
  invalidate();
  return 1;
}

// The box zoom extents fits: the program's geometry, else the part drawing's, else the sheet
// window (which is already widened), so the answer is never an inverted box.
core::WorldRect extents_window(const core::DrawContext& dc) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool found = path_list_extents(core::path_store().main.get(), x0, y0, x1, y1) == 1;
  if (!found) {
    const core::ElementList* drawing = core::drawing_model().part_drawing.get();
    found = drawing && core::element_list_extents(*drawing, x0, y0, x1, y1) == 0;
  }
  if (!found) return core::sheet_window_rect(dc.view);
  const double mx = kExtentsMargin * (x1 - x0), my = kExtentsMargin * (y1 - y0);
  return {x0 - mx, y0 - my, x1 + mx, y1 + my};
}

int zoom_extents(int event, core::DrawContext& dc) {
  if (event != cmd::kEventStart) return 0;
  const core::WorldRect r = extents_window(dc);
  // A box of one point or of points on one line is widened by set_view_window to the least
  // window (0.01), so the scale never reaches 0.
  core::set_view_window(r.x0, r.y0, r.x1, r.y1, dc);
  end_view_command();
  invalidate();
  return 1;
}

int refresh_view(int event, core::DrawContext&) {
  if (event != cmd::kEventStart) return 0;
  end_view_command();
  invalidate();
  return 1;
}

// ---- The table of view commands ----

struct ViewCommandRow {
  int id;
  int (*run)(int event, core::DrawContext& dc);
};

constexpr ViewCommandRow kViewCommands[] = {
    {cmd::kZoomWindow, zoom_window},     {cmd::kPreviousView, previous_view},
    {cmd::kZoomAll, zoom_all},           {cmd::kZoomExtents, zoom_extents},
    {cmd::kRefresh, refresh_view},
    {cmd::kLocateHit, locate_hit},       {cmd::kMeasureDistance, measure_distance},
    {cmd::kPointCoordinates, show_point_coordinates},
    {cmd::kMeasureDistanceAlias, measure_distance},
};

// The wheel's zoom by factor about the cursor: 2 in, 0.5 out.
void wheel_zoom(bool in, core::DrawContext& dc) {
  PaintViewState& v = paint_view_state();
  if (v.suspended) {
    invalidate();
    return;
  }
  ViewNavigationState& z = view_navigation_state();
  z.wheel_busy = 1;
  suspend_active_command();
  const core::Point2D c = mouse_world(dc);
  const core::WorldRect w = current_window(dc);
  const double f = in ? 0.5 : 2.0;
  const double x0 = c.x - (c.x - w.x0) * f, y0 = c.y - (c.y - w.y0) * f;
  const double x1 = c.x + (w.x1 - c.x) * f, y1 = c.y + (w.y1 - c.y) * f;
  if (within_zoom_limits(x1 - x0, y1 - y0))
    core::set_view_window(x0, y0, x1, y1, dc);
  else
    core::beep_tone();
  invalidate();
  z.wheel_busy = 0;
}

}  // namespace

ViewNavigationState& view_navigation_state() { return plat::state<ViewNavigationState>(); }

int view_command(int command_id, int event, core::DrawContext& dc) {
  for (const ViewCommandRow& row : kViewCommands)
    if (row.id == command_id) return row.run(event, dc);
  return 0;
}

void install_view_commands() {
  paint_view_state().view_command = [](int id, int event) { view_command(id, event, paint_view_state().screen); };
}

void zoom_in_at_cursor(core::DrawContext& dc) {
  suspend_active_command();
  const core::Point2D c = mouse_world(dc);
  const core::WorldRect w = current_window(dc);
  const double hw = (w.x1 - w.x0) / 8, hh = (w.y1 - w.y0) / 8;
  // The same floor as the wheel: a window narrower than 0.01 would end in a zero scale.
  if (!within_zoom_limits(2 * hw, 2 * hh)) {
    core::beep_tone();
    invalidate();
    return;
  }
  save_view(dc);
  core::set_view_window(c.x - hw, c.y - hh, c.x + hw, c.y + hh, dc);
  invalidate();
}

void key_previous_view(core::DrawContext& dc) {
  suspend_active_command();
  step_back(dc);
}

void wheel_zoom_in(core::DrawContext& dc) { wheel_zoom(true, dc); }
void wheel_zoom_out(core::DrawContext& dc) { wheel_zoom(false, dc); }

core::WorldRect current_window(const core::DrawContext& dc) {
  const core::ViewTransform& t = dc.view;
  return {core::device_to_world_x(t.left, t), core::device_to_world_y(t.bottom, t), core::device_to_world_x(t.right, t),
          core::device_to_world_y(t.top, t)};
}

void save_view(const core::DrawContext& dc) { core::push_view(paint_view_state().history, current_window(dc)); }

void set_view_window_centred(double x0, double y0, double x1, double y1, core::DrawContext& dc) {
  // set_view_window already centres the fitted window on the rectangle.
  core::set_view_window(x0, y0, x1, y1, dc);
}

core::Point2D device_to_world_point(const plat::IPoint& p, const core::ViewTransform& v) {
  return {core::device_to_world_x(p.x, v), core::device_to_world_y(p.y, v)};
}

plat::IPoint world_to_device_point(const core::Point2D& p, const core::ViewTransform& v) {
  return {core::world_to_device_x(p.x, v), core::world_to_device_y(p.y, v)};
}

void draw_rubber_rect(const plat::IPoint& a, const plat::IPoint& b, core::DrawContext& dc) {
  // A pen of its own: the caller's pen stays as it was.
  core::DrawContext band(dc.device(), dc.view, dc.pen);
  band.pen.pen_colour = core::env_settings().xor_colour;
  band.pen.pen_style = plat::PenStyle::Solid;
  core::draw_xor_rect(a.x, a.y, b.x, b.y, band);
}

}  // namespace sim
