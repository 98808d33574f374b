// The turret tool dialog "轉盤刀具" with its list of the turret, the tool-parameter dialog
// "刀具參數" and the clear dialog "清除".
#pragma once
#include <QDialog>

#include <functional>
#include <optional>

#include "core/tooling/turret_dialog.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sim {

// "刀具參數": start and end M-code lines and the clearance of one tool. OK stays open when the
// clearance is no number, with nothing changed.
class CToolParamDlg : public QDialog {
  Q_OBJECT

 public:
  CToolParamDlg(core::ToolRecord& tool, QWidget* parent = nullptr);
  QPlainTextEdit* start_lines() const { return start_; }
  QPlainTextEdit* end_lines() const { return end_; }
  QLineEdit* clearance() const { return clearance_; }
  void accept() override;

 private:
  core::ToolRecord& tool_;
  QPlainTextEdit* start_ = nullptr;
  QPlainTextEdit* end_ = nullptr;
  QLineEdit* clearance_ = nullptr;
};

// "清除": the one choice "清除全部資料".
class CClearToolsDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CClearToolsDlg(QWidget* parent = nullptr);
  QCheckBox* clear_all() const { return clear_all_; }

 private:
  QCheckBox* clear_all_ = nullptr;
};

class CTurretToolDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CTurretToolDlg(QWidget* parent = nullptr);

  // The nested dialogs; tests put scripted answers in their place.
  std::function<std::optional<core::ToolShapeChoice>()> shape_dialog;  // nullopt: cancelled
  std::function<bool(core::ToolRecord&)> tool_param_dialog;             // true after OK
  std::function<std::optional<bool>()> clear_dialog;                    // the clear-all choice after OK
  std::function<void()> die_library_dialog;
  // Prints the turret report; the Print button is offered only when the program gives one.
  void set_report_printer(std::function<void()> print);

  QTreeWidget* list() const { return list_; }
  QLineEdit* goto_box() const { return goto_; }
  // The row of a tool name, -1 when none.
  int row_of(std::string_view name) const;

  // "刀具參數" for the marked tool (none marked: a beep): 1 after OK, the tool changed; else 0.
  int run_tool_param_dialog();
  // "清除" with its box clear: 1 after OK, the box's choice kept as the clear-all choice; else 0.
  int run_clear_tools_dialog();

  void FillList();
  void OnEdit();    // "編修" and Enter
  void OnClear();   // "清除"
  void OnLoad();    // "載入"
  void OnSave();    // "儲存"
  void OnColumnClick(int column);
  void OnDoubleClick(int row);

 private:
  void set_caption();
  void write_row(int row, const core::ToolRecord& tool);
  void select_row(int row);
  void select_next_row();
  core::ToolRecord* tool_of_row(int row) const;

  QTreeWidget* list_ = nullptr;
  QLineEdit* goto_ = nullptr;
  QPushButton* print_ = nullptr;
  std::function<void()> print_report_;
};

// Command 32822: refused with a beep while a simulation runs (the run is ended); otherwise the
// dialog, then the main window's title from the turret and machine in force.
void run_turret_dialog(QWidget* parent, std::function<void()> print_report = {});

}  // namespace sim
