// The delete command.
#include "nesting/workspace/commands/nest_delete.h"

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/status/status_line.h"

namespace nest {
namespace {

// In this pick mode clicks remove division lines, and the nest selection, keys and count prompt
// are left out.
bool picking_division_lines() { return command_state().delete_pick_mode == ID_DELETE_PICK_SECOND; }

// The selection prompt with the delete count; the division-line mode has none.
void prompt_delete() {
  if (!picking_division_lines()) prompt_nest_delete();
}

// The highlighted nests leave the sheet into one undo step; the command goes on.
void delete_highlighted(NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  // Without a sheet or an undo record nothing is removed and the highlights stay.
  UndoRecord* record = sheet ? push_undo_record(kUndoRemoved) : nullptr;
  if (!record) return;
  for (NestRecord* n = sheet->nests.head; n;) {
    // next is read before n goes to the undo record, so the walk never relies on n's links
    // afterwards.
    NestRecord* next = n->next;
    if (nest_draw_state(*n) == kDrawSelected) {
      // Drawn once in the erased state to take it off the screen, then set back to normal before
      // it leaves the sheet.
      set_nest_draw_state(*n, kDrawErased);
      draw_nest(*n, c);
      set_nest_draw_state(*n, kDrawNormal);
      remove_nest_to_undo(*record, n);
    }
    n = next;
  }
  // One undo step covers every nest removed by this right click.
  ++job().undo_step;
  mark_counts_changed();
  selection_pick().delete_count = 0;
  // The count is reset and picking starts again; the command stays active for further deletes.
  command_state().step = kSelectPickNests;
  prompt_delete();
  job().modified = true;
}

void end_delete(plat::DeviceContext& dc) {
  SelectionPick& p = selection_pick();
  p.pick_window = false;
  end_command(dc);
  show_status_line();
}

// A right click or an empty entry: the highlighted nests go, or the command ends when there are none.
void right_click_delete(plat::DeviceContext& dc, NestDrawContext& c) {
  erase_pick_window(c);
  // With nothing highlighted, the right click ends the command instead.
  if (selection_pick().delete_count == 0) {
    end_delete(dc);
    return;
  }
  delete_highlighted(c);
}

void point_in_step_1(const core::Point2D& at, NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  if (picking_division_lines()) {
    if (DivisionPolyline* line = division_line_at_point(at.x, at.y, c.view_state.pick_tolerance, false)) {
      // The hit polyline is drawn off and freed; a miss beeps. Either way the step stays at
      // picking.
      draw_division_polyline(0, *line, c);
      free_torch_division(line);
    } else {
      beep();
    }
    prompt_delete();
    return;
  }
  // p.mode is passed as the filter, so only nests the current mode can act on are hit.
  NestRecord* nest = nest_at_point(at.x, at.y, p.mode, c.view_state.pick_tolerance);
  if (!nest) {
    p.current = p.corner = at;
    command_state().step = kSelectPickWindow;
    draw_pick_window(c);
  } else if (p.mode == kSelectAdd) {
    highlight_nest(*nest, c);
    // delete_count follows the highlights: three picks then one removal leave 2.
    ++p.delete_count;
  } else {
    unhighlight_nest(*nest, c);
    --p.delete_count;
  }
  prompt_delete();
}

void point_in_step_2(const core::Point2D& at, NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  erase_pick_window(c);
  const int taken = select_nests_in_box(0, p.current, at, c);
  if (taken == 0) beep();
  // A window adds or subtracts the number of nests it took, by mode.
  p.delete_count += p.mode == kSelectAdd ? taken : -taken;
  command_state().step = kSelectPickNests;
  prompt_delete();
}

}  // namespace

void cmd_nest_delete(const CommandEvent& e) {
  CommandState& s = command_state();
  SelectionPick& p = selection_pick();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START:
      p.mode = kSelectAdd;
      p.window_shown = false;
      s.step = kSelectPickNests;
      p.delete_count = 0;
      p.pick_window = true;
      prompt_delete();
      return;
    case EV_KEY:
      // A and R switch the mode only while picking nests; any other key changes nothing and gives
      // no prompt.
      if (s.step != kSelectPickNests || picking_division_lines()) return;
      if (e.key == 'A' || e.key == 'a') p.mode = kSelectAdd;
      else if (e.key == 'R' || e.key == 'r') p.mode = kSelectRemove;
      else return;
      prompt_delete();
      return;
    case EV_MOUSE_MOVE:
      if (s.step != kSelectPickWindow) return;
      erase_pick_window(c);
      p.corner = e.cursor();
      draw_pick_window(c);
      return;
    case EV_LBUTTON:
    case EV_TEXT: {
      // An empty typed entry acts as a right click.
      if (e.code == EV_TEXT && s.typed_text.empty()) {
        right_click_delete(e.device, c);
        return;
      }
      core::Point2D at;
      if (e.input_point(at) != 1) {
        beep();
        prompt_delete();
        return;
      }
      if (s.step == kSelectPickWindow) point_in_step_2(at, c);
      else point_in_step_1(at, c);
      return;
    }
    case EV_RBUTTON:
      right_click_delete(e.device, c);
      return;
    case EV_END:
    case EV_ESCAPE:
      erase_pick_window(c);
      // Highlights are cleared only when some are counted, so the nests stay on the sheet
      // untouched.
      if (p.delete_count != 0 && current_sheet()) {
        for (NestRecord* n = current_sheet()->nests.head; n; n = n->next)
          if (nest_draw_state(*n) == kDrawSelected) unhighlight_nest(*n, c);
        p.delete_count = 0;
      }
      end_delete(e.device);
      return;
    case EV_SUSPEND:
      // Off the screen before the view moves under it; drawn again at its corners on the resume.
      erase_pick_window(c);
      p.pick_window = false;
      remember_last_command();
      return;
    case EV_RESUME:
      // The prompt comes before the window is redrawn at its stored corners.
      p.pick_window = true;
      prompt_delete();
      if (s.step == kSelectPickWindow) draw_pick_window(c);
      return;
    default:
      return;
  }
}

}  // namespace nest
