// The snap dispatcher, the path picking state and the selection helpers of the graphic view.
#include "simulator/commands/snap_dispatcher.h"

#include "core/geometry/primitives.h"
#include "core/messages/messages.h"
#include "simulator/commands/path_search.h"
#include "simulator/commands/query_reports.h"
#include "simulator/commands/snap_modes.h"
#include "simulator/ids/command_ids.h"
#include "simulator/simulation/path_drawing.h"
#include "simulator/view/view_navigation.h"
#include "simulator/view/view_state.h"

namespace sim {
namespace {

// Ids of the text appended once the first figure is taken, and of the text in the path pick
// prompt.
constexpr int kMsgSecondFigure = 33864;
constexpr int kMsgSelectPath = 33946;
// The mark of an extension intersection: dark red.
constexpr plat::Color kIntersectionMarkColour = 0x80;

// The active view command gets the event (the locate, measuring or point-coordinates command).
int to_view_command(int event) {
  // 0 when no view command is active or no handler is set. The handler runs from a local copy, so
  // the call goes on even if it replaces v.view_command.
  PaintViewState& v = paint_view_state();
  if (v.active_command == 0 || !v.view_command) return 0;
  ViewEventHandler handler = v.view_command;
  handler(v.active_command, event);
  return 1;
}

// A figure of the extension snap: the line the snap result came from, with the clicked point.
core::SnapHit figure_of_click(const ViewCommandState& s) {
  // Keeps the line of the snap result but puts the clicked point in place of the snap point, with
  // snap mode 0.
  core::SnapHit figure = s.search.result;
  figure.point = figure.cursor;
  figure.snap_mode = 0;
  return figure;
}

// Every click is taken here (always 1). A click that finds no snap point beeps and shows the
// not-found prompt. With extension snap, the first click only stores a figure and the second one
// is kept back until the two figures intersect. Only then does the command see the click, with
// current_point holding the snap point.
int snapped_click(core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  const core::Point2D cursor = device_to_world_point(paint_view_state().mouse_point, dc.view);
  s.current_point = cursor;
  // find_snap_point writes the snap point, or the cursor, into current_point. It returns 0 only
  // when a snap mode was searched and found nothing.
  if (!find_snap_point(cursor.x, cursor.y, s.current_point, dc.view)) {
    core::beep_tone();
    core::set_prompt(snap_not_found_text(core::command_name(), s.snap_mode));
    return 1;  // the command does not see the click
  }
  if (s.figure_state == kFigureFirst) {
    core::append_prompt(core::message_text(kMsgSecondFigure));
    s.first_figure = figure_of_click(s);
    s.figure_state = kFigureSecond;
    return 1;
  }
  if (s.figure_state == kFigureSecond) {
    s.second_figure = figure_of_click(s);
    if (!snap_extension_intersection(dc)) {
      core::beep_tone();  // the second figure can be picked again
      return 1;
    }
    s.figure_state = kFigureFirst;
  }
  s.last_point_valid = 0;
  // Snap-next lasts for one click: the mode falls back to none before the click is dispatched.
  if (s.command_mode == kCommandModeSnapNext) s.command_mode = kCommandModeNone;
  command_mode_dispatch(cmd::kEventLeftClick, dc);
  return 1;
}

// The saved command mode is taken before pick_path_node's suspend sets it to none. The pick mode's
// own suspend runs before the prompt is saved here.
void suspend(core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  s.saved_cursor_mode = core::cursor_mode();
  core::set_cursor_mode(kCursorCross);
  s.saved_snap_mode = static_cast<std::int16_t>(s.snap_mode);
  s.saved_command_mode = s.command_mode;
  s.snap_mode = core::kSnapNone;
  if (s.command_mode == kCommandModePick) pick_path_node(cmd::kEventSuspend, dc);
  core::save_prompt();
}

// Undoes suspend in reverse order. The pick mode's resume runs last, so its pick cursor replaces
// the snap cursor set just before.
void resume(core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  core::restore_prompt();
  core::reshow_prompt();
  core::set_cursor_mode(s.saved_cursor_mode);
  s.snap_mode = s.saved_snap_mode;
  s.command_mode = s.saved_command_mode;
  // Every mode whose name showed when it was chosen shows it again (mode 8 too), whichever cursor
  // the suspended command had: the restored prompt has lost the name.
  if (snap_mode_shows_name(s.snap_mode)) {
    core::append_prompt(snap_mode_name(s.snap_mode));
    core::set_cursor_mode(kCursorSnap);
  }
  if (s.command_mode == kCommandModePick) pick_path_node(cmd::kEventResume, dc);
}

}  // namespace

// 1 for the events handled here, 0 for any other. A middle press drops a pending second figure
// back to idle before the snap popup opens.
int snap_command_event(int event, core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  switch (event) {
    case cmd::kEventLeftClick:
      return snapped_click(dc);
    case cmd::kEventMiddleDown:
      if (s.figure_state == kFigureSecond) s.figure_state = kFigureIdle;
      snap_popup_menu();
      return 1;
    case cmd::kEventCancel:
      // A cancel ends a pending snap-next before the command mode sees it.
      if (s.command_mode == kCommandModeSnapNext) s.command_mode = kCommandModeNone;
      return command_mode_dispatch(event, dc);
    case cmd::kEventMouseMoved:
    case cmd::kEventEnter:
      return command_mode_dispatch(event, dc);
    case cmd::kEventSuspend:
      suspend(dc);
      return 1;
    case cmd::kEventResume:
      resume(dc);
      return 1;
    default:
      return 0;
  }
}

// The pick mode takes the event; any other command mode hands it to the active view command.
int command_mode_dispatch(int event, core::DrawContext& dc) {
  if (view_command_state().command_mode == kCommandModePick) return pick_path_node(event, dc);
  return to_view_command(event);
}

// 0, with the figures left as they were, when the two lines give no intersection. Otherwise the
// point becomes the snap result and the current point, and is marked in dark red through a context
// of its own.
int snap_extension_intersection(core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  core::Point2D p;
  if (!core::extension_intersection(s.first_figure, s.second_figure, p)) return 0;
  s.first_figure.point = p;
  s.search.result = s.first_figure;
  s.current_point = p;
  core::DrawContext mark(dc.device(), dc.view, dc.pen);
  mark.pen.pen_colour = kIntersectionMarkColour;
  mark.device().set_raster_mode(plat::RasterMode::Copy);
  core::draw_marker(p.x, p.y, mark);
  return 1;
}

// Does nothing while no popup callback is set; it is called from a local copy with the snap
// popup's id.
void snap_popup_menu() {
  PaintViewState& v = paint_view_state();
  if (!v.popup_menu) return;
  std::function<void(int)> popup = v.popup_menu;
  popup(cmd::kSnapPopupMenu);
}

// ---- Path picking ----

int pick_path_node(int event, core::DrawContext& dc) {
  ViewCommandState& s = view_command_state();
  switch (event) {
    case cmd::kEventStart:
      core::set_composed_prompt(core::command_name() + " " + core::message_text(kMsgSelectPath) + ": ");
      core::set_cursor_mode(kCursorPick);
      s.command_mode = kCommandModePick;
      return 1;
    case cmd::kEventLeftClick:
      core::set_cursor_mode(kCursorPick);
      // current_point has already been snapped by snapped_click. A miss beeps with the prompt
      // again, and the view command is not told.
      if (!pick_path_node_at(s.current_point.x, s.current_point.y, dc.view)) {
        core::reshow_prompt_beep();
        return 1;
      }
      core::set_prompt(core::prompt_text());
      return to_view_command(event);
    case cmd::kEventCancel:
      core::clear_prompt();
      core::set_cursor_mode(kCursorCross);
      s.command_mode = kCommandModeNone;
      return to_view_command(event);
    case cmd::kEventMouseMoved:
      return to_view_command(event);
    case cmd::kEventEnter:
      core::set_cursor_mode(kCursorCross);
      return to_view_command(event);
    // With the command mode none while suspended, command_mode_dispatch sends events to the view
    // command instead.
    case cmd::kEventSuspend:
      core::save_prompt();
      core::set_cursor_mode(kCursorCross);
      s.snap_mode = core::kSnapNone;
      s.command_mode = kCommandModeNone;
      core::clear_prompt();
      return 1;
    case cmd::kEventResume:
      core::restore_prompt();
      core::reshow_prompt();
      core::set_cursor_mode(kCursorPick);
      s.command_mode = kCommandModePick;
      return 1;
    default:
      return 0;
  }
}

// Uses the small pick tolerance. Selected nodes are passed over by the search; a found node gets
// the picked flag and becomes last_picked.
int pick_path_node_at(double x, double y, const core::ViewTransform& view) {
  core::PathNode* node = find_path_node_at(x, y, core::path_store().main.get(), view.pick_small);
  if (!node) return 0;
  node->flags |= core::kNodePicked;
  view_command_state().last_picked = node;
  return 1;
}

core::PathNode* last_picked_node() { return view_command_state().last_picked; }

// Unless drawing the selected look, the highlight box is erased first. Only nodes flagged selected
// are redrawn. The return is the list's node count.
int redraw_selected_nodes(core::PathList* list, int mode, core::DrawContext& dc) {
  if (!list) return 0;
  if (mode != kNodeDrawSelected) erase_highlight_box(dc);
  for (const core::PathNode* n = list->head; n; n = n->next) {
    if (!(n->flags & core::kNodeSelected)) continue;
    draw_path_node(*n, mode, dc);
    if (mode == kNodeDrawSelected) highlight_path_node(*n, dc);
  }
  return list->count;
}

// Clears only the selected flag; the picked flag stays.
void deselect_path_nodes(core::PathList* list) {
  if (!list) return;
  for (core::PathNode* n = list->head; n; n = n->next) n->flags &= ~core::kNodeSelected;
}

// The redraw has to come before deselecting: redraw_selected_nodes draws only nodes still flagged
// selected.
void cancel_path_selection(core::DrawContext& dc) {
  core::PathList* main = core::path_store().main.get();
  redraw_selected_nodes(main, kNodeDrawNormal, dc);
  deselect_path_nodes(main);
  cancel_view_command();
}

// The dispatcher ignores its first argument and draws on the view's screen context. Dispatching is
// on in any command mode but none. Snap mode n becomes command kSnapFirst + n, so mode 0 is
// kSnapFirst itself.
void install_snap_dispatcher() {
  PaintViewState& v = paint_view_state();
  v.snap_dispatcher = [](int, int event) { snap_command_event(event, paint_view_state().screen); };
  v.snap_dispatching = [] { return view_command_state().command_mode != kCommandModeNone; };
  v.snap_mode = [](int mode) { select_snap_mode(cmd::kSnapFirst + mode); };
}

}  // namespace sim
