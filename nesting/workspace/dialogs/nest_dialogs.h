// The nesting commands' dialogs behind one replaceable interface: the program installs the Qt
// dialogs, tests install answers of their own, and while none is installed every dialog is
// cancelled.
#pragma once
#include <optional>
#include <string>

namespace nest {

struct SheetManagerForm;
struct DistanceValues;
struct ClampDialogValues;

// The schedule dialog's start: its preview check, the row chosen at first (-1 none) and the gaps
// that new parts get.
struct ScheduleDialogSetup {
  bool preview = false;
  int selected_row = -1;
  double x_gap = 0.0;
  double y_gap = 0.0;
};

// Dialog "開始執行": the automatic nesting's choices.
struct NestStartValues {
  int mode = 0;          // 0 one sheet and pause, 1 several sheets in a row
  int start_sheet = 0;   // 0 continue on this sheet, 1 take a new sheet
  double time_limit = 0; // minutes, 0 no limit
  int show_progress = 0;
  friend bool operator==(const NestStartValues&, const NestStartValues&) = default;
};

// The nest-file open dialog's start: folder, proposed name ("*.kpf" or "<name>.kpf"), the sheet
// preview check.
struct NestOpenSetup {
  std::string folder;         // host path
  std::string proposed_name;
  bool preview = false;
};

struct NestOpenChoice {
  std::optional<std::string> path;  // host path; nullopt when cancelled
  bool preview = false;             // the preview check as the dialog was left
};

// Dialog "加入" as it was left: OK or Cancel, the row chosen (-1 none: the plan's first part) and
// the preview check (a setting, kept whichever button closed the dialog).
struct AddPartsChoice {
  bool ok = false;
  int row = -1;
  bool preview = false;
};

class NestDialogs {
 public:
  virtual ~NestDialogs() = default;
  // Runs the schedule dialog, which edits the program's plan; IDOK or IDCANCEL (plat::BoxResult).
  virtual int schedule(const ScheduleDialogSetup& /*setup*/);
  // Dialog "開始執行" over the current values; nullopt on Cancel.
  virtual std::optional<NestStartValues> nest_start(const NestStartValues& /*current*/);
  // The nest-file open dialog with its sheet preview.
  virtual NestOpenChoice open_nest_file(const NestOpenSetup& setup);
  // The sheet manager "版料管理" over a form from sheet_manager_init; its buttons apply the form's
  // rules to the sheets at once and the form holds the edit and the drop-down as they were left.
  // IDOK or IDCANCEL: the command settles OK and Cancel.
  virtual int sheet_manager(SheetManagerForm& form);
  // Dialog "全部清除": 0 every sheet, 1 the sheets after the current one; nullopt on Cancel.
  virtual std::optional<int> clear_nests(int initial);
  // Dialog "加入" over the plan, with the preview check as given.
  virtual AddPartsChoice add_parts(bool preview);
  // Dialog "距離" showing the values until its OK.
  virtual void distance(const DistanceValues& values);
  // Dialog "夾具" over the current clamp size and edge; nullopt on Cancel.
  virtual std::optional<ClampDialogValues> clamp(const ClampDialogValues& current);
};

NestDialogs& nest_dialogs();
NestDialogs* set_nest_dialogs(NestDialogs* dialogs);  // not owned; nullptr: every dialog cancels

}  // namespace nest
