// Dialog "夾具" in Qt: the clamp size and the sheet edge the clamps sit on.
#pragma once
#include <QDialog>

#include "nesting/workspace/dialogs/clamp_dialog_rules.h"

class QLineEdit;
class QRadioButton;

namespace nest {

class CClampDlg : public QDialog {
 public:
  CClampDlg(QWidget* parent, const ClampDialogValues& current);
  ClampForm form() const;
  // OK: the values when both sizes are in range (the dialog closes), else the box and it stays.
  void on_ok();
  const std::optional<ClampDialogValues>& result() const { return result_; }

 private:
  QLineEdit* width_ = nullptr;
  QLineEdit* depth_ = nullptr;
  QRadioButton* edge_[4] = {};
  std::optional<ClampDialogValues> result_;
};

}  // namespace nest
