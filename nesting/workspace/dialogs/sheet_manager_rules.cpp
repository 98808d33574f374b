// The sheet manager's rules over the job's sheet records.
#include "nesting/workspace/dialogs/sheet_manager_rules.h"

#include <cstdio>

#include "nesting/engine/model/material_list.h"
#include "nesting/engine/model/nest_settings.h"
#include "nesting/engine/model/sheets.h"
#include "nesting/engine/previews/dialog_previews.h"
#include "nesting/engine/support/nest_messages.h"
#include "nesting/engine/support/text_utils.h"
#include "nesting/workspace/framework/command_event.h"
#include "nesting/workspace/framework/command_ids.h"
#include "nesting/workspace/framework/command_texts.h"
#include "platform/text_codec.h"

namespace nest {
namespace {

// Message ids passed to nest_text.
constexpr int kMsgMaterialForAll = 40213;   // "所有排版之材質重設為"
constexpr int kMsgChooseMaterial = 40214;   // "請先選取欲重設之材質"
// Program names are cut to this many bytes by sheet_program_name.
constexpr std::size_t kProgramNameMax = 79;

// Example: the second listed sheet with three copies reads "NEST-2(x3)".
std::string sheet_line(int position, int copies) {
  char text[48];
  std::snprintf(text, sizeof text, "NEST-%d(x%d)", position, copies);
  return text;
}

bool marked(const SheetRecord& s) { return (s.flags & kSheetMarkedForDeletion) != 0; }

// Numbers only unmarked sheets, from 1 up, so line indices match what sheet_at_list_index counts.
void list_unmarked_sheets(SheetManagerForm& form) {
  form.lines.clear();
  int position = 0;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next)
    if (!marked(*s)) form.lines.push_back(sheet_line(++position, s->copies));
}

// First match without regard to case; -1 when the list lacks the name.
int material_entry(const SheetManagerForm& form, const std::string& name) {
  for (std::size_t i = 0; i < form.materials.size(); ++i)
    if (same_name_nocase(form.materials[i], name)) return static_cast<int>(i);
  return -1;
}

const std::string* chosen_material(const SheetManagerForm& form) {
  if (form.material_index < 0 || form.material_index >= static_cast<int>(form.materials.size())) return nullptr;
  return &form.materials[static_cast<std::size_t>(form.material_index)];
}

// The edit and the drop-down into the sheet shown so far.
void write_back(SheetManagerForm& form) {
  // With no sheet shown, the edits go nowhere.
  SheetRecord* s = form.selected_sheet;
  if (!s) return;
  s->program_name = sheet_program_name(form.program_name);
  // With no material chosen, the sheet keeps its own.
  if (const std::string* m = chosen_material(form)) s->material = cut_text(*m, kMaterialNameMax);
}

// The sheet's values into the edit and the drop-down; a material the list lacks leaves the
// drop-down as it is.
void show_values(SheetManagerForm& form, const SheetRecord& s) {
  const int entry = material_entry(form, s.material);
  if (entry >= 0) form.material_index = entry;
  form.program_name = s.program_name;
}

}  // namespace

std::string sheet_program_name(const std::string& typed) { return cut_text(typed, kProgramNameMax); }

SheetManagerForm sheet_manager_init() {
  SheetManagerForm form;
  JobState& j = job();
  int position = 0;
  for (const SheetRecord* s = sheet_list().head; s; s = s->next, ++position) {
    form.lines.push_back(sheet_line(position + 1, s->copies));
    // Positions count every record; the current sheet's line is selected. If it is not found and
    // the list is not empty, the head becomes the job's current sheet.
    if (s == j.current) form.selected_index = position;
  }
  if (form.selected_index < 0 && sheet_list().head) {
    j.current = sheet_list().head;
    form.selected_index = 0;
  }
  form.selected_sheet = j.current;
  for (const MaterialRecord* m = material_list().head; m; m = m->next) form.materials.push_back(m->name);
  if (const SheetRecord* s = form.selected_sheet) {
    // -1 when the sheet's material is not in the list.
    form.material_index = material_entry(form, s->material);
    form.program_name = s->program_name;
  }
  return form;
}

void sheet_manager_select(SheetManagerForm& form, int index) {
  // Choosing the line already shown does nothing, so the edits are not written back and reloaded.
  if (index == form.selected_index) return;
  form.selected_index = index;
  // Written back before switching, so the sheet shown so far keeps the typed values.
  write_back(form);
  form.selected_sheet = sheet_at_list_index(index);
  if (form.selected_sheet) show_values(form, *form.selected_sheet);
}

void sheet_manager_new(SheetManagerForm& form) {
  write_back(form);
  SheetRecord* s = new_sheet(sheet_list());
  if (!s) return;
  // The flag lets cancel remove the sheet and OK report it; the line gets copies 1 and the number
  // one past the last line, while the sheet shown stays the same.
  s->flags |= kSheetAddedInDialog;
  // Without a chosen material the sheet keeps the current one instead of an empty name.
  if (const std::string* m = chosen_material(form)) s->material = cut_text(*m, kMaterialNameMax);
  s->program_name = sheet_program_name(form.program_name);
  form.lines.push_back(sheet_line(static_cast<int>(form.lines.size()) + 1, 1));
  form.sheets_added = true;
  if (form.selected_index < 0) form.selected_sheet = nullptr;
}

void sheet_manager_delete(SheetManagerForm& form) {
  const int old_index = form.selected_index;
  // With no selection the first listed sheet is marked; marked sheets stay linked until OK or
  // cancel.
  if (SheetRecord* s = sheet_at_list_index(old_index >= 0 ? old_index : 0)) s->flags |= kSheetMarkedForDeletion;
  form.sheets_deleted = true;
  list_unmarked_sheets(form);
  const int last = static_cast<int>(form.lines.size()) - 1;
  if (last < 0) {
    form.selected_index = -1;
    form.selected_sheet = nullptr;
    return;
  }
  // Example: three lines, deleting index 2 leaves indices 0..1, so the selection moves to 1;
  // deleting index 0 keeps 0, which is now the next sheet.
  form.selected_index = old_index > last ? last : old_index;
  form.selected_sheet = sheet_at_list_index(form.selected_index);
  if (form.selected_sheet) show_values(form, *form.selected_sheet);
}

// Needs a chosen material, asks with the command's menu text as caption, and goes on only when
// ask_ok_cancel returns 2; marked sheets are skipped.
void sheet_manager_material_for_all(SheetManagerForm& form) {
  const std::string* m = chosen_material(form);
  if (!m) {
    show_error(nest_text(kMsgChooseMaterial));
    return;
  }
  std::string caption;
  menu_text_of_command(caption, ID_NEST_SHEET);
  const std::string text = nest_text(kMsgMaterialForAll) + ": " + plat::cp950_to_utf8(*m);
  if (ask_ok_cancel(caption, text) != 2) return;
  for (SheetRecord* s = sheet_list().head; s; s = s->next)
    if (!marked(*s)) s->material = cut_text(*m, kMaterialNameMax);
}

void sheet_manager_ok(SheetManagerForm& form) {
  NestSettings& settings_now = settings();
  const std::string* m = chosen_material(form);
  if (m) {
    for (const MaterialRecord* r = material_list().head; r; r = r->next) {
      // The settings take the first library record matching without regard to case, with its own
      // spelling and thickness.
      if (!same_name_nocase(r->name, *m)) continue;
      settings_now.material = r->name;
      settings_now.thickness = r->thickness;
      break;
    }
  }
  JobState& j = job();
  SheetList& list = sheet_list();
  for (SheetRecord* s = list.head; s;) {
    // Taken before delete_sheet frees s.
    SheetRecord* next = s->next;
    if (marked(*s)) {
      // Noted here: a sheet made afterwards may take the freed sheet's address.
      if (s == j.current) form.current_deleted = true;
      form.sheets_deleted = true;
      delete_sheet(s);
    } else {
      if (s->flags & kSheetAddedInDialog) form.sheets_added = true;
      // Survivors have every flag cleared, not only the dialog's two.
      s->flags = 0;
    }
    s = next;
  }
  // The selected line's sheet, or the first; if nothing is left, a new sheet is made so a sheet
  // can be shown.
  SheetRecord* chosen = list.head ? sheet_at_list_index(form.selected_index >= 0 ? form.selected_index : 0) : nullptr;
  if (!chosen) {
    chosen = new_sheet(list);
    if (!chosen) return;
    form.sheets_added = true;
  }
  chosen->program_name = sheet_program_name(form.program_name);
  // Thickness and material are set only when a material was chosen.
  if (m) {
    chosen->thickness = settings_now.thickness;
    chosen->material = cut_text(settings_now.material, kMaterialNameMax);
  }
  // Shows the chosen sheet when it is not the current one or the current one was deleted.
  if (chosen != j.current || form.current_deleted) show_sheet(chosen);
}

void sheet_manager_cancel(SheetManagerForm&) {
  for (SheetRecord* s = sheet_list().head; s;) {
    SheetRecord* next = s->next;
    // Sheets added in the dialog are freed and the marks on the others are cleared.
    if (s->flags & kSheetAddedInDialog) delete_sheet(s);
    else s->flags &= ~kSheetMarkedForDeletion;
    s = next;
  }
}

// The index counts only unmarked sheets. When the walk reaches the last record first, that record
// is returned, marked or not, so callers check the mark. Example: unmarked A and B, index 5 gives
// B.
SheetRecord* sheet_at_list_index(int index) {
  if (index < 0) return nullptr;
  int line = 0;
  for (SheetRecord* s = sheet_list().head; s; s = s->next) {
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
  // Returns 0 when there is nothing to draw, else draw_sheet_preview's result.
  if (!s || (s->flags & kSheetMarkedForDeletion)) return 0;
  return draw_sheet_preview(*s, rect, dc);
}

}  // namespace nest
