// Undo records and the undo of one step.
#include "nesting/workspace/framework/undo.h"

#include <new>

#include "nesting/engine/drawing/nest_drawing.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/dispatcher.h"
#include "nesting/workspace/framework/part_view_marks.h"
#include "nesting/workspace/status/status_line.h"
#include "platform/global_state.h"

namespace nest {
namespace {

// The saved nests are owned by the record, so they are deleted here rather than returned to a
// sheet.
void free_saved_nests(UndoRecord& r) {
  for (NestRecord* n = r.head; n;) {
    NestRecord* next = n->next;
    delete n;
    n = next;
  }
  r.head = r.tail = nullptr;
}

void recount_steps(UndoState& u) {
  // Steps are counted by their numbers, not by records: newest step 12 and oldest step 5 give 8,
  // however many records each step has.
  u.steps_held = u.newest && u.oldest ? static_cast<std::int16_t>(u.newest->step - u.oldest->step + 1) : 0;
}

void free_all(UndoState& u) {
  // The records are walked from oldest to newest, and each record's saved nests are freed before
  // the record itself.
  for (UndoRecord* r = u.oldest; r;) {
    UndoRecord* newer = r->newer;
    free_saved_nests(*r);
    delete r;
    r = newer;
  }
  u.oldest = u.newest = nullptr;
  u.count = 0;
  u.steps_held = 0;
}

// Drops the oldest step and hands back its first record, emptied, for reuse.
UndoRecord* drop_oldest_step(UndoState& u) {
  // u.oldest must be non-null; push_undo_record checks it before calling.
  UndoRecord* first = u.oldest;
  const int step = first->step;
  UndoRecord* r = first->newer;
  // Every later record of the same step is freed. The walk stops at the first record of the next
  // step, which becomes the oldest.
  while (r && r->step == step) {
    UndoRecord* newer = r->newer;
    free_saved_nests(*r);
    delete r;
    --u.count;
    r = newer;
  }
  free_saved_nests(*first);
  // The first record leaves the list and comes back as the newest.
  u.oldest = r;
  if (r) r->older = nullptr;
  else u.newest = nullptr;
  // This decrement counts the first record itself, which is no longer in the list.
  --u.count;
  *first = UndoRecord{};
  return first;
}

// Puts a removed nest back at the end of the current sheet with its creation step as its stamp.
void restore_nest(NestRecord* n) {
  SheetRecord* sheet = current_sheet();
  // The stamp goes back to the nest's creation step, so undoing that step later removes the nest
  // again.
  n->undo_stamp = n->creation_step;
  n->prev = sheet->nests.tail;
  n->next = nullptr;
  if (sheet->nests.tail) sheet->nests.tail->next = n;
  else sheet->nests.head = n;
  sheet->nests.tail = n;
  ++sheet->nests.count;
  // A nest without a part adds nothing to the nested counts or the area sums.
  if (n->part) {
    raise_nested(*n->part, sheet->copies);
    sheet->part_area_sum += n->part->area;
    sheet->envelope_area_sum += n->part->envelope_area;
  }
}

}  // namespace

UndoState::~UndoState() { free_all(*this); }

UndoState& undo_state() { return plat::state<UndoState>(); }

PartViewMarks& part_view_marks() { return plat::state<PartViewMarks>(); }

UndoRecord* push_undo_record(int kind) {
  UndoState& u = undo_state();
  UndoRecord* r = nullptr;
  // With eight steps held, the oldest step's first record is reused instead of allocating a new
  // one. For example, with steps 5 to 12 held, a push for 13 drops step 5 and leaves 6 to 13.
  if (u.steps_held >= kUndoStepsMax && u.oldest) {
    r = drop_oldest_step(u);
  } else {
    r = new (std::nothrow) UndoRecord;
    if (!r) {
      show_out_of_memory();
      return nullptr;
    }
  }
  r->kind = static_cast<std::int16_t>(kind);
  // The record takes the job's current undo step. Records pushed during one step share it and are
  // undone together.
  r->step = job().undo_step;
  r->older = u.newest;
  if (u.newest) u.newest->newer = r;
  u.newest = r;
  if (!u.oldest) u.oldest = r;
  ++u.count;
  recount_steps(u);
  return r;
}

void append_undo_nest(UndoRecord& record, NestRecord* nest) {
  // The nest's own prev and next links now chain it into the record's list, so it must already be
  // off the sheet.
  nest->next = nullptr;
  nest->prev = record.tail;
  if (record.tail) record.tail->next = nest;
  else record.head = nest;
  record.tail = nest;
}

void remove_nest_to_undo(UndoRecord& record, NestRecord* nest) {
  // A nest that detach_nest does not hand back is not recorded.
  if (NestRecord* n = detach_nest(nest)) append_undo_nest(record, n);
}

void remove_nests_of_step(int step, plat::DeviceContext& dc) {
  SheetRecord* sheet = current_sheet();
  if (!sheet) return;
  NestDrawContext& c = command_draw_context(dc);
  // next is read first because the removal takes n out of the sheet's list.
  for (NestRecord* n = sheet->nests.head; n;) {
    NestRecord* next = n->next;
    if (n->undo_stamp == step) {
      // The nest is drawn in the erased state before it is removed, so it disappears from the
      // screen.
      set_nest_draw_state(*n, kDrawErased);
      draw_nest(*n, c);
      remove_nest(n);
    }
    n = next;
  }
}

int undo_last_step(int, plat::DeviceContext& dc) {
  UndoState& u = undo_state();
  // With nothing recorded or no current sheet there is a beep, and the command still ends.
  if (!u.newest || !current_sheet()) {
    beep();
    end_command(dc);
    return 0;
  }
  JobState& j = job();
  // The counter steps back before the records go, so the next push reuses this step's number.
  --j.undo_step;
  const int step = u.newest->step;
  // All records of the newest step are undone, newest first. An added record removes every nest
  // stamped with the step; a removed record puts its saved nests back.
  while (u.newest && u.newest->step == step) {
    UndoRecord* r = u.newest;
    if (r->kind == kUndoAdded) {
      remove_nests_of_step(step, dc);
    } else {
      NestDrawContext& c = command_draw_context(dc);
      for (NestRecord* n = r->head; n;) {
        NestRecord* next = n->next;
        restore_nest(n);
        set_nest_draw_state(*n, kDrawNormal);
        draw_nest(*n, c);
        n = next;
      }
      // The nests belong to the sheet again, so the record lets go of them before it is deleted.
      r->head = r->tail = nullptr;
    }
    u.newest = r->older;
    if (u.newest) u.newest->newer = nullptr;
    else u.oldest = nullptr;
    delete r;
    --u.count;
  }
  recount_steps(u);
  j.modified = true;
  end_command(dc);
  show_status_line();
  // The nested counts changed, so the part view updates its numbers at the next mouse move.
  mark_counts_changed();
  return 1;
}

void free_undo_records() {
  free_all(undo_state());
  // The step counter restarts together with the records.
  job().undo_step = 0;
}

// Every record is walked, and the part's saved nests are unlinked and deleted, so none can be
// restored pointing at a part that has left the plan.
void drop_undo_part(const PartRecord* part) {
  for (UndoRecord* r = undo_state().oldest; r; r = r->newer) {
    for (NestRecord* n = r->head; n;) {
      NestRecord* next = n->next;
      if (n->part == part) {
        if (n->prev) n->prev->next = n->next;
        else r->head = n->next;
        if (n->next) n->next->prev = n->prev;
        else r->tail = n->prev;
        delete n;
      }
      n = next;
    }
  }
}

}  // namespace nest
