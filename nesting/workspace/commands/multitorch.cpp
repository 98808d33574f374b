// The multi-torch division command.
#include "nesting/workspace/commands/multitorch.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/geometry/geom2d.h"
#include "core/support/linked_list.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/resequence.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/commands/sheet_nests_check.h"
#include "nesting/workspace/dialogs/settings_runner.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// The line being moved: its index, the copy that follows the cursor, where it was taken.
struct TorchState {
  // Index into zone_lines() of the line being dragged, or -1 when none is taken; valid_moving()
  // checks it against the current list size before every use.
  int moving = -1;
  // A copy of the taken line, drawn by XOR while it follows the cursor and written back into
  // zone_lines() by the click that puts it down.
  DivisionSegment moved;
  // Foot of the perpendicular from the picking click to the taken line; the cursor is moved here
  // so the drag starts with zero offset.
  core::Point2D grab;
  bool shown = false;  // the lines (and window or copy) are on the screen
};
// One shared instance for the command, set back to TorchState{} at the start and at every end.
TorchState& torch() { return plat::state<TorchState>(); }

// A torch_direction of 1 gives vertical lines of constant x; any other value gives horizontal
// lines of constant y.
bool horizontal_lines() { return settings().torch_direction != 1; }
bool valid_moving() { return torch().moving >= 0 && torch().moving < static_cast<int>(zone_lines().size()); }
const DivisionSegment& moving_line() { return zone_lines()[static_cast<std::size_t>(torch().moving)]; }

// The lines as the screen shows them in the step: in step 4 the copy stands for its line.
void draw_lines_of_step(NestDrawContext& c) {
  // XOR drawing makes this call both show and erase. In kTorchMoveLine the stored line is skipped
  // and its moving copy drawn instead, matching what the mouse-move handler keeps on screen.
  const int step = command_state().step;
  const std::vector<DivisionSegment>& lines = zone_lines();
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (!(step == kTorchMoveLine && static_cast<int>(i) == torch().moving)) draw_zone_line(lines[i], c);
  if (step == kTorchMoveLine && valid_moving()) draw_zone_line(torch().moved, c);
}

// Takes off the screen what the step shows by XOR.
void erase_step(NestDrawContext& c) {
  const int step = command_state().step;
  if (step == kTorchPickWindow || step == kTorchMarkWindow) erase_pick_window(c);
  // Lines exist on screen only from kTorchPickLine onward and only while shown is set, so a second
  // erase draws nothing.
  if (torch().shown && step >= kTorchPickLine) draw_lines_of_step(c);
  torch().shown = false;
}

// The ends that store nothing: the last command stays as it was.
void drop_command(plat::DeviceContext& dc, bool free_picks) {
  NestDrawContext& c = command_draw_context(dc);
  if (free_picks && selection_set().count > 0) {
    unhighlight_selection(c);
    free_selection();
  }
  // The lines are dropped without drawing: callers erase them first, through erase_step or
  // new_torch_division.
  zone_lines().clear();
  torch() = TorchState{};
  set_cursor_shape(kCursorCrossHair);
  CommandState& cs = command_state();
  // cs.last is read before end_command and written back after it, so whatever end_command puts
  // there is undone.
  const int last = cs.last;
  end_command(dc);
  cs.last = last;
  show_status_line();
  selection_pick().pick_window = false;
}

void store_and_end(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  unhighlight_selection(c);
  free_selection();
  set_cursor_shape(kCursorCrossHair);
  // new_torch_division XORs the lines off and moves them into the sheet, so drop_command finds
  // them already empty; the picks are freed just above, hence false.
  new_torch_division(c);
  torch().shown = false;
  drop_command(dc, false);
}

void set_lines_from(const core::Point2D& p, DivisionSegment& copy) {
  const TorchState& t = torch();
  const DivisionSegment& line = moving_line();
  if (horizontal_lines()) {
    // Only the coordinate across the line moves, by the cursor's distance from the grab point.
    // Example: line at y1 = 50, grab.y = 52, cursor y = 60 gives 60 - 52 + 50 = 58; x ends stay.
    copy.y1 = copy.y2 = p.y - t.grab.y + line.y1;
  } else {
    copy.x1 = copy.x2 = p.x - t.grab.x + line.x1;
  }
}

void pick(const core::Point2D& p, plat::DeviceContext& dc) {
  CommandState& cs = command_state();
  NestDrawContext& c = command_draw_context(dc);
  SelectionPick& sp = selection_pick();
  TorchState& t = torch();
  const double tolerance = c.view_state.pick_tolerance;
  switch (cs.step) {
    case kTorchPickNests: {
      // In add mode only unselected nests can be hit, in remove mode only selected ones.
      const int filter = sp.mode == kSelectAdd ? kPickUnselected : kPickSelected;
      NestRecord* n = nest_at_point(p.x, p.y, filter, tolerance);
      if (n) {
        const bool ok = sp.mode == kSelectAdd ? select_add(n) != 0 : select_remove(n) != 0;
        // A failed select_add or select_remove ends the whole command and frees the picks.
        if (!ok) {
          drop_command(dc, true);
          return;
        }
        if (sp.mode == kSelectAdd)
          highlight_nest(*n, c);
        else
          unhighlight_nest(*n, c);
        break;
      }
      // A click on no nest starts a pick window with both corners at the click.
      sp.current = sp.corner = p;
      cs.step = kTorchPickWindow;
      draw_pick_window(c);
      break;
    }
    case kTorchPickWindow:
      erase_pick_window(c);
      // A window that takes no nest beeps; either way picking returns to single nests.
      if (select_nests_in_box(1, sp.current, p, c) == 0) beep();
      cs.step = kTorchPickNests;
      break;
    case kTorchPickLine: {
      const std::vector<DivisionSegment>& lines = zone_lines();
      int found = -1;
      core::Line2D line;
      // The first line within tolerance is taken; a line whose ends give no line equation is
      // passed over.
      for (std::size_t i = 0; i < lines.size() && found < 0; ++i) {
        const DivisionSegment& l = lines[i];
        if (point_on_entity(kEntityLine, l.x1, l.y1, l.x2, l.y2, 0, 0, p.x, p.y, tolerance) &&
            core::line_through_points(l.x1, l.y1, l.x2, l.y2, line) == 1)
          found = static_cast<int>(i);
      }
      if (found < 0) {
        beep();
        break;
      }
      t.moving = found;
      t.moved = lines[static_cast<std::size_t>(found)];
      // The grab point lies on the line itself, so moving the cursor there leaves the copy exactly
      // on its line at the start of the drag.
      core::foot_of_perpendicular(p.x, p.y, line.a, line.b, line.c, t.grab);
      move_cursor_to_point(t.grab.x, t.grab.y, c);
      cs.step = kTorchMoveLine;
      break;
    }
    case kTorchMoveLine:
      if (!valid_moving()) break;
      // Erase the copy at its last place, recompute it from the click, draw it there, then store
      // it. Back in kTorchPickLine the stored line now equals the drawn copy, so the screen stays
      // consistent.
      draw_zone_line(t.moved, c);
      set_lines_from(p, t.moved);
      draw_zone_line(t.moved, c);
      zone_lines()[static_cast<std::size_t>(t.moving)] = t.moved;
      t.moving = -1;
      cs.step = kTorchPickLine;
      break;
    case kTorchMarkNests: {
      // torch_pick_nest is given the mode; mode 0 clears the other-torch mark, any other value
      // sets it, and the nest is redrawn in its new state.
      NestRecord* n = torch_pick_nest(p.x, p.y, sp.mode, tolerance);
      if (n) {
        if (sp.mode == 0)
          n->flags &= ~kNestOtherTorch;
        else
          n->flags |= kNestOtherTorch;
        draw_nest(*n, c);
        break;
      }
      sp.current = sp.corner = p;
      cs.step = kTorchMarkWindow;
      draw_pick_window(c);
      break;
    }
    case kTorchMarkWindow:
      erase_pick_window(c);
      if (torch_mark_nests_in_box(sp.mode, sp.current, p, c) == 0) beep();
      cs.step = kTorchMarkNests;
      break;
    default:
      // Unknown steps return without prompting again.
      return;
  }
  prompt_multitorch();
}

void right_click(plat::DeviceContext& dc) {
  CommandState& cs = command_state();
  NestDrawContext& c = command_draw_context(dc);
  // Each right click advances one stage: picking goes on to the dialog and lines, line moving goes
  // on to marking, and marking stores the division and ends.
  switch (cs.step) {
    case kTorchPickNests:
    case kTorchPickWindow: {
      if (cs.step == kTorchPickWindow) erase_pick_window(c);
      cs.step = kTorchPickNests;
      // No picked nests, or Cancel in the dialog, ends the command.
      if (selection_set().count == 0 || !run_multitorch_dialog()) {
        drop_command(dc, true);
        return;
      }
      // With fewer than two torches there is nothing to divide: the marks are cleared from the
      // picked nests and the command ends.
      if (settings().torch_count < 2) {
        clear_torch_marks();
        drop_command(dc, true);
        return;
      }
      // Without lines there is nothing to mark by: the command ends as after Cancel.
      if (!arrange_torch_groups(c)) {
        drop_command(dc, true);
        return;
      }
      // arrange_torch_groups has already drawn the lines, so they count as shown.
      torch().shown = true;
      cs.step = kTorchPickLine;
      break;
    }
    case kTorchPickLine:
    case kTorchMoveLine:
      // A drag cut short is undone on screen: the copy is erased and the stored line, skipped
      // during the drag, is drawn back; the list keeps the unmoved line.
      if (cs.step == kTorchMoveLine && valid_moving()) {
        draw_zone_line(torch().moved, c);
        draw_zone_line(moving_line(), c);
        torch().moving = -1;
      }
      cs.step = kTorchMarkNests;
      mark_other_torch_nests(c);
      selection_pick().mode = 0;
      break;
    case kTorchMarkNests:
    case kTorchMarkWindow:
      if (cs.step == kTorchMarkWindow) erase_pick_window(c);
      store_and_end(dc);
      return;
    default:
      return;
  }
  prompt_multitorch();
}

}  // namespace

int arrange_torch_groups(NestDrawContext& c) {
  std::vector<DivisionSegment>& lines = zone_lines();
  lines.clear();
  const int n = settings().torch_count;
  if (n < 2) return 0;
  ExtentsRect boxes[3];
  selection_extents(1, boxes);
  const ExtentsRect& b = boxes[0];
  // Written as negations so that a NaN extent also returns 0 with no lines.
  if (!(b.xmax >= b.xmin) || !(b.ymax >= b.ymin)) return 0;
  try {
    // Reserving first lets a failed allocation return 0 with the list still empty.
    lines.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return 0;
  }
  const bool horizontal = horizontal_lines();
  // Example: torch_count 3, horizontal, box y from 0 to 90 gives a step of 30 and lines at y 0, 30
  // and 60, each spanning xmin to xmax.
  const double step = horizontal ? (b.ymax - b.ymin) / n : (b.xmax - b.xmin) / n;
  for (int k = 0; k < n; ++k) {
    const DivisionSegment line = horizontal ? DivisionSegment{b.xmin, b.ymin + k * step, b.xmax, b.ymin + k * step}
                                            : DivisionSegment{b.xmin + k * step, b.ymin, b.xmin + k * step, b.ymax};
    lines.push_back(line);
    draw_zone_line(line, c);
  }
  return 1;
}

int mark_other_torch_nests(NestDrawContext& c) {
  const std::vector<DivisionSegment>& lines = zone_lines();
  if (selection_set().count < 2 || lines.size() < 2) return 0;
  const bool horizontal = horizontal_lines();
  const double limit = horizontal ? lines[1].y1 : lines[1].x1;
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    NestRecord* n = s->nest;
    if (!n) continue;
    const double centre = horizontal ? (n->ymin + n->ymax) / 2 : (n->xmin + n->xmax) / 2;
    if (centre > limit)
      n->flags |= kNestOtherTorch;
    else
      n->flags &= ~kNestOtherTorch;
    // Put back to the normal state so the nest is drawn with its mark rather than as highlighted.
    set_nest_draw_state(*n, kDrawNormal);
    draw_nest(*n, c);
  }
  return 1;
}

int clear_torch_marks() {
  for (SelectionNode* s = selection_set().head; s; s = s->next)
    if (s->nest) s->nest->flags &= ~kNestOtherTorch;
  return 1;
}

int new_torch_division(NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  std::vector<DivisionSegment>& lines = zone_lines();
  // Without a sheet the lines stay both on screen and in the list.
  if (!sheet) return 0;
  // XOR the lines off before the vector is moved away; if allocation then fails, they are off
  // screen but still listed.
  for (const DivisionSegment& l : lines) draw_zone_line(l, c);
  auto* polyline = new (std::nothrow) DivisionPolyline;
  if (!polyline) {
    show_out_of_memory();
    return 0;
  }
  polyline->segments = std::move(lines);
  // Clearing after the move leaves the list known to be empty, whatever the moved-from vector
  // held.
  lines.clear();
  // The polyline now belongs to the sheet's division-line list.
  core::link_at_tail(sheet->division_lines, polyline);
  draw_division_polyline(1, *polyline, c);
  job().modified = true;
  return 1;
}

int run_multitorch_dialog() {
  NestSettings& s = settings();
  const std::optional<MultiTorchForm> answer = settings_dialogs().multitorch(multitorch_form(s));
  // Nothing is stored on Cancel or when check_multitorch rejects the answer, which it does by
  // returning nonzero.
  if (!answer || check_multitorch(*answer)) return 0;
  apply_multitorch(*answer, s);
  return 1;
}

void prompt_multitorch() {
  const CommandState& cs = command_state();
  // The first label of each pair is shown while the mode equals kSelectAdd.
  const bool add = selection_pick().mode == kSelectAdd;
  std::string line;
  menu_text_of_command(line, ID_NEST_MULTITORCH);
  switch (cs.step) {
    case kTorchPickNests:
      line += std::string("(") + (add ? "加入" : "剔除") + ") " + nest_text(kMsgSelectNests) + "/加入(A)/剔除(R): ";
      break;
    case kTorchPickLine:
      line += " " + nest_text(kMsgPickLine) + ": ";
      break;
    case kTorchMoveLine:
      line += " " + nest_text(kMsgMoveTo) + ": ";
      break;
    case kTorchMarkNests:
      line += std::string("(") + (add ? "清除標記" : "設定標記") + ") " + nest_text(kMsgSelectNests) +
              "/清除(A)/設定(R): ";
      break;
    default:
      line += " " + nest_text(kMsgSecondPoint) + ": ";
      break;
  }
  set_prompt_utf8(line);
  // Typed input on, so that the A and R keys and typed points arrive.
  command_state().typed_input = true;
}

void cmd_nest_multitorch(const CommandEvent& e) {
  CommandState& cs = command_state();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START: {
      // A sheet without nests stops the start here, before any state is touched.
      if (!current_sheet_has_nests(e.device)) return;
      // An unset placement snap defaults to ID_SNAP_NONE.
      if (cs.placement_snap == 0) cs.placement_snap = ID_SNAP_NONE;
      zone_lines().clear();
      torch() = TorchState{};
      selection_pick().mode = kSelectAdd;
      selection_pick().pick_window = true;
      cs.step = kTorchPickNests;
      prompt_multitorch();
      return;
    }
    case EV_KEY:
      // Keys act only in the two nest-picking steps; A sets mode 0, R sets mode 1, and any other
      // key just prompts again.
      if (cs.step != kTorchPickNests && cs.step != kTorchMarkNests) return;
      if (e.key == 'A' || e.key == 'a') selection_pick().mode = 0;
      if (e.key == 'R' || e.key == 'r') selection_pick().mode = 1;
      prompt_multitorch();
      return;
    case EV_LBUTTON:
    case EV_TEXT: {
      core::Point2D p;
      // Input that yields no point beeps and asks again in the same step.
      if (e.input_point(p) != 1) {
        beep();
        prompt_multitorch();
        return;
      }
      if (e.code == EV_LBUTTON) {
        // Snapping to nests applies only while a line is being put down; typed points are never
        // snapped.
        const int mode = cs.step == kTorchMoveLine ? (cs.placement_snap ? cs.placement_snap : ID_SNAP_NONE) : ID_SNAP_NONE;
        core::Point2D snapped;
        const core::Point2D reference = selection_pick().current;
        // A failed snap beeps and waits for another click, without a new prompt.
        if (!snap_on_nests(snapped, p.x, p.y, mode, c.view_state.pick_tolerance, reference)) {
          beep();
          return;
        }
        p = snapped;
      }
      pick(p, e.device);
      return;
    }
    case EV_MOUSE_MOVE:
      if (cs.step == kTorchPickWindow || cs.step == kTorchMarkWindow) {
        erase_pick_window(c);
        selection_pick().corner = e.cursor();
        draw_pick_window(c);
      } else if (cs.step == kTorchMoveLine && valid_moving()) {
        TorchState& t = torch();
        draw_zone_line(t.moved, c);
        set_lines_from(e.cursor(), t.moved);
        draw_zone_line(t.moved, c);
      }
      return;
    case EV_RBUTTON:
      right_click(e.device);
      return;
    case EV_END:
    case EV_ESCAPE:
      // XOR drawings come off the screen while the lines are still listed; drop_command then
      // clears them.
      erase_step(c);
      drop_command(e.device, true);
      return;
    case EV_SUSPEND:
      selection_pick().pick_window = false;
      selection_pick().window_shown = false;
      // The lines count as off the screen during the suspension; the resume draws them again.
      torch().shown = false;
      remember_last_command();
      return;
    case EV_RESUME:
      selection_pick().pick_window = true;
      // Lines are redrawn for every step from kTorchPickLine on, and the window for the window
      // steps.
      if (cs.step >= kTorchPickLine) {
        draw_lines_of_step(c);
        torch().shown = true;
      }
      if (cs.step == kTorchPickWindow || cs.step == kTorchMarkWindow) draw_pick_window(c);
      prompt_multitorch();
      return;
    default:
      return;
  }
}

}  // namespace nest
