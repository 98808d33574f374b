// The graphic view's drawing: sheet, clamps, danger zones, the paint body and the line highlight.
#include "simulator/view/view_drawing.h"

#include <cstdio>

#include "core/geometry/primitives.h"
#include "core/geometry/view_transform.h"
#include "core/machine/machine_table.h"
#include "core/machine/settings.h"
#include "core/messages/messages.h"
#include "core/nc/path_model.h"
#include "platform/frame.h"
#include "simulator/drawing/part_drawing.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/pens_and_cursor.h"
#include "simulator/simulation/simulation_run.h"
#include "simulator/simulation/simulation_state.h"
#include "simulator/simulation/travel_checks.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

void use_solid_pen(plat::Color colour, core::DrawContext& dc) {
  core::DrawState& ds = dc.pen;
  ds.pen_colour = colour;
  ds.pen_style = plat::PenStyle::Solid;
  dc.device().set_raster_mode(plat::RasterMode::Copy);
}

// The picture of a run drawn again while it pumps (the view's size or window changed): what has
// been executed so far, as much of the node in progress as the run has drawn, and the tool cursor
// where the tool stands when the run had it shown. The run's prompt stays: it may be a failure's.
void redraw_during_run(bool cursor_was_shown, core::DrawContext& dc) {
  SimulationState& s = simulation_state();
  redraw_path_list(dc);
  redraw_node_in_progress(dc);
  s.cursor_shown = 0;
  if (cursor_was_shown)
    show_tool_cursor(core::world_to_device_x(s.previous_point.x, dc.view),
                     core::world_to_device_y(s.previous_point.y, dc.view), dc);
}

}  // namespace

void draw_sheet(core::DrawContext& dc) {
  const core::EnvSettings& env = core::env_settings();
  use_solid_pen(env.colours[core::kColourBoundary], dc);
  core::draw_rect_outline(env.sheet_origin_x, env.sheet_origin_y, env.sheet_origin_x + env.sheet_width,
                          env.sheet_origin_y + env.sheet_height, dc);
  draw_clamps(0, env.colours[core::kColourClamp], dc);
  if (env.danger_zone_display) draw_clamp_danger_zones(0, env.colours[core::kColourDangerZone], dc);
}

void draw_clamps(double x_offset, plat::Color colour, core::DrawContext& dc) {
  const core::MachineTable& m = core::machine_table();
  const auto& positions = core::env_settings().clamp_positions;
  use_solid_pen(colour, dc);
  const int clamps = clamp_count();
  for (int i = 0; i < clamps; ++i) {
    const double p = positions[static_cast<std::size_t>(i)] + x_offset;
    core::draw_rect_outline(p - m.clamp_width / 2, 0, p + m.clamp_width / 2, m.clamp_depth, dc);
  }
}

void draw_clamp_danger_zones(double x_offset, plat::Color colour, core::DrawContext& dc) {
  use_solid_pen(colour, dc);
  draw_danger_zone_outlines(x_offset, dc);
}

void erase_view_background(core::DrawContext& dc) {
  core::fill_background_rect(dc.device().clip_box(), dc.device(), dc.pen.background_colour);
}

PaintResult render_view(core::DrawContext& dc, bool printing) {
  PaintViewState& v = paint_view_state();
  if (!v.first_paint) return PaintResult::Drawn;
  SimulationState& s = simulation_state();
  const bool cursor_was_shown = s.cursor_shown != 0;
  // The surface was erased: nothing of the cursor or the selection box is on it any more.
  s.cursor_shown = 0;
  s.highlight_shown = 0;
  if (!printing) draw_sheet(dc);
  if (s.simulating == 1) {
    draw_part_drawing(dc);
    if (s.run_requested) {
      if (s.loop_active) {
        redraw_during_run(cursor_was_shown, dc);
      } else if (v.run_scheduled) {
        // The queued run starts on this picture.
      } else if (s.steps_done == 0) {
        v.run_scheduled = 1;
        return PaintResult::StartRun;
      } else {
        redraw_during_run(cursor_was_shown, dc);
      }
      return PaintResult::Drawn;
    }
    redraw_path_list(dc);
  } else {
    draw_part_drawing(dc);
    draw_path_list(dc);
  }
  resume_suspended_command();
  return PaintResult::Drawn;
}

void show_cursor_position(int x, int y) {
  char text[96];
  const core::ViewTransform& view = paint_view_state().screen.view;
  std::snprintf(text, sizeof text, " X=%.2f  Y=%.2f", core::device_to_world_x(x, view), core::device_to_world_y(y, view));
  plat::frame().set_status_pane(cmd::kPaneCursor, text);
}

void mark_line_hits(int nc_line, core::DrawContext& dc) {
  core::PathList* list = core::path_store().main.get();
  if (!list) return;
  for (core::PathNode* n = list->head; n; n = n->next) {
    if (!(n->flags & core::kNodeSelected)) continue;
    n->flags &= ~core::kNodeSelected;
    draw_path_node(*n, kNodeDrawNormal, dc);
  }
  erase_highlight_box(dc);
  for (core::PathNode* n = list->head; n; n = n->next) {
    if (n->nc_line > nc_line) break;
    if (n->nc_line != nc_line) continue;
    n->flags |= core::kNodeSelected;
    draw_path_node(*n, kNodeDrawSelected, dc);
    highlight_path_node(*n, dc);
    break;
  }
}

}  // namespace sim
