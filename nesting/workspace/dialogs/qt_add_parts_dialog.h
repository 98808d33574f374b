// Dialog "加入": the plan's parts in a list with the part preview; OK (or a double click) takes the
// chosen part, the plan's first when none was chosen.
#pragma once
#include <QDialog>

#include "nesting/workspace/dialogs/add_parts_rules.h"

class QCheckBox;
class QLabel;
class QTreeWidget;

namespace nest {

class CPreviewBox;

class CAddPartsDlg : public QDialog {
 public:
  CAddPartsDlg(QWidget* parent, bool preview);
  AddPartsValues& values() { return values_; }
  // The list's current row changed (a click, the keys, or a test).
  void choose_row(int row);
  void toggle_preview();

 private:
  void show_values();

  AddPartsValues values_;
  QTreeWidget* list_ = nullptr;
  QCheckBox* preview_ = nullptr;
  QLabel* size_line_ = nullptr;
  CPreviewBox* box_ = nullptr;
};

}  // namespace nest
