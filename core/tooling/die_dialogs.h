// The rules of the die library dialog and the tool shape dialog without their windows: the shared
// shape state, the value fields each shape button shows and enables, the rows of the die and
// special-shape lists, the Enter walk of Add, Add, Delete, Load and Save, and the tool shape OK.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tooling/tool_data.h"

namespace core {

struct DieRecord;

// The two dialogs that share the layout.
enum class ShapeDialogKind { DieLibrary, ToolShape };

// Shared between both dialogs for the whole run.
struct ShapeDialogState {
  int current_code = kShapeRO;  // 1..11
  int shape_index = 0;          // code - 1; both dialogs open on shape_index + 1
  std::array<std::array<double, 4>, kShapeCodeCount> remembered{};  // X, Y, R, A per code
  std::array<double, 4> current{};  // the tool shape dialog's result
  int last_special_row = -1;
  int auto_corner = 0;               // "自動轉角", remembered only
};
ShapeDialogState& shape_dialog_state();

// The index a tool's shape code opens the tool shape dialog on (a tool without shape opens on RO).
int shape_index_for_tool(int shape_code);

// One of the fields X, Y, R, A after a shape button.
struct ShapeField {
  std::string text;  // "%g"-free: what the dialog shows, e.g. "12.7" or "0"
  bool enabled = false;
};
// The fields shape button `code` shows: the remembered value where the shape uses it, "0"
// elsewhere; enabled where the shape takes it (the angle of TR, CR and special shapes differs
// between the two dialogs).
std::array<ShapeField, 4> shape_button_fields(int code, ShapeDialogKind kind);
// The text a value shows in a field (as the dialog exchange writes a double).
std::string field_text(double value);

// Rows of the list under the buttons (CP950 texts, five columns). The dies of shape code 1-9 in
// library order: name, X, Y, R, A as "%.2f"; none for "CP" and the special shapes.
std::vector<std::array<std::string, 5>> die_list_rows(int code);
// The special shapes in order: name, width, height as "%.2f", then "0.0" twice.
std::vector<std::array<std::string, 5>> special_shape_list_rows();
// The n-th die (from 0) of the shape code in library order; null when there are fewer.
DieRecord* die_of_shape_at(int code, int n);

// The special shape of a row, chosen in either dialog: the name becomes the current special-shape
// name. In the tool shape dialog a name a tool cannot keep is refused with a message: 0.
int choose_special_shape(std::string_view name, ShapeDialogKind kind);
// The current special-shape name (CP950).
const std::string& current_special_shape_name();

// The tool shape dialog's OK on the four field texts: every text must be a number (else a box and
// 0, nothing kept); then only the values the code uses are taken, remembered for the code, and
// become the current values: 1.
int tool_shape_ok(int code, const std::array<std::string, 4>& fields);

// What Enter (or "加入") does in the die library dialog, by the field that had the focus last.
enum class AddStep { FocusX, FocusY, FocusR, FocusA, Add, Nothing };
// last_field: 0 none yet, 1 X, 2 Y, 3 R, 4 A.
AddStep die_add_step(int code, int last_field);
// Adds a die of the code with the field texts (text that is no number reads as 0): the die result
// of insert_die_sorted (a duplicate is dropped without a message).
int add_die(int code, const std::array<std::string, 4>& fields);
// Delete of a row of the code's list. Special shapes a turret tool names are refused with a message.
// 1 deleted, 0 refused or no such row.
int delete_shape_row(int code, int row);
// Load: the die library and the special shapes read again from their files. Special shapes whose
// file cannot be read stay as they were.
void reload_die_libraries();
// Save: "punch.shp" and "special.shp" written; 1 when both were written, else 0 (after the
// writer's message; the old file kept).
int save_die_libraries();

}  // namespace core
