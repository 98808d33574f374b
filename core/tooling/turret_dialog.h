// The rules of the turret tool dialog without its window: row texts, the display order, the mark,
// fitting a tool with a shape, clearing, the tool parameters, Load and Save of turret files, and the
// turret report laid out as text lines.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/tooling/tool_data.h"

namespace core {

// Sort modes of the list.
enum TurretSortMode : int { kSortTurretOrder = 1, kSortByType = 2, kSortByStation = 3 };

// What the dialog keeps between its runs.
struct TurretDialogState {
  int sort_mode = kSortTurretOrder;
  int clear_all = 0;  // the "清除全部資料" box after its last OK
};
TurretDialogState& turret_dialog_state();

constexpr int kTurretColumnCount = 12;
constexpr int kTurretTitleFirstId = 34148;  // "名稱" .. "M碼  " are 34148..34159
// Column titles from the message table (UTF-8).
std::array<std::string, kTurretColumnCount> turret_column_titles();

// The twelve texts of a tool's row (CP950 bytes): markers '+' (the used-tool list has the name)
// and '*' (select bit), a blank and the name; type; size; "%.2f" length, width, radius; "A%.2f"
// angle; "%.2f" clearance; " Y" auto-index on; " K" keyed; " Y" air; the first start line.
std::array<std::string, kTurretColumnCount> turret_row_texts(const ToolRecord& tool, const ToolList* used);
// The tool name a row's column-0 text holds (after its three marker characters).
std::string_view row_tool_name(std::string_view column0);

// True when t goes before q in the list of the sort mode (2 by type, 3 by station).
bool tool_precedes(const ToolRecord& t, const ToolRecord& q, int mode);
// Empties display and fills it with copies of the turret tools in the order of the mode; tools
// that compare equal keep turret order. 1, or 0 when a copy failed (out of memory).
int build_display_list(const ToolList& turret, ToolList& display, int mode);

// Marks the turret tool of that name (clearing every other mark); none when absent.
ToolRecord* mark_tool(std::string_view name);

// Toggles the select bit; returns the new state (true = set).
bool toggle_tool_select(ToolRecord& tool);
// Toggles the air bit; returns the new state.
bool toggle_tool_air(ToolRecord& tool);

// The choice of the tool shape dialog.
struct ToolShapeChoice {
  int code = kShapeRO;
  double x = 0, y = 0, r = 0, a = 0;
  std::string special_name;  // CP950, used for code 11
};
// Edit's rules on the marked tool: the key rule and the station fit (each an error box and 0,
// the tool unchanged), then the dimensions, the code and the type text. 1 when applied. A tool
// left without a shape gets the empty type text and code 0.
int apply_tool_shape(ToolRecord& tool, const ToolShapeChoice& choice);

// Clears sizes, clearance, shape, type text, air and select bits and both line lists; the name,
// size text, other bits and colour stay.
void clear_tool(ToolRecord& tool);

// The working copy of the tool-parameter dialog (CP950 texts; lines end in "\r\n" or "\n").
struct ToolParamValues {
  std::string start_lines;
  std::string end_lines;
  std::string clearance;
};
ToolParamValues tool_param_values(const ToolRecord& tool);
// OK of the tool-parameter dialog: the clearance is validated first, so a refused text (a box
// asking for a number, result 0) leaves the tool and both line lists as they were. Otherwise the
// lists are replaced by the non-empty lines (each cut to 39 bytes) and the clearance stored: 1.
int apply_tool_params(ToolRecord& tool, const ToolParamValues& values);
// A number as the dialog exchange takes it: blanks around it allowed, nothing else.
bool parse_dialog_number(std::string_view text, double& value);

// Load of a turret file: the turret is set aside and the file read into the empty list. When the
// read succeeds, "vexlor.tol" of the tool folder is rewritten (mode 0) and the old tools freed: 1.
// When it fails (after its message) the previous turret is put back: 0.
int load_turret_file(const std::string& path);
// Save: the turret written to path with a header named after the file (mode 1).
int save_turret_file(const std::string& path);

// The turret report as text lines (UTF-8): the "刀塔名稱" line, the title line, then one line per
// turret tool of positions first..last-1. Columns are counted in display width (a CJK character
// is two); every field stays inside its column and no line passes 80 columns.
constexpr int kReportLineWidth = 80;
std::vector<std::string> turret_report_lines(const ToolList& turret, std::string_view turret_name_cp950, int first,
                                             int last);
// The title line and the lines of the tools at positions first..last-1, as the turret report and
// the printed tool report of the simulation view lay them out.
std::vector<std::string> tool_report_lines(const ToolList& tools, int first, int last);
// Display columns of a UTF-8 text: two for wide (CJK) characters, one for the others.
int display_width(std::string_view utf8);

}  // namespace core
