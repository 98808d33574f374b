// Sheet change, sheet manager and clear.
#include "nesting/workspace/commands/sheet_commands.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/nest_host.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/workspace/commands/dispatcher.h"
#include "nesting/workspace/commands/part_view_marks.h"
#include "nesting/workspace/commands/undo.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"
#include "nesting/workspace/dialogs/sheet_manager_rules.h"
#include "nesting/workspace/document/nest_document.h"
#include "nesting/workspace/status/status_line.h"
#include "nesting/workspace/view/view_state.h"
#include "platform/ui.h"

namespace nest {
namespace {

SheetRecord* sheet_for_key(int key) {
  SheetRecord* current = current_sheet();
  switch (key) {
    // With no current sheet, or at either end of the list, the neighbour is null and the caller
    // only beeps.
    case kKeyPageUp: return current ? current->prev : nullptr;
    case kKeyPageDown: return current ? current->next : nullptr;
    case kKeyEnd: return sheet_list().tail;
    case kKeyHome: return sheet_list().head;
    default: return nullptr;
  }
}

struct SheetNames {
  std::string material;
  std::string program_name;
};

std::vector<SheetNames> sheet_names() {
  std::vector<SheetNames> names;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next) names.push_back({s->material, s->program_name});
  return names;
}

bool names_differ(const std::vector<SheetNames>& before) {
  std::size_t i = 0;
  // Sheets are compared in order up to the shorter list; the count check in cmd_nest_sheet catches
  // sheets added or dropped at the end.
  for (const SheetRecord* s = sheet_list().head; s && i < before.size(); s = s->next, ++i)
    if (s->material != before[i].material || s->program_name != before[i].program_name) return true;
  return false;
}

// Empties the sheet as the clear does: its nests go back to their parts, its clamps stay.
void empty_keeping_clamps(SheetRecord& sheet) {
  ClampList& clamps = sheet.clamps;
  ClampList held;
  // The clamp list is put aside while give_back_quantities runs and then restored, so whatever
  // that call does to the sheet's clamp list cannot reach these clamps.
  std::swap(held.head, clamps.head);
  std::swap(held.tail, clamps.tail);
  std::swap(held.count, clamps.count);
  give_back_quantities(sheet);
  std::swap(held.head, clamps.head);
  std::swap(held.tail, clamps.tail);
  std::swap(held.count, clamps.count);
  sheet.flags = 0;
  sheet.part_area_sum = 0;
  sheet.envelope_area_sum = 0;
  sheet.copies = 1;
}

}  // namespace

void show_sheet(SheetRecord* sheet) {
  if (!sheet) return;
  job().current = sheet;
  NestSettings& s = settings();
  s.sheet_size_x = sheet->size_x;
  s.sheet_size_y = sheet->size_y;
  const core::ViewTransform& t = nest_view_record().screen.view;
  // The screen's width and height are kept at 1 or more, so a collapsed view still gives the base
  // view a positive size.
  show_base_view(std::max(1, t.right - t.left), std::max(1, t.bottom - t.top));
}

int change_sheet(int key, plat::DeviceContext& dc) {
  SheetRecord* target = sheet_for_key(key);
  // For example, Home on the first sheet: no change, a beep and 0, and the running commands go on.
  if (!target || target == current_sheet()) {
    beep();
    return 0;
  }
  end_running_commands(dc);
  show_sheet(target);
  // Undo records are freed after every sheet change, so none from the old sheet remains.
  free_undo_records();
  nest_host().repaint_view();
  show_status_line();
  return 1;
}

SheetRecord* sheet_at_list_index(int index) {
  if (index < 0) return nullptr;
  int line = 0;
  for (SheetRecord* s = sheet_list().head; s; s = s->next) {
    // Sheets marked for deletion take no list line. An index past the end gives the last sheet,
    // marked or not: for A, B (marked), C, index 0 is A, 1 is C, and 7 is C.
    if (s->flags & kSheetMarkedForDeletion) {
      if (!s->next) return s;
      continue;
    }
    if (line == index || !s->next) return s;
    ++line;
  }
  return nullptr;
}

int draw_sheet_at_list_index(int index, const plat::IRect& rect, plat::DeviceContext& dc) {
  const SheetRecord* s = sheet_at_list_index(index);
  // A marked last sheet, returned for an index past the end, draws nothing.
  if (!s || (s->flags & kSheetMarkedForDeletion)) return 0;
  return draw_sheet_preview(*s, rect, dc);
}

void cmd_nest_sheet(int, plat::DeviceContext& dc) {
  // The snapshot is taken before the dialog, so the comparison after it sees what either OK or
  // Cancel changed.
  const std::vector<SheetNames> before = sheet_names();
  const int count_before = sheet_list().count;
  const SheetRecord* remembered = current_sheet();
  SheetManagerForm form = sheet_manager_init();
  const bool ok = nest_dialogs().sheet_manager(form) == plat::IDOK;
  if (ok) sheet_manager_ok(form);
  else sheet_manager_cancel(form);
  // Sheets added or deleted for good change the job even when the names line up again.
  if (sheet_list().count != count_before || names_differ(before) || (ok && (form.sheets_added || form.sheets_deleted)))
    job().modified = true;
  // Cancel clears the active command without ending it; the modified flag may already have been
  // set above.
  if (!ok) {
    command_state().active = 0;
    return;
  }
  // Undo records are kept unless the current sheet changed or was deleted.
  if (current_sheet() != remembered || form.current_deleted) {
    free_undo_records();
    nest_host().repaint_view();
  }
  show_status_line();
  mark_counts_changed();
  end_command(dc);
}

void clear_sheets(int which) {
  SheetList& list = sheet_list();
  JobState& j = job();
  if (!list.head) return;
  if (which == kClearAllSheets) {
    SheetRecord* first = list.head;
    // This test must come before the deletions, which may move the current sheet onto the first
    // one.
    const bool other_current = j.current != first;
    while (list.tail != first) delete_sheet(list.tail, first);
    empty_keeping_clamps(*first);
    list.count = 1;
    list.total_copies = 1;
    j.picked_division = nullptr;
    // The first sheet's size goes with it, as on a sheet change.
    if (other_current) show_sheet(first);
    j.current = first;
  } else {
    // With no current sheet, the head is kept, and only the sheets after the kept one are deleted.
    SheetRecord* current = j.current ? j.current : list.head;
    while (list.tail != current) delete_sheet(list.tail, current);
    // The count and total copies are rebuilt from the sheets that remain, not adjusted for the
    // deleted ones.
    list.count = 0;
    list.total_copies = 0;
    for (const SheetRecord* s = list.head; s; s = s->next) {
      ++list.count;
      change_total_copies(list, s->copies);
    }
  }
  free_undo_records();
  // Only clearing every sheet repaints here; keeping the current sheet leaves its picture as it
  // is.
  if (which == kClearAllSheets) nest_host().repaint_view();
  mark_plan_changed();
  show_status_line();
  j.modified = true;
}

void cmd_nest_clear(int event, plat::DeviceContext&) {
  // Only the start event acts. The dialog opens with the all-sheets choice; no answer does
  // nothing, and any answer other than later sheets clears every sheet.
  if (event != EV_START) return;
  beep();
  const std::optional<int> which = nest_dialogs().clear_nests(kClearAllSheets);
  if (!which) return;
  clear_sheets(*which == kClearLaterSheets ? kClearLaterSheets : kClearAllSheets);
}


}  // namespace nest
