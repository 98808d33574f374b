// The settings dialogs without widgets: each dialog's fields as its controls show them, the check
// its OK runs (a field that fails keeps the dialog open with the message), and what OK changes in
// the settings. The runner (settings_runner.h) acts on what changed.
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/field_rules.h"
#include "nesting/engine/model/nest_settings.h"

namespace nest {

// Control ids of the fields a check can refuse, for the dialog to put the caret back.
enum SettingsControl : int {
  kCtlGridStep = 1020,
  kCtlSnapStep = 1019,
  kCtlMarginTop = 1031,
  kCtlMarginBottom = 1036,
  kCtlMarginLeft = 1033,
  kCtlMarginRight = 1037,
  kCtlSheetX = 1021,
  kCtlSheetY = 1022,
  kCtlNestGap = 1043,
  kCtlRotationStep = 1045,
  kCtlGapVertical = 1124,
  kCtlGapHorizontal = 1125,
  kCtlThickness = 1034,
  kCtlPenWidth = 1133,
  kCtlZoneSize = 1113,
  kCtlTorchCount = 1108,
};

// ---- "作業環境" ----

struct EnvironmentForm {
  bool grid_shown = false;
  std::string grid_step;
  bool snap_to_grid = false;
  std::string snap_step;
  bool orthogonal = false;
  bool big_cursor = false;
  int coordinate_system = 0;  // 0 "增量座標", 1 "極座標"
  int start_corner = 0;       // 0 "左-上", 1 "左-下", 2 "右-上", 3 "右-下"
  std::string margin_top, margin_bottom, margin_left, margin_right;
  std::string sheet_x, sheet_y;
  std::string nest_gap;
  std::string rotation_step;
  friend bool operator==(const EnvironmentForm&, const EnvironmentForm&) = default;
};

// The numbers of the form once checked.
struct EnvironmentValues {
  bool grid_shown = false;
  double grid_step = 0;
  bool snap_to_grid = false;
  double snap_step = 0;
  bool orthogonal = false;
  bool big_cursor = false;
  int coordinate_system = 0;
  int start_corner = 0;
  double margin_top = 0, margin_bottom = 0, margin_left = 0, margin_right = 0;
  double sheet_x = 0, sheet_y = 0;
  double nest_gap = 0;
  int rotation_step = 1;
};

// A stored rotation step below 1 is made 1 before the dialog opens (it stays so after Cancel).
EnvironmentForm environment_form(NestSettings& s);
// Grid and snap steps 0.00001..10000, the sheet's sizes above 0.01, a rotation step of at least 1;
// the first field that fails gives its error.
std::optional<plat::FieldError> check_environment(const EnvironmentForm& form, EnvironmentValues& values);

// What an OK of the environment dialog changed, for the runner to redraw.
struct EnvironmentChanges {
  bool hidden_message = false;  // the built-in message was asked for: nothing was stored
  bool erase_old_grid = false;  // the old grid was shown and is turned off or changes its step
  bool grid_changed = false;
  bool gap_changed = false;     // by more than 0.01: envelopes and area sums again
  bool sheet_changed = false;   // a size moved by more than 0.01
  bool big_cursor_changed = false;
};
// Steps 1-6 of the OK: the hidden-message check, then the values stored (a negative nest gap as 0,
// each sheet size only when it moved by more than 0.01).
EnvironmentChanges apply_environment(const EnvironmentValues& values, NestSettings& s);

// The built-in message: every stored byte turned right by one bit; a backslash followed by 'n'
// becomes a line feed; the text ends at its zero byte.
std::string unscramble_message(std::string_view scrambled);
// The environment dialog's built-in message as stored.
std::string_view hidden_message_scrambled();

// ---- "自動碰撞" ----

struct AutoBumpForm {
  int first = 0;   // 0 "無", 1 "左", 2 "右", 3 "上", 4 "下"
  int second = 0;
  bool separate_gaps = false;
  std::string gap_vertical;
  std::string gap_horizontal;
  friend bool operator==(const AutoBumpForm&, const AutoBumpForm&) = default;
};
AutoBumpForm auto_bump_form(const NestSettings& s);
// The two gap edits are open to typing only while the separate-gaps box is checked.
inline bool auto_bump_gaps_enabled(const AutoBumpForm& form) { return form.separate_gaps; }
// The gaps are numbers when the box is checked (else they are not read).
std::optional<plat::FieldError> check_auto_bump(const AutoBumpForm& form);
// A second direction equal or opposite to the first becomes none; auto-bump is on with a first
// direction; the gaps are stored only with the box checked. Call after check_auto_bump.
void apply_auto_bump(const AutoBumpForm& form, NestSettings& s);

// ---- "材料" ----

struct MaterialForm {
  std::vector<std::string> names;  // the material list, sorted, UTF-8
  int selected = -1;               // -1 none
  std::string thickness;
  friend bool operator==(const MaterialForm&, const MaterialForm&) = default;
};
// The list of the material records' names (CP950), sorted; the entry chosen is the first that
// begins with the current material's name (its file-name part without folder and extension),
// letters in any case.
MaterialForm material_form(const NestSettings& s, const std::vector<std::string>& material_names);
std::optional<plat::FieldError> check_material(const MaterialForm& form);
// The current material := the chosen entry's plain name (none chosen keeps the old one); the
// thickness := the dialog's.
void apply_material(const MaterialForm& form, NestSettings& s);

// ---- "顏色" ----

// The six colours the dialog edits, in its buttons' order: figure, border, drag figure, sequence
// numbers, remaining-part count, work area.
using DialogColours = std::array<plat::Color, 6>;
DialogColours dialog_colours(const NestSettings& s);
void set_dialog_colours(const DialogColours& colours, NestSettings& s);

struct ColourChanges {
  bool background_changed = false;  // the work area differs from the background in use
  bool repaint = false;
};
// OK: the work area is to become the background when it differs from the one in use (the view
// settles its colours: settle_view_colours); else a repaint when any of the first five colours
// differs from the copy taken before the dialog.
ColourChanges colour_changes(const DialogColours& before, plat::Color background_in_use, const NestSettings& s);

// ---- "列印格式" ----

struct PrintFormatForm {
  bool listing = false;     // "排版總資料 / 排版詳細資料"
  bool merge = false;       // "合併列印", hidden
  bool full_pages = false;  // "滿版列印"
  std::string customer;     // "客戶名稱", UTF-8
  std::string pen_width;    // "筆寬" (MM)
  friend bool operator==(const PrintFormatForm&, const PrintFormatForm&) = default;
};
PrintFormatForm print_format_form(const NestSettings& s);
// The pen width 0.00001..1e10.
std::optional<plat::FieldError> check_print_format(const PrintFormatForm& form);
// The two flags, the customer name (cut to 255 bytes at a character boundary) and the pen width.
void apply_print_format(const PrintFormatForm& form, NestSettings& s);

// ---- "順序調整" ----

struct ResequenceForm {
  int corner = 0;     // 0 "左上", 1 "右上", 2 "左下", 3 "右下"
  int priority = 0;   // 0 "水平優先", 1 "垂直優先"
  std::string zone_size;  // "分割區域大小" (0=不要)
  friend bool operator==(const ResequenceForm&, const ResequenceForm&) = default;
};
ResequenceForm resequence_form(const NestSettings& s);
// The zone size is a number (no range).
std::optional<plat::FieldError> check_resequence(const ResequenceForm& form);
void apply_resequence(const ResequenceForm& form, NestSettings& s);

// ---- "多火嘴" ----

struct MultiTorchForm {
  int direction = 0;      // 0 "左->右", 1 "下->上"
  std::string count;      // "火嘴數" (1=取消多火嘴狀態)
  friend bool operator==(const MultiTorchForm&, const MultiTorchForm&) = default;
};
MultiTorchForm multitorch_form(const NestSettings& s);
// The torch count 1..9999.
std::optional<plat::FieldError> check_multitorch(const MultiTorchForm& form);
void apply_multitorch(const MultiTorchForm& form, NestSettings& s);

// A number as an edit shows it: "%.6f" with the trailing zeros and point cut.
std::string field_text(double value);

}  // namespace nest
