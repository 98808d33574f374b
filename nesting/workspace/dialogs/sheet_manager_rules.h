// The sheet manager "版料管理" without widgets: the list of sheets, the program name and material of
// the chosen sheet, and the New, Delete, material-for-all, OK and Cancel rules, which work on the
// job's sheet records directly (a sheet added in the dialog or marked for deletion carries a flag
// until OK or Cancel settles it).
#pragma once
#include <string>
#include <vector>

namespace plat {
class DeviceContext;
struct IRect;
}  // namespace plat

namespace nest {

struct SheetRecord;

// The sheet on line `index` of the sheet manager's list, counting the sheets not marked for
// deletion; an index beyond them gives the list's last sheet, marked or not. Null for a negative
// index or an empty list.
SheetRecord* sheet_at_list_index(int index);
// The preview of that sheet in the rectangle: 1, or 0 when there is no such sheet.
int draw_sheet_at_list_index(int index, const plat::IRect& rect, plat::DeviceContext& dc);

// Texts are CP950 bytes, as the sheet records and the material list hold them.
struct SheetManagerForm {
  std::vector<std::string> lines;      // list box 1114: "NEST-%d(x%d)" of each sheet not marked
  int selected_index = -1;             // its selected line, -1 none; the preview shows this line
  std::vector<std::string> materials;  // drop-down 1143: the material list's names
  int material_index = -1;             // the chosen entry, -1 none
  std::string program_name;            // edit 1141
  SheetRecord* selected_sheet = nullptr;  // whose values the edit and the drop-down show
  // What the dialog did to the sheet list, for the modified mark and the undo records.
  bool sheets_added = false;
  bool sheets_deleted = false;
  bool current_deleted = false;
};

// OnInitDialog: one line per sheet with the current sheet's selected (the first sheet becomes
// current when none is), the material names, and the current sheet's values.
SheetManagerForm sheet_manager_init();
// A new line chosen in the list: the shown values go into the sheet shown so far, then the new
// line's sheet is shown.
void sheet_manager_select(SheetManagerForm& form, int index);
// New: the shown values are kept, and a sheet with the current settings, the chosen material and
// the edit's program name is appended and listed.
void sheet_manager_new(SheetManagerForm& form);
// Delete: the sheet on the selected line (the first line when none is) is marked for deletion and
// the list numbered again; the line at the same place, or the last, is shown.
void sheet_manager_delete(SheetManagerForm& form);
// "...": every sheet not marked for deletion takes the chosen material after the question; the
// error box when no material is chosen. At once: a later Cancel keeps it.
void sheet_manager_material_for_all(SheetManagerForm& form);
// OK: the chosen material becomes current, marked sheets are deleted, the chosen sheet (a new one
// when none is left) takes the program name and the material and becomes current.
void sheet_manager_ok(SheetManagerForm& form);
// Cancel: sheets added in the dialog go again, marked sheets stay; names written stay.
void sheet_manager_cancel(SheetManagerForm& form);

// The stored form of a program name typed into the edit: at most 79 bytes, cut between characters.
std::string sheet_program_name(const std::string& typed);

}  // namespace nest
