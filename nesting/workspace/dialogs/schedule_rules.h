// The schedule dialog's values and rules without widgets: the plan as list rows, the edits, the
// Update walk, Disable, Add, Delete, and OK and Cancel that settle the provisional marks.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "nesting/engine/model/plan.h"
#include "nesting/workspace/dialogs/nest_dialogs.h"

namespace nest {

// Column order of the list.
enum ScheduleColumn : int {
  kColNumber = 0, kColName, kColQuantity, kColNested, kColGapX, kColGapY, kColRotate, kScheduleColumns
};
// Share of the list's width per column, percent.
inline constexpr std::array<int, kScheduleColumns> kScheduleColumnShares{12, 26, 12, 12, 13, 13, 11};
// The header string id of each column.
inline constexpr std::array<int, kScheduleColumns> kScheduleColumnTexts{40143, 40116, 40133, 40134,
                                                                         40209, 40210, 40135};

// Dialog texts by string id.
constexpr int kMsgScheduleFileName = 40116;   // "檔案名稱"
constexpr int kMsgDisable = 40207;            // "失能(&D)"
constexpr int kMsgEnable = 40208;             // "致能(&E)"
constexpr int kMsgCannotDeleteNested = 40167; // "不能刪除已排版檔"
constexpr int kMsgDuplicatePart = 40202;      // "零件重覆輸入"
constexpr int kMsgAddParts = 40144;           // "加入"
constexpr int kMsgLeave = 40105;              // "離開"

// The largest gap the dialog takes.
constexpr double kMaxScheduleGap = 1e10;

struct ScheduleRow {
  PartRecord* part = nullptr;  // the plan's record, not owned
  std::array<std::string, kScheduleColumns> cells;  // UTF-8
  bool icon = false;           // the disabled mark
};

// Which edit has the focus: Update walks quantity, X gap, Y gap.
enum class ScheduleFocus { kQuantity, kGapX, kGapY, kOther };

struct ScheduleValues {
  std::vector<ScheduleRow> rows;
  int selected = -1;
  // The edits, as typed.
  std::string quantity = "0";
  std::string gap_x;
  std::string gap_y;
  int rotate = 1;
  bool preview = false;
  ScheduleFocus focus = ScheduleFocus::kQuantity;
  bool select_focus_text = false;  // the focused edit's text is to be selected
  // Labels and button states.
  std::string file_line;      // above the preview
  std::string size_line;      // the previewed part's size
  std::string disable_text;   // button Disable/Enable
  bool row_buttons = false;   // Update, Disable/Enable, Delete
  int scroll_to = -1;         // the row to bring into view, -1 none
  // The parts this run added and marked deleted: OK and Cancel settle exactly these.
  std::vector<PartRecord*> added;
  std::vector<PartRecord*> deleted;
};

// What the GRP open dialog left: the chosen files (OK), or "全部加入" with its folder; a cancel is
// neither.
struct GrpOpenChoice {
  std::vector<std::string> paths;  // host paths (or paths from the current folder), in the dialog's order
  bool add_all = false;
  std::string add_all_folder;      // a host path
};

// A gap as the list shows it: "%.3f" with trailing zeros and point cut.
std::string schedule_number_text(double value);
// The file name of a part's drawing without folder and extension (UTF-8: a name that is valid UTF-8
// as it stands, any other read as CP950, as the reader takes it).
std::string part_file_name(const PartRecord& part);
// The name cell of a part: base name without folder and extension, "(n)" for a part of a
// multi-part file (UTF-8).
std::string schedule_part_name(const PartRecord& part);
// Label text of a part's path: the stored path, "(n)" appended for a part of a multi-part file.
std::string schedule_part_path(const PartRecord& part);

// Opening: one row per plan part not marked deleted, numbered from 1; the gaps of new parts.
void schedule_open(ScheduleValues& v, const ScheduleDialogSetup& setup);
// The row becomes the selected one (a click, or the list's item change); -1 or a row out of range
// clears it. Fills the edits, the labels and the Disable text from the row.
void schedule_select_row(ScheduleValues& v, int row);
// Update: walks quantity, X gap, Y gap, then commits the edits into the row and steps on.
void schedule_update(ScheduleValues& v);
// Disable/Enable: the row's mark flips; the part changes at OK.
void schedule_disable(ScheduleValues& v);
void schedule_toggle_rotate(ScheduleValues& v);
// Toggles the stored schedule-preview setting (it outlives the dialog) and the dialog's flag.
void schedule_toggle_preview(ScheduleValues& v);
// Delete: refused with a box for a part already nested; else the part is marked deleted and its
// row removed. 1 when deleted.
int schedule_delete(ScheduleValues& v);
// Add: the chosen files (or the add-all folder's GRP files) become parts and rows, each named from
// the job's folder as the shipped jobs name theirs (relative where the two share more than the
// root). Returns the number of attempts (files that were not duplicates).
int schedule_add(ScheduleValues& v, const GrpOpenChoice& choice);
// The size label of the selected row's part ("%s x %s"), empty without one.
std::string schedule_size_line(const ScheduleValues& v);
// OK: the edits and every row's cells are checked first; a value out of range shows its box and
// returns false with the plan untouched. Else the rows reach their parts, the deleted parts are
// freed, the added ones confirmed, the document marked modified; true.
bool schedule_ok(ScheduleValues& v);
// Cancel: the parts added in the dialog are freed, the deleted ones come back.
void schedule_cancel(ScheduleValues& v);

}  // namespace nest
