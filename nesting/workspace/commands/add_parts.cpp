// Add parts.
#include "nesting/workspace/commands/add_parts.h"

#include "nesting/engine/autonest/auto_bump.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/plan.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/cursor_image.h"
#include "nesting/workspace/commands/placement_keys.h"
#include "nesting/workspace/commands/selection_set.h"
#include "nesting/workspace/dialogs/add_parts_rules.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/framework/undo.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// Declared ahead because the CursorImage in AddState is built from these two callbacks, while
// their bodies reach the template through add_state(), which is defined after the struct.
void draw_template(NestDrawContext& c);
void shift_template(double dx, double dy);

// The template nest that hangs at the cursor, and the image that draws, moves, erases and redraws
// it; every event handler below reaches the same pair through add_state(), so the template lasts
// from one event to the next.
struct AddState {
  NestRecord templ;
  CursorImage image{draw_template, shift_template};
};
AddState& add_state() { return plat::state<AddState>(); }

void draw_template(NestDrawContext& c) { draw_nest(add_state().templ, c); }

// The image moves the template only by shifting its placement, so the part's own geometry is never
// touched while it follows the cursor.
void shift_template(double dx, double dy) {
  NestRecord& t = add_state().templ;
  shift_nest_x(t, dx);
  shift_nest_y(t, dy);
}

void erase_template(NestDrawContext& c) { add_state().image.erase(c); }
void show_template(NestDrawContext& c) { add_state().image.show(c); }

// The template is erased before the command ends so that no drawn image of it is left in the view.
void end_adding(plat::DeviceContext& dc) {
  erase_template(command_draw_context(dc));
  end_command(dc);
  show_status_line();
}

// With bump set and auto-bump on, the nest is added at the bumped place, then the template's
// placement goes back to the dropped one and its extents are recomputed, so it keeps hanging at
// the cursor. The right button passes bump false and adds the nest exactly where it was dropped.
void put_down(const core::Point2D& at, bool bump, plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  NestRecord& t = add_state().templ;
  add_state().image.take_to(at, c);
  if (bump && settings().auto_bump) {
    const core::Affine2D dropped = t.placement;
    if (auto_bump_nest(t) == 0) {
      if (!accept_unbumped_drop(ID_NEST_ADD)) {
        // Nothing is added and no undo step made; the template hangs where it was dropped.
        show_template(c);
        return;
      }
    }
    add_nest(t, c);
    t.placement = dropped;
    nest_extents(t);
  } else {
    add_nest(t, c);
  }
  // Each successful drop gives one undo record and one undo step.
  mark_counts_changed();
  push_undo_record(kUndoAdded);
  ++job().undo_step;
  drag_stop() = {};
  // The template keeps hanging while the part still has nests to place: with quantity 5 and 3
  // nested, 2 remain and the next click adds again; with 5 nested, or a template without a part,
  // the command ends.
  if (t.part && t.part->quantity - t.part->nested > 0) {
    prompt_nest_move();
    show_template(c);
    return;
  }
  end_command(dc);
  show_status_line();
}

// Keys that change no placement return before anything is erased, so the template is never erased
// without being shown again.
void key_pressed(NestDrawContext& c) {
  NestRecord& t = add_state().templ;
  const int key = command_state().last_key;
  if (placement_key_change(key) == PlacementChange::None) return;
  erase_template(c);
  const PlacementChange change =
      apply_placement_key(key, settings().rotation_step, selection_pick().current, t.placement, t.flags);
  nest_extents(t);
  show_template(c);
  if (change == PlacementChange::Mirrored) prompt_nest_move();
}

// A typed "here" or a typed point drops with bump, just like a left click. A typed angle only
// turns the template about the current pick point, and anything unusable beeps.
void typed(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  core::Point2D at;
  double degrees = 0;
  switch (read_typed_drop(at, degrees)) {
    case TypedDrop::Here: put_down(selection_pick().current, true, dc); return;
    case TypedDrop::At: put_down(at, true, dc); return;
    case TypedDrop::Turn: {
      erase_template(c);
      NestRecord& t = add_state().templ;
      turn_placement(degrees, selection_pick().current, t.placement);
      nest_extents(t);
      show_template(c);
      prompt_nest_move();
      return;
    }
    case TypedDrop::Unusable: break;
  }
  beep();
  prompt_nest_move();
}

}  // namespace

NestRecord& new_nest_template() { return add_state().templ; }

// The template is reset as a whole so that nothing from an earlier part carries over. The image is
// marked as not shown because this new template has not been drawn yet.
int prepare_new_nest(PartRecord* part, plat::DeviceContext&) {
  if (!part) return 0;
  if (!(part->flags & kPartGeometryLoaded) && ensure_part_geometry(*part) != 1) return 0;
  AddState& a = add_state();
  NestRecord& t = a.templ;
  t = NestRecord{};
  t.part = part;
  set_nest_draw_state(t, kDrawDragged);
  a.image.shown = false;
  drag_stop() = {};
  SelectionPick& p = selection_pick();
  p.current = cursor_world();
  // With axis_flag set, the box comes from the template's own extents, which are computed before
  // any offset, in place of the part's stored box.
  double min_x = part->min_x, min_y = part->min_y, w = part->width, h = part->height;
  if (part->axis_flag) {
    nest_extents(t);
    min_x = t.xmin;
    min_y = t.ymin;
    w = t.xmax - t.xmin;
    h = t.ymax - t.ymin;
  }
  // The translation puts the box centre on the cursor: for min_x 10 and width 40 the centre is 30,
  // so with the cursor at x 100, e becomes 70.
  t.placement.e = p.current.x - (min_x + w / 2);
  t.placement.f = p.current.y - (min_y + h / 2);
  nest_extents(t);
  return 1;
}

int run_add_parts_dialog(plat::DeviceContext& dc) {
  NestSettings& s = settings();
  const AddPartsChoice choice = nest_dialogs().add_parts(s.part_dialog_preview != 0);
  // The preview choice is written back before the Cancel check, so it is kept even when the dialog
  // is cancelled.
  s.part_dialog_preview = choice.preview ? 1 : 0;
  if (!choice.ok) return 0;
  AddPartsValues values;
  add_parts_open(values, choice.preview);
  values.chosen = choice.row;
  return prepare_new_nest(add_parts_result(values), dc);
}

// Both active and last are set because the part view panel starts the command directly, not
// through EV_START.
int start_adding_part(PartRecord* part, plat::DeviceContext& dc) {
  if (!prepare_new_nest(part, dc)) return 0;
  CommandState& s = command_state();
  s.active = ID_NEST_ADD;
  s.last = ID_NEST_ADD;
  s.step = kAddPlace;
  prompt_nest_move();
  show_template(command_draw_context(dc));
  clip_cursor_to_view();
  return 1;
}

void cmd_nest_add(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_START:
      // On Cancel, or when the part cannot be prepared, the command is switched off at once, and
      // nothing is drawn or clipped.
      if (!run_add_parts_dialog(e.device)) {
        command_state().active = 0;
        return;
      }
      command_state().step = kAddPlace;
      prompt_nest_move();
      drag_stop() = {};
      show_template(c);
      clip_cursor_to_view();
      return;
    case EV_MOUSE_MOVE:
      add_state().image.follow_cursor(c);
      return;
    case EV_KEY:
      key_pressed(c);
      return;
    case EV_TEXT:
      typed(e.device);
      return;
    case EV_LBUTTON:
      put_down(e.cursor(), true, e.device);
      return;
    case EV_RBUTTON:
      put_down(e.cursor(), false, e.device);
      return;
    // Suspension only erases the template; on EV_RESUME, resume brings it back and the prompt is
    // set again.
    case EV_SUSPEND:
      remember_last_command();
      erase_template(c);
      return;
    case EV_RESUME:
      prompt_nest_move();
      add_state().image.resume(c);
      return;
    case EV_END:
    case EV_ESCAPE:
      end_adding(e.device);
      return;
    default:
      return;
  }
}

}  // namespace nest
