// The selection set, its picks, drag image, prompt and the selection phase.
#include "nesting/workspace/commands/selection_set.h"

#include <cstdio>
#include <new>
#include <vector>

#include "core/support/linked_list.h"
#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/drawing/picking.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/prompt_line.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/frame.h"
#include "platform/global_state.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

constexpr int kMsgAdd = 40144;          // "加入"
constexpr const char* kRemoveNests = "剔除排版";
constexpr const char* kRemove = "剔除";
constexpr const char* kPlacementChoices = "至/對稱(S)/X-鏡射(X)/Y-鏡射(Y)/角度";

// What the pick window drew, so that it is erased exactly.
struct DrawnWindow {
  core::Point2D from, to;
  bool dotted_allowed = false;
};

DrawnWindow& drawn_window() { return plat::state<DrawnWindow>(); }

// Linear walk from the head; the first node holding this nest, or nullptr when it is not selected.
SelectionNode* node_of(const NestRecord* nest) {
  for (SelectionNode* s = selection_set().head; s; s = s->next)
    if (s->nest == nest) return s;
  return nullptr;
}

std::string command_text() {
  std::string text;
  menu_text_of_command(text, command_state().active);
  return text;
}

void show_prompt(const std::string& utf8, int cursor) {
  set_prompt_utf8(utf8);
  command_state().typed_input = true;
  set_cursor_shape(cursor);
}

// A pick of one nest in step 1; false when a failed add or remove ended the command.
bool pick_one(const core::Point2D& at, plat::DeviceContext& dc, NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  CommandState& s = command_state();
  // The selection mode doubles as the pick filter, so in remove mode the pick looks for selected
  // nests and in add mode for the others.
  NestRecord* nest = nest_at_point(at.x, at.y, p.mode, c.view_state.pick_tolerance);
  if (!nest) {
    // A miss starts a pick window at that point: both corners there, so the first drawing is a
    // window of zero size that the mouse then stretches.
    p.current = p.corner = at;
    s.step = kSelectPickWindow;
    draw_pick_window(c);
    prompt_nest_delete();
    return true;
  }
  const bool adding = p.mode == kSelectAdd;
  // Add fails only after the out-of-memory box, remove when the nest has no node; either way the
  // whole command ends and the caller reports Ended.
  if (!(adding ? select_add(nest) : select_remove(nest))) {
    end_selection_command(dc);
    return false;
  }
  if (adding)
    highlight_nest(*nest, c);
  else
    unhighlight_nest(*nest, c);
  prompt_nest_delete();
  return true;
}

SelectionOutcome finish_selection(plat::DeviceContext& dc) {
  // The window is erased in every case; with nothing selected the command ends instead of going on
  // to its own next step.
  erase_pick_window(command_draw_context(dc));
  if (selection_set().count > 0) return SelectionOutcome::Selected;
  end_selection_command(dc);
  return SelectionOutcome::Ended;
}

}  // namespace

SelectionPick& selection_pick() { return plat::state<SelectionPick>(); }

int select_add(NestRecord* nest) { return append_selection(nest) ? 1 : 0; }

int select_remove(NestRecord* nest) {
  SelectionNode* node = node_of(nest);
  if (!node) return 0;
  // The node is unlinked before it is freed, so the list never holds a freed node; the nest itself
  // stays in its sheet.
  core::unlink_from(selection_set(), node);
  delete node;
  return 1;
}

int copy_selection(int what) {
  for (SelectionNode* s = selection_set().head; s; s = s->next) {
    // Each node gets one copy for each bit set in what: 6 makes both, 2 only the working copy.
    for (const int bit : {kCopyWorking, kCopySaved}) {
      if (!(what & bit)) continue;
      // A failed allocation shows the box and returns 0 at once; the copies already made for
      // earlier nodes stay on them.
      std::unique_ptr<NestRecord> copy(new (std::nothrow) NestRecord(*s->nest));
      if (!copy) {
        show_out_of_memory();
        return 0;
      }
      // The copy took the sheet list's links from its nest; clearing them keeps the copy out of
      // the sheet's list.
      copy->prev = copy->next = nullptr;
      (bit == kCopyWorking ? s->working_copy : s->saved_copy) = std::move(copy);
    }
  }
  return 1;
}

void free_selection() { selection_set().clear(); }

void highlight_nest(NestRecord& nest, NestDrawContext& c) {
  // The nest is erased in its present state before it is drawn as selected, so the old picture
  // does not mix with the new one.
  set_nest_draw_state(nest, kDrawErased);
  draw_nest(nest, c);
  set_nest_draw_state(nest, kDrawSelected);
  draw_nest(nest, c);
}

void unhighlight_nest(NestRecord& nest, NestDrawContext& c) {
  set_nest_draw_state(nest, kDrawNormal);
  draw_nest(nest, c);
}

void unhighlight_selection(NestDrawContext& c) {
  for (SelectionNode* s = selection_set().head; s; s = s->next)
    if (s->nest) unhighlight_nest(*s->nest, c);
}

int draw_selection(int interruptible, NestDrawContext& c) {
  std::vector<NestRecord*> copies;
  copies.reserve(static_cast<std::size_t>(selection_set().count));
  // Nodes without a working copy are left out, so the drag image holds only the nests that
  // copy_selection copied.
  for (SelectionNode* s = selection_set().head; s; s = s->next)
    if (s->working_copy) copies.push_back(s->working_copy.get());
  return draw_drag_image(copies, interruptible != 0, c);
}

void selection_box(NestDrawContext& c) {
  ExtentsRect boxes[3];
  selection_extents(kCopyWorking, boxes);
  // Only the second of the three boxes that selection_extents fills is used; one with xmin above
  // xmax counts as no extent, and then neither the point nor the cursor moves.
  const ExtentsRect& b = boxes[1];
  if (b.xmin > b.xmax) return;
  SelectionPick& p = selection_pick();
  // Box x 0..100, y 20..60 gives the current point (50, 40).
  p.current = {(b.xmin + b.xmax) / 2, (b.ymin + b.ymax) / 2};
  set_last_input_point(p.current.x, p.current.y);
  move_cursor_to_point(p.current.x, p.current.y, c);
}

void move_cursor_to_point(double x, double y, NestDrawContext& c) {
  // The world point goes to device pixels through the context's view; the result is stored in both
  // the command view and the draw context, so later events read the warped position.
  const plat::IPoint at{core::world_to_device_x(x, c.view), core::world_to_device_y(y, c.view)};
  plat::frame().warp_view_cursor(at);
  command_view().cursor_point = at;
  c.view_state.cursor = at;
}

int select_nests_in_box(int keep, const core::Point2D& p1, const core::Point2D& p2, NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  const PickBox box = pick_box(p1, p2);
  const int mode = selection_pick().mode;
  const bool resequencing = command_state().active == ID_NEST_RESEQUENCE;
  int count = 0;
  for (NestRecord* n = sheet->nests.head; n; n = n->next) {
    // While resequencing, nests with the other-torch mark cannot be picked, so they keep their
    // places.
    if (resequencing && (n->flags & kNestOtherTorch)) continue;
    const int state = nest_draw_state(*n);
    // The draw state stands for membership here: add mode skips nests already drawn selected,
    // remove mode skips nests drawn normal.
    if ((mode == kSelectAdd && state == kDrawSelected) || (mode == kSelectRemove && state == kDrawNormal)) continue;
    if (!nest_taken_by_box(*n, box, c.view)) continue;
    if (mode == kSelectAdd) {
      // With keep 0 only the highlight changes. With keep 1 a failed add (out of memory) stops the
      // loop: that nest is neither highlighted nor counted, and the ones before it stay.
      if (keep && !select_add(n)) break;
      highlight_nest(*n, c);
    } else {
      // The result of the remove is not checked; the nest is drawn normal either way.
      if (keep) select_remove(n);
      unhighlight_nest(*n, c);
    }
    ++count;
  }
  return count;
}

int torch_mark_nests_in_box(int mark_mode, const core::Point2D& p1, const core::Point2D& p2, NestDrawContext& c) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return 0;
  const PickBox box = pick_box(p1, p2);
  int count = 0;
  for (NestRecord* n = sheet->nests.head; n; n = n->next) {
    const bool marked = (n->flags & kNestOtherTorch) != 0;
    // Nests already in the wanted state are skipped (mode 1 skips marked ones, 0 unmarked ones),
    // so the XOR below always moves a nest to the wanted state.
    if (marked == (mark_mode == 1) || !nest_taken_by_box(*n, box, c.view)) continue;
    n->flags ^= kNestOtherTorch;
    draw_nest(*n, c);
    ++count;
  }
  return count;
}

void prompt_nest_delete() {
  const CommandState& s = command_state();
  // In the placing step the placement prompt is shown instead.
  if (s.step == kSelectPlace) {
    prompt_nest_move();
    return;
  }
  const SelectionPick& p = selection_pick();
  const std::string mode = p.mode == kSelectAdd ? nest_text(kMsgSelectNests) : std::string(kRemoveNests);
  // snprintf cuts any prompt longer than the 400-byte buffer.
  char text[400];
  if (s.step == kSelectPickWindow) {
    std::snprintf(text, sizeof text, "%s %s: %s: ", command_text().c_str(), mode.c_str(),
                  nest_text(kMsgSecondPoint).c_str());
    show_prompt(text, kCursorCrossHair);
    return;
  }
  const int count = s.active == ID_NEST_DELETE ? p.delete_count : selection_set().count;
  std::snprintf(text, sizeof text, "%s %s/%s(A)/%s(R)<%d>: ", command_text().c_str(), mode.c_str(),
                nest_text(kMsgAdd).c_str(), kRemove, count);
  show_prompt(text, kCursorNestedSquares);
}

void prompt_nest_move() {
  char text[400];
  std::snprintf(text, sizeof text, "%s %s(->=CW,<-=CCW): ", command_text().c_str(), kPlacementChoices);
  show_prompt(text, kCursorCrossHair);
}

void draw_pick_window(NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  // Whatever window is on screen is erased first, so only one is ever shown, and the new one is
  // recorded exactly as drawn.
  erase_pick_window(c);
  DrawnWindow& w = drawn_window();
  w = {p.current, p.corner, p.pick_window};
  rubber_window(w.from.x, w.from.y, w.to.x, w.to.y, w.dotted_allowed, c);
  p.window_shown = true;
}

void erase_pick_window(NestDrawContext& c) {
  SelectionPick& p = selection_pick();
  // Without this guard a second XOR of a window already erased would draw it back.
  if (!p.window_shown) return;
  const DrawnWindow& w = drawn_window();
  rubber_window(w.from.x, w.from.y, w.to.x, w.to.y, w.dotted_allowed, c);
  p.window_shown = false;
}

void start_selection_phase() {
  SelectionPick& p = selection_pick();
  p.mode = kSelectAdd;
  p.pick_window = true;
  p.window_shown = false;
  command_state().step = kSelectPickNests;
  prompt_nest_delete();
}

SelectionOutcome selection_phase_event(const CommandEvent& e) {
  CommandState& s = command_state();
  // Steps outside the phase, such as placing, are reported as Other so the command handles them
  // itself.
  if (s.step != kSelectPickNests && s.step != kSelectPickWindow) return SelectionOutcome::Other;
  SelectionPick& p = selection_pick();
  NestDrawContext& c = e.context;
  switch (e.code) {
    case EV_KEY:
      // A and R switch the mode only while nests are picked; in the window step every key is
      // ignored.
      if (s.step != kSelectPickNests) return SelectionOutcome::Going;
      if (e.key == 'A' || e.key == 'a')
        p.mode = kSelectAdd;
      else if (e.key == 'R' || e.key == 'r')
        p.mode = kSelectRemove;
      else
        return SelectionOutcome::Going;
      prompt_nest_delete();
      return SelectionOutcome::Going;
    case EV_MOUSE_MOVE:
      if (s.step == kSelectPickWindow) {
        erase_pick_window(c);
        p.corner = e.cursor();
        draw_pick_window(c);
      }
      return SelectionOutcome::Going;
    case EV_TEXT:
    case EV_LBUTTON: {
      // An empty Enter ends the phase just as a right click does.
      if (e.code == EV_TEXT && s.typed_text.empty()) return finish_selection(e.device);
      core::Point2D at;
      // Input that gives no point beeps and shows the prompt again, and the step stays as it was.
      if (e.input_point(at) != 1) {
        beep();
        prompt_nest_delete();
        return SelectionOutcome::Going;
      }
      if (s.step == kSelectPickNests) return pick_one(at, e.device, c) ? SelectionOutcome::Going : SelectionOutcome::Ended;
      erase_pick_window(c);
      // The second corner: every nest in the box between the first corner (the current point) and
      // this point is added or removed; none taken beeps, and picking starts again.
      if (select_nests_in_box(1, p.current, at, c) == 0) beep();
      s.step = kSelectPickNests;
      prompt_nest_delete();
      return SelectionOutcome::Going;
    }
    case EV_RBUTTON:
      return finish_selection(e.device);
    case EV_SUSPEND:
      // The window is erased and turned off while suspended, so after the resume it is drawn again
      // at the cursor instead of where it was.
      erase_pick_window(c);
      p.pick_window = false;
      remember_last_command();
      return SelectionOutcome::Going;
    case EV_RESUME:
      p.pick_window = true;
      prompt_nest_delete();
      if (s.step == kSelectPickWindow) {
        p.corner = e.cursor();
        draw_pick_window(c);
      }
      return SelectionOutcome::Going;
    case EV_END:
    case EV_ESCAPE:
      end_selection_command(e.device);
      return SelectionOutcome::Ended;
    default:
      return SelectionOutcome::Going;
  }
}

void end_selection_command(plat::DeviceContext& dc) {
  NestDrawContext& c = command_draw_context(dc);
  // The highlight is removed while the nodes still exist, because unhighlight_selection walks
  // them; the nodes are freed only afterwards.
  erase_pick_window(c);
  unhighlight_selection(c);
  free_selection();
  end_command(dc);
  show_status_line();
  selection_pick().pick_window = false;
}

}  // namespace nest
