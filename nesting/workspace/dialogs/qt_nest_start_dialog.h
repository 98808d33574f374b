// Dialog "開始執行": how the automatic nesting runs (one sheet or several, this sheet or a new
// one, the time limit, the progress drawing).
#pragma once
#include <QDialog>

#include "nesting/workspace/dialogs/nest_start_rules.h"

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace nest {

class CNestStartDlg : public QDialog {
 public:
  CNestStartDlg(QWidget* parent, const NestStartValues& current);
  NestStartForm form() const;
  void set_form(const NestStartForm& form);
  // OK: the values when the time limit is a number (the dialog closes), else the box and it stays.
  void on_ok();
  const std::optional<NestStartValues>& result() const { return result_; }

 private:
  QRadioButton* mode_[2] = {};
  QRadioButton* start_[2] = {};
  QLineEdit* time_limit_ = nullptr;
  QCheckBox* progress_ = nullptr;
  std::optional<NestStartValues> result_;
};

}  // namespace nest
