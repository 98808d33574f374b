// Dialog "開始執行" in Qt.
#include "nesting/workspace/dialogs/qt_nest_start_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "nesting/workspace/dialogs/qt_dialog_layout.h"

namespace nest {

CNestStartDlg::CNestStartDlg(QWidget* parent, const NestStartValues& current) : QDialog(parent) {
  setWindowTitle(QString::fromUtf8("開始執行"));
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QString::fromUtf8("排版方式"), this), 0, 0);
  mode_[0] = new QRadioButton(QString::fromUtf8("單板暫停"), this);
  mode_[1] = new QRadioButton(QString::fromUtf8("多板連續"), this);
  grid->addWidget(mode_[0], 0, 1);
  grid->addWidget(mode_[1], 0, 2);
  grid->addWidget(new QLabel(QString::fromUtf8("開始版面"), this), 1, 0);
  start_[0] = new QRadioButton(QString::fromUtf8("繼續此板"), this);
  start_[1] = new QRadioButton(QString::fromUtf8("取用新板"), this);
  grid->addWidget(start_[0], 1, 1);
  grid->addWidget(start_[1], 1, 2);
  auto* modes = new QButtonGroup(this);
  auto* starts = new QButtonGroup(this);
  for (int i = 0; i < 2; ++i) {
    modes->addButton(mode_[i], i);
    starts->addButton(start_[i], i);
  }
  grid->addWidget(new QLabel(QString::fromUtf8("排版時間限制"), this), 2, 0);
  time_limit_ = new QLineEdit(this);
  grid->addWidget(time_limit_, 2, 1);
  grid->addWidget(new QLabel(QString::fromUtf8("(分鐘, 0=不限制)"), this), 2, 2);
  progress_ = new QCheckBox(QString::fromUtf8("自動排版過程顯示"), this);
  grid->addWidget(progress_, 3, 0, 1, 3);

  body_and_button_column(this, grid, [this] { on_ok(); });
  set_form(nest_start_form(current));
}

NestStartForm CNestStartDlg::form() const {
  NestStartForm f;
  f.mode = mode_[1]->isChecked() ? 1 : 0;
  f.start_sheet = start_[1]->isChecked() ? 1 : 0;
  f.time_limit = time_limit_->text().toStdString();
  f.show_progress = progress_->isChecked();
  return f;
}

void CNestStartDlg::set_form(const NestStartForm& f) {
  mode_[f.mode == 1 ? 1 : 0]->setChecked(true);
  start_[f.start_sheet == 1 ? 1 : 0]->setChecked(true);
  time_limit_->setText(QString::fromStdString(f.time_limit));
  progress_->setChecked(f.show_progress);
}

void CNestStartDlg::on_ok() {
  result_ = nest_start_values(form());
  if (result_) {
    accept();
    return;
  }
  time_limit_->setFocus();
  time_limit_->selectAll();
}

}  // namespace nest
