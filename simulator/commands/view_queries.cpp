// The locate, point-coordinates and distance-measuring commands of the graphic view.
#include "simulator/commands/view_queries.h"

#include "core/messages/messages.h"
#include "platform/ui.h"
#include "simulator/commands/query_reports.h"
#include "simulator/commands/snap_dispatcher.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/simulation/simulation_host.h"
#include "simulator/view/view_navigation.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// Prompts: "起始點: ", "到達點: ", "位置: ".
constexpr int kPromptStartPoint = 1;
constexpr int kPromptEndPoint = 2;
constexpr int kPromptPosition = 69;

// The node helpers below return 0 when this pointer is null.
core::PathList* main_list() { return core::path_store().main.get(); }

// A report box over the view, titled with the command's name; a beep first, as before every box.
void report_box(const std::string& text) {
  core::beep_tone();
  plat::message_box(text, core::command_name(), plat::Buttons::Ok, plat::Icon::Information);
}

// A transparent command is about to run: the dispatcher saves the snap state, the command waits.
void suspend_query(core::DrawContext& dc) {
  snap_command_event(cmd::kEventSuspend, dc);
  paint_view_state().suspended = 1;
}

void resume_query(core::DrawContext& dc) {
  snap_command_event(cmd::kEventResume, dc);
  // The query command is snap-aware again, whatever the transparent command did to the flag.
  paint_view_state().snap_command = 1;
}

// The start every query command shares: state reset, its name, and the snap menu in reach.
void start_query(int command_id) {
  // The reset comes first so the previous command's mode, figure and point state never leaks in;
  // the snap mode survives it.
  reset_view_command();
  core::get_command_name(command_id);
  paint_view_state().snap_command = 1;
}

void deselect_all(core::DrawContext& dc) {
  // Redrawing must come before deselecting: redraw_selected_nodes only draws nodes still flagged
  // selected, so the reverse order would leave them drawn highlighted.
  redraw_selected_nodes(main_list(), kNodeDrawNormal, dc);
  deselect_path_nodes(main_list());
}

void end_measuring(core::DrawContext& dc) {
  erase_rubber_band_line(view_command_state().band, dc);
  cancel_view_command();
}

}  // namespace

int locate_hit(int event, core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  switch (event) {
    case cmd::kEventStart:
      start_query(cmd::kLocateHit);
      s.pick_option_a = 1;
      s.pick_option_b = 1;
      core::set_cursor_mode(kCursorPick);
      return pick_path_node(cmd::kEventStart, dc);
    case cmd::kEventLeftClick: {
      if (s.first_point_flag) return 1;
      // Each click starts from a clean view: the old selection and its box go, and only then do
      // the nodes the picking just marked become selected.
      deselect_all(dc);
      erase_highlight_box(dc);
      mark_picked_nodes(main_list(), dc);
      if (count_selected_nodes(main_list()) == 0) {
        core::beep_tone();
        return 1;
      }
      // Null before any pick; the node is read now, while the main list it points into stands.
      if (const core::PathNode* node = last_picked_node()) show_node_line(*node);
      redraw_selected_nodes(main_list(), kNodeDrawSelected, dc);
      return 1;  // the command stays for the next pick
    }
    case cmd::kEventEnter:
      if (!s.first_point_flag) core::reshow_prompt_beep();
      return 1;
    case cmd::kEventCancel:
      // Drawn back to normal and deselected first, then cancel_path_selection ends the command.
      deselect_all(dc);
      cancel_path_selection(dc);
      return 1;
    case cmd::kEventSuspend:
      suspend_query(dc);
      return 1;
    case cmd::kEventResume:
      resume_query(dc);
      return 1;
    default:
      return 0;
  }
}

int show_point_coordinates(int event, core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  switch (event) {
    case cmd::kEventStart:
      start_query(cmd::kPointCoordinates);
      core::prompt_command(kPromptPosition);
      // The dispatcher snaps the next click before passing it on, so current_point already holds
      // the snapped point when kEventLeftClick arrives.
      s.command_mode = kCommandModeSnapNext;
      snap_mode_prompt();
      return 1;
    case cmd::kEventLeftClick:
      // The reported point is kept as the last point for later queries; one report ends the
      // command.
      s.last_point = s.current_point;
      s.last_point_valid = 1;
      report_box(point_coordinates_text(s.current_point));
      cancel_path_selection(dc);
      return 1;
    case cmd::kEventCancel:
    case cmd::kEventMiddleDown:
      cancel_path_selection(dc);
      return 1;
    case cmd::kEventSuspend:
      suspend_query(dc);
      return 1;
    case cmd::kEventResume:
      resume_query(dc);
      return 1;
    default:
      return 0;
  }
}

int measure_distance(int event, core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  PaintViewState& v = paint_view_state();
  switch (event) {
    case cmd::kEventStart:
      start_query(cmd::kMeasureDistance);
      s.command_mode = kCommandModeSnapNext;
      core::prompt_command(kPromptStartPoint);
      snap_mode_prompt();
      return 1;
    case cmd::kEventLeftClick:
      if (!s.first_point_flag) {
        // The whole snap record of the first click is kept, with its point taken from
        // current_point; the second click is compared against that point and measured from it.
        s.first_point = s.search.result;
        s.first_point.point = s.current_point;
        s.last_point = s.current_point;
        s.last_point_valid = 1;
        // The band lives in device coordinates; its end starts on its anchor, so nothing is
        // visible until the mouse moves.
        s.band.anchor = world_to_device_point(s.current_point, dc.view);
        s.band.end = s.band.anchor;
        // Set again so the dispatcher snaps the second click as well.
        s.command_mode = kCommandModeSnapNext;
        core::prompt_command(kPromptEndPoint);
        s.first_point_flag = 1;
        return 1;
      }
      // The band is erased before the report box opens, so it does not stay on screen under the
      // box.
      erase_rubber_band_line(s.band, dc);
      // A second point on the first one measures nothing: the command just ends.
      if (!(s.current_point == s.first_point.point)) distance_report(s.first_point.point, s.current_point);
      end_measuring(dc);
      return 1;
    case cmd::kEventMouseMoved:
      if (!s.first_point_flag) return 1;
      // The line is erased at its old end before the end moves; otherwise each move would leave
      // its old line behind.
      erase_rubber_band_line(s.band, dc);
      s.band.end = v.mouse_point;
      rubber_band_line(s.band, dc);
      return 1;
    case cmd::kEventEnter:
      // Between the two points, Enter only beeps and repeats the prompt; before the first point,
      // it ends the command.
      if (s.first_point_flag) {
        core::beep_tone();
        core::reshow_prompt();
        return 1;
      }
      end_measuring(dc);
      return 1;
    case cmd::kEventCancel:
      end_measuring(dc);
      return 1;
    case cmd::kEventSuspend:
      // The band is erased while the view still shows the window it was drawn in.
      if (s.first_point_flag) {
        erase_rubber_band_line(s.band, dc);
        s.last_point_valid = 0;
      }
      suspend_query(dc);
      return 1;
    case cmd::kEventResume:
      if (s.first_point_flag) {
        // The first point becomes the last point again, because the suspend cleared
        // last_point_valid.
        s.last_point = s.first_point.point;
        s.last_point_valid = 1;
        // The view window changed: the band starts where the first point is shown now.
        s.band.anchor = world_to_device_point(s.first_point.point, dc.view);
        s.band.end = s.band.anchor;
      }
      resume_query(dc);
      return 1;
    default:
      return 0;
  }
}

void distance_report(const core::Point2D& first, const core::Point2D& second) {
  report_box(distance_report_text(first, second));
}

// A node that is picked and already selected stays selected and is not counted; in every case its
// pick mark is cleared.
int mark_picked_nodes(core::PathList* list, core::DrawContext& dc) {
  if (!list) return 0;
  int count = 0;
  for (core::PathNode* n = list->head; n; n = n->next) {
    if (!(n->flags & core::kNodePicked)) continue;
    if (!(n->flags & core::kNodeSelected)) {
      n->flags |= core::kNodeSelected;
      draw_path_node(*n, kNodeDrawSelected, dc);
      ++count;
    }
    n->flags &= ~core::kNodePicked;
  }
  return count;
}

int count_selected_nodes(const core::PathList* list) {
  if (!list) return 0;
  int count = 0;
  for (const core::PathNode* n = list->head; n; n = n->next)
    if (n->flags & core::kNodeSelected) ++count;
  return count;
}

void show_node_line(const core::PathNode& node) { simulation_host().mark_line(node.nc_line); }

}  // namespace sim
