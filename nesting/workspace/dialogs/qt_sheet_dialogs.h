// The sheet manager "版料管理" and the clear dialog "全部清除" in Qt.
#pragma once
#include <QDialog>

#include "nesting/workspace/dialogs/sheet_manager_rules.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace nest {

class CPreviewBox;

// Works on the form it is given: each button applies its rule to the sheets at once, and OK
// leaves the edit and the drop-down in the form for the command to settle.
class CSheetManagerDlg : public QDialog {
 public:
  CSheetManagerDlg(QWidget* parent, SheetManagerForm& form);
  // The buttons, as a click on each runs them.
  void OnSelchangeList(int row);
  void OnNew();
  void OnDelete();
  void OnMaterialButton();
  void OnOK();
  const SheetManagerForm& form() const { return form_; }

 private:
  void read_controls();
  void show_form();

  SheetManagerForm& form_;
  QListWidget* list_ = nullptr;
  QLineEdit* program_name_ = nullptr;
  QComboBox* material_ = nullptr;
  CPreviewBox* preview_ = nullptr;
};

class CClearNestsDlg : public QDialog {
 public:
  CClearNestsDlg(QWidget* parent, int initial);
  // 0 every sheet, 1 the sheets after the current one.
  int value() const;

 private:
  QRadioButton* choice_[2] = {};
};

}  // namespace nest
