// The sheet data dialog 101 and the process dialog 130 as Qt windows over sheet_data_rules, and
// command 31002 that runs dialog 101 on the live process list.
#pragma once
#include <QDialog>

#include <functional>
#include <string>

#include "sheets/dialogs/sheet_data_rules.h"

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace sheets {

// Row `row` (from 0) of dialog 101's process list: "<row + 1> <name>", quantity, processing time,
// finish date, description, subcontractor, operator. Rows before it are made when missing.
void set_process_row(QTreeWidget& list, int row, const ProcessRecord& process);
// Row `row` of dialog 101's tool list: TY, T number, shape, sizes, angle, clearance, air blow, an
// empty column, M code.
void set_tool_row(QTreeWidget& list, int row, const ToolEntry& tool);

// Dialog 130 "生產工序": the name box offers the library's names; deleting a name only marks it
// until OK.
class CProcessDlg : public QDialog {
 public:
  CProcessDlg(const ProcessDialogValues& values, const std::string& caption_suffix, QWidget* parent = nullptr);
  ProcessDialogValues values() const;
  std::int32_t quantity() const { return quantity_; }
  // OK: marked names leave the library and the picker's date becomes the last finish date, then a
  // quantity outside 0..2147483647 keeps the dialog open.
  void accept() override;
  // Cancel: every mark cleared.
  void reject() override;
  void OnSelchangeName();
  void OnDeleteName();
  QComboBox* name_box() const { return name_; }
  QDateEdit* date_picker() const { return date_; }

 private:
  QLineEdit* edit(int id) const;
  QComboBox* name_ = nullptr;
  QDateEdit* date_ = nullptr;
  std::int32_t quantity_ = 0;
};

// Dialog 101 "作業指示書" on the live process list of the sheet.
class CSheetDataDlg : public QDialog {
 public:
  explicit CSheetDataDlg(SheetState& sheet, QWidget* parent = nullptr);
  SheetDialogValues values() const;
  void FillProcessList();
  void OnClickProcessList(int row);
  void OnAddProcess();
  void OnModifyProcess();
  void OnDeleteProcess();
  void OnMoveProcessUp();
  void OnMoveProcessDown();
  // OK: widths and dates stored, then a quantity outside 0..2147483647 keeps the dialog open.
  void accept() override;

  // How dialog 130 is run: modal by default; tests answer it.
  std::function<bool(CProcessDlg&)> run_process_dialog = [](CProcessDlg& d) { return d.exec() == QDialog::Accepted; };

  QTreeWidget* process_list() const { return processes_; }
  QTreeWidget* tool_list() const { return tools_; }
  QPushButton* button(int id) const;

 private:
  void run_process(bool modify);
  SheetState& sheet_;
  QTreeWidget* processes_ = nullptr;
  QTreeWidget* tools_ = nullptr;
  QDateEdit* open_date_ = nullptr;
  QDateEdit* finish_date_ = nullptr;
};

// Command 31002: dialog 101 on the live list after a backup; OK copies the header fields back,
// Cancel puts back the process list and the current process. True on OK.
bool run_sheet_data_command(SheetState& sheet, QWidget* parent,
                            const std::function<bool(CSheetDataDlg&)>& run = [](CSheetDataDlg& d) {
                              return d.exec() == QDialog::Accepted;
                            });

}  // namespace sheets
