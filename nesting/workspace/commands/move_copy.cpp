// Move and copy.
#include "nesting/workspace/commands/move_copy.h"

#include <cmath>

#include "nesting/engine/autonest/auto_bump.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/graphics/drag_interrupt.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/cursor_image.h"
#include "nesting/workspace/commands/placement_keys.h"
#include "nesting/workspace/commands/selection_set.h"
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

// These are declared ahead because the image member below is built from them.
void draw_image(NestDrawContext& c);
void shift_working_copies(double dx, double dy);

// There is one copy per run, and cmd_nest_move_copy resets all of it at each EV_START.
struct MoveCopyState {
  CursorImage image{draw_image, shift_working_copies};
  core::Point2D first_translation;  // copy: the first working copy's translation before the bump
  // Division-line mode.
  DivisionPolyline* line = nullptr;
  // segment is an index into line's segments; working is the copy of that segment being dragged;
  // segment_shown says whether working is on the screen.
  std::size_t segment = 0;
  DivisionSegment working;
  bool segment_shown = false;
};
MoveCopyState& state() { return plat::state<MoveCopyState>(); }

bool copying() { return command_state().active == ID_NEST_COPY; }
// Division-line mode is move started with the second pick mode. Copy never enters it.
bool division_mode() {
  return command_state().active == ID_NEST_MOVE && command_state().move_pick_mode == ID_MOVE_PICK_SECOND;
}

void draw_image(NestDrawContext& c) { draw_selection(1, c); }
void erase_image(NestDrawContext& c) { state().image.erase(c); }
void show_image(NestDrawContext& c) { state().image.show(c); }

// Nodes without a working copy are skipped, and X and Y are shifted separately.
void shift_working_copies(double dx, double dy) {
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    if (!s->working_copy) continue;
    shift_nest_x(*s->working_copy, dx);
    shift_nest_y(*s->working_copy, dy);
  }
}

// The step is set before the working copies are made. If copying fails, the selection command
// ends. The image is marked unshown before show_image because nothing has been drawn yet;
// otherwise show would skip the first drawing.
void start_drag(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  command_state().step = kSelectPlace;
  prompt_nest_delete();
  if (!copy_selection(kCopyWorking)) {
    end_selection_command(dc);
    return;
  }
  selection_box(c);
  drag_stop() = {};
  state().image.shown = false;
  show_image(c);
  clip_cursor_to_view();
}

// Each working copy turns about the pick's current point. Its extents are recomputed so that the
// bump and the selection box see the new bounds. Erase comes before the turn and show after it, so
// the XOR image leaves no trail.
void turn_image(double degrees, NestDrawContext& c) {
  erase_image(c);
  for (SelectionNode* s = selection_set().head; s; s = s->next)
    if (s->working_copy) {
      turn_placement(degrees, selection_pick().current, s->working_copy->placement);
      nest_extents(*s->working_copy);
    }
  show_image(c);
}

// Takes a moved nest out of its place in the sheet's list, puts its working copy there and hands
// the nest to the undo record.
void replace_in_place(NestRecord* nest, NestRecord* copy, UndoRecord& removed) {
  // The copy takes the nest's neighbours, so the sheet's order is kept. When the nest was the head
  // or the tail, the list's end is moved to the copy.
  NestList& list = current_sheet()->nests;
  copy->prev = nest->prev;
  copy->next = nest->next;
  if (nest->prev) nest->prev->next = copy;
  else list.head = copy;
  if (nest->next) nest->next->prev = copy;
  else list.tail = copy;
  append_undo_nest(removed, nest);
  note_nest_change();
}

// The originals are redrawn and the working copies added only when the undo record could be
// pushed.
void commit_copy(NestDrawContext& c) {
  MoveCopyState& m = state();
  if (push_undo_record(kUndoAdded)) {
    for (SelectionNode* s = selection_set().head; s; s = s->next) {
      draw_nest(*s->nest, c);
      add_nest(*s->working_copy, c);
    }
  }
  // The image goes on from the drop point, without the bump's displacement.
  const NestRecord& first = *selection_set().head->working_copy;
  // This undoes the bump's displacement. If the first copy was dropped at 100, 50 and the bump
  // left it at 104, 50, every working copy shifts by -4, 0, so the next image starts from the drop
  // point.
  shift_working_copies(m.first_translation.x - first.placement.e, m.first_translation.y - first.placement.f);
  drag_stop() = {};
  show_image(c);
  mark_counts_changed();
}

// The removed record comes first, and the added record is pushed only if that succeeded; either
// failure ends the selection command. Each original is drawn in the erased state to wipe it, then
// set back to normal for the undo record. Its working copy is released, stamped with the current
// undo step and put into the sheet's list in its place.
void commit_move(plat::DeviceContext& dc, NestDrawContext& c) {
  UndoRecord* removed = push_undo_record(kUndoRemoved);
  UndoRecord* added = removed ? push_undo_record(kUndoAdded) : nullptr;
  if (!removed || !added) {
    end_selection_command(dc);
    return;
  }
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    NestRecord* nest = s->nest;
    NestRecord* copy = s->working_copy.release();
    set_nest_draw_state(*nest, kDrawErased);
    draw_nest(*nest, c);
    set_nest_draw_state(*nest, kDrawNormal);
    set_nest_draw_state(*copy, kDrawNormal);
    copy->creation_step = copy->undo_stamp = job().undo_step;
    replace_in_place(nest, copy, *removed);
    s->nest = copy;
    nest_extents(*copy);
    draw_nest(*copy, c);
  }
  free_selection();
  job().modified = true;
  mark_counts_changed();
  // The step returns to picking nests, and the cursor clip is released, so the command goes on
  // with a new selection.
  command_state().step = kSelectPickNests;
  release_cursor_clip();
}

// Puts the selection down at the point; a refused bump answered with Cancel goes back to dragging.
void drop_at(const core::Point2D& at, bool bump, plat::DeviceContext& dc) {
  // For copy, the first working copy's translation is read after take_to has moved it to the drop
  // point and before any bump. commit_copy uses it to undo the bump's offset.
  NestDrawContext& c = command_draw_context(dc);
  MoveCopyState& m = state();
  m.image.take_to(at, c);
  if (copying()) {
    for (SelectionNode* s = selection_set().head; s; s = s->next) set_nest_draw_state(*s->nest, kDrawNormal);
    const NestRecord& first = *selection_set().head->working_copy;
    m.first_translation = {first.placement.e, first.placement.f};
  }
  if (bump && settings().auto_bump) {
    // A single nest is bumped alone; several are bumped as one selection. A result of 0 means the
    // bump could not place them.
    const int bumped = selection_set().count == 1 ? auto_bump_nest(*selection_set().head->working_copy)
                                                  : auto_bump_selection();
    if (bumped == 0 && !accept_unbumped_drop(command_state().active)) {
      selection_box(c);
      drag_stop() = {};
      show_image(c);
      return;
    }
  }
  if (copying())
    commit_copy(c);
  else
    commit_move(dc, c);
  // The undo step advances after each drop, so the next drop's records get a new stamp. The prompt
  // is shown again only if the commit left the command running.
  ++job().undo_step;
  if (command_state().active != 0) prompt_nest_delete();
}

void drag_event(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  SelectionPick& p = selection_pick();
  switch (e.code) {
    case EV_MOUSE_MOVE:
      state().image.follow_cursor(c);
      return;
    // Keys that change no placement are ignored before anything is erased. change keeps the last
    // working copy's result, and a mirror shows the prompt again.
    case EV_KEY: {
      if (placement_key_change(e.key) == PlacementChange::None) return;
      erase_image(c);
      PlacementChange change = PlacementChange::None;
      for (SelectionNode* n = selection_set().head; n; n = n->next)
        if (NestRecord* w = n->working_copy.get()) {
          change = apply_placement_key(e.key, settings().rotation_step, p.current, w->placement, w->flags);
          nest_extents(*w);
        }
      show_image(c);
      if (change == PlacementChange::Mirrored) prompt_nest_delete();
      return;
    }
    case EV_TEXT: {
      core::Point2D at;
      double degrees = 0;
      switch (read_typed_drop(at, degrees)) {
        // Typed drops always bump. A turn or an unusable line keeps dragging and shows the prompt
        // again.
        case TypedDrop::Here: drop_at(p.current, true, e.device); return;
        case TypedDrop::At: drop_at(at, true, e.device); return;
        case TypedDrop::Turn: turn_image(degrees, c); break;
        case TypedDrop::Unusable: beep(); break;
      }
      prompt_nest_delete();
      return;
    }
    case EV_LBUTTON:
      drop_at(e.cursor(), true, e.device);
      return;
    // The right button drops without the bump.
    case EV_RBUTTON:
      drop_at(e.cursor(), false, e.device);
      return;
    // The image is erased before another command takes over the view. On resume, the image is
    // redrawn at the cursor through CursorImage::resume.
    case EV_SUSPEND:
      p.pick_window = false;
      erase_image(c);
      remember_last_command();
      return;
    case EV_RESUME:
      p.pick_window = true;
      prompt_nest_delete();
      state().image.resume(c);
      return;
    case EV_END:
    case EV_ESCAPE:
      erase_image(c);
      end_selection_command(e.device);
      return;
    default:
      return;
  }
}

// ---- Division-line mode ----

void toggle_move_segment(NestDrawContext& c) {
  MoveCopyState& m = state();
  DivisionPolyline one;
  one.segments = {m.working};
  draw_division_polyline(2, one, c);
  m.segment_shown = !m.segment_shown;
}
void erase_move_segment(NestDrawContext& c) {
  if (state().segment_shown) toggle_move_segment(c);
}

// This reads the direction of the segment found by the last hit test, not the current working
// copy.
bool vertical_hit() { return division_hit().vertical != 0; }

void end_division_mode(plat::DeviceContext& dc) {
  erase_move_segment(command_draw_context(dc));
  end_command(dc);
  show_status_line();
}

// With no line under the point, it beeps and stays at the pick step. The segment's index is found
// by exact coordinate match; the last match wins, and the index stays 0 if none matches.
void pick_division_segment(const core::Point2D& at, NestDrawContext& c) {
  MoveCopyState& m = state();
  DivisionPolyline* line = division_line_at_point(at.x, at.y, c.view_state.pick_tolerance, true);
  if (!line) {
    beep();
    return;
  }
  const DivisionSegment& hit = division_hit().segment;
  m.line = line;
  m.segment = 0;
  for (std::size_t i = 0; i < line->segments.size(); ++i) {
    const DivisionSegment& s = line->segments[i];
    if (s.x1 == hit.x1 && s.y1 == hit.y1 && s.x2 == hit.x2 && s.y2 == hit.y2) m.segment = i;
  }
  m.working = hit;
  core::Point2D foot;
  core::Line2D l;
  SelectionPick& p = selection_pick();
  // The pick point is the foot of the perpendicular from the click on the segment's line. If the
  // line cannot be built or the foot cannot be found, the nearer endpoint is used instead.
  if (core::line_through_points(hit.x1, hit.y1, hit.x2, hit.y2, l) &&
      core::foot_of_perpendicular(at.x, at.y, l.a, l.b, l.c, foot)) {
    p.current = foot;
  } else {
    const double d1 = std::hypot(at.x - hit.x1, at.y - hit.y1), d2 = std::hypot(at.x - hit.x2, at.y - hit.y2);
    p.current = d1 < d2 ? core::Point2D{hit.x1, hit.y1} : core::Point2D{hit.x2, hit.y2};
  }
  move_cursor_to_point(p.current.x, p.current.y, c);
  m.segment_shown = false;
  // segment_shown is cleared first so that the toggle draws the segment instead of assuming it is
  // already there.
  toggle_move_segment(c);
  command_state().step = kDivisionDragSegment;
}

void division_event(const CommandEvent& e) {
  NestDrawContext& c = e.context;
  CommandState& s = command_state();
  MoveCopyState& m = state();
  SelectionPick& p = selection_pick();
  switch (e.code) {
    case EV_LBUTTON:
    case EV_TEXT: {
      core::Point2D at;
      const int got = e.input_point(at);
      // At the pick step an input result of 0 ends the mode, and any other result but 1 beeps.
      if (s.step == kDivisionPickSegment) {
        if (got == 0) {
          end_division_mode(e.device);
          return;
        }
        if (got != 1) {
          beep();
          return;
        }
        pick_division_segment(at, c);
        return;
      }
      core::Point2D snapped;
      if (got != 1 ||
          !snap_on_nests(snapped, at.x, at.y, s.placement_snap, c.view_state.pick_tolerance, p.current)) {
        beep();
        return;
      }
      erase_move_segment(c);
      // The offset between the click and the pick point is kept. With a hit at x 200, a current
      // point at x 203 and a snapped point at x 210, the segment goes to x 207.
      if (vertical_hit()) m.working.x1 = m.working.x2 = division_hit().segment.x1 + (snapped.x - p.current.x);
      else m.working.y1 = m.working.y2 = division_hit().segment.y1 + (snapped.y - p.current.y);
      // The whole line is drawn in mode 0 before the segment is replaced and again in mode 1 after
      // it. The index is checked against the segments' count first.
      if (m.line && m.segment < m.line->segments.size()) {
        draw_division_polyline(0, *m.line, c);
        m.line->segments[m.segment] = m.working;
        draw_division_polyline(1, *m.line, c);
      }
      s.step = kDivisionPickSegment;
      return;
    }
    case EV_MOUSE_MOVE:
      // The working segment follows the cursor only while it is being dragged, moving only its X
      // when vertical and only its Y otherwise.
      if (s.step != kDivisionDragSegment) return;
      erase_move_segment(c);
      if (vertical_hit()) m.working.x1 = m.working.x2 = e.cursor().x;
      else m.working.y1 = m.working.y2 = e.cursor().y;
      toggle_move_segment(c);
      return;
    case EV_RBUTTON:
    case EV_END:
    case EV_ESCAPE:
      end_division_mode(e.device);
      return;
    case EV_SUSPEND:
      erase_move_segment(c);
      remember_last_command();
      return;
    case EV_RESUME:
      // The repaint removed the segment, so the flag is cleared. It is drawn again only while a
      // drag is under way.
      m.segment_shown = false;
      if (s.step == kDivisionDragSegment) toggle_move_segment(c);
      return;
    default:
      return;
  }
}

}  // namespace

void cmd_nest_move_copy(const CommandEvent& e) {
  CommandState& s = command_state();
  if (e.code == EV_START) {
    // A snap mode left at 0 starts as ID_SNAP_NONE.
    if (s.placement_snap == 0) s.placement_snap = ID_SNAP_NONE;
    state() = {};
    // Division-line mode skips the selection phase and goes straight to picking a segment.
    if (division_mode()) {
      s.step = kDivisionPickSegment;
      return;
    }
    start_selection_phase();
    return;
  }
  if (division_mode()) {
    division_event(e);
    return;
  }
  // A finished selection starts the drag. Events the selection phase leaves alone go to the drag,
  // and every other outcome has already been handled.
  switch (selection_phase_event(e)) {
    case SelectionOutcome::Selected:
      start_drag(e.device);
      return;
    case SelectionOutcome::Other:
      drag_event(e);
      return;
    case SelectionOutcome::Going:
    case SelectionOutcome::Ended:
      return;
  }
}

}  // namespace nest
