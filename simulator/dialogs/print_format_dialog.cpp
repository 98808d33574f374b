// The print-format dialog over the rules of simulator/printing/print_format.
#include "simulator/dialogs/print_format_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "core/machine/settings.h"
#include "platform/dialog_widgets.h"
#include "platform/qt_text.h"

namespace sim {
namespace {

using plat::qt_text::to_qstring;

}  // namespace

CPrintFormatDlg::CPrintFormatDlg(const PrintFormatValues& values, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("列印格式"));
  report_ = new QCheckBox(QStringLiteral("材料和刀具資料報表"), this);
  report_->setObjectName(QStringLiteral("report"));
  fill_ = new QRadioButton(QStringLiteral("充滿"), this);
  fill_->setObjectName(QStringLiteral("fill"));
  ratio_ = new QRadioButton(QStringLiteral("比例"), this);
  ratio_->setObjectName(QStringLiteral("ratio"));
  // The group makes the two buttons exclusive. Their ids 0 and 1 match the scale_mode values.
  auto* mode = new QButtonGroup(this);
  mode->addButton(fill_, 0);
  mode->addButton(ratio_, 1);
  numerator_ = new QLineEdit(this);
  numerator_->setObjectName(QStringLiteral("numerator"));
  denominator_ = new QLineEdit(this);
  denominator_->setObjectName(QStringLiteral("denominator"));
  pen_width_ = new QLineEdit(this);
  pen_width_->setObjectName(QStringLiteral("pen_width"));
  for (QLineEdit* e : {numerator_, denominator_, pen_width_}) e->setMaximumWidth(90);

  auto* grid = new QGridLayout;
  grid->addWidget(report_, 0, 0, 1, 4);
  grid->addWidget(fill_, 1, 0, 1, 4);
  grid->addWidget(ratio_, 2, 0);
  grid->addWidget(numerator_, 2, 1);
  grid->addWidget(new QLabel(QStringLiteral(" :"), this), 2, 2);
  grid->addWidget(denominator_, 2, 3);
  grid->addWidget(new QLabel(QStringLiteral("筆寬 :"), this), 3, 0);
  grid->addWidget(pen_width_, 3, 1);
  grid->addWidget(new QLabel(QStringLiteral("MM"), this), 3, 2);

  auto* buttons = plat::ok_cancel_buttons(this);
  // clicked fires only on user clicks, not on the setChecked calls below, so the initial enable
  // state of the ratio edits is set separately at the end of the constructor.
  connect(fill_, &QRadioButton::clicked, this, &CPrintFormatDlg::OnFill);
  connect(ratio_, &QRadioButton::clicked, this, &CPrintFormatDlg::OnRatio);

  auto* column = new QVBoxLayout(this);
  column->addLayout(grid);
  column->addWidget(buttons);

  report_->setChecked(values.report_flag != 0);
  // A scale_mode other than 0 or 1 leaves both buttons unchecked, and values() then gives -1.
  fill_->setChecked(values.scale_mode == 0);
  ratio_->setChecked(values.scale_mode == 1);
  numerator_->setText(to_qstring(values.numerator));
  denominator_->setText(to_qstring(values.denominator));
  pen_width_->setText(to_qstring(values.pen_width));
  // The ratio edits start enabled only when ratio_edits_enabled allows it for the stored mode.
  const bool open = ratio_edits_enabled(values.scale_mode);
  numerator_->setEnabled(open);
  denominator_->setEnabled(open);
}

PrintFormatValues CPrintFormatDlg::values() const {
  PrintFormatValues v;
  v.report_flag = report_->isChecked() ? 1 : 0;
  // Ratio wins over fill. If neither button is checked, the result is -1.
  v.scale_mode = ratio_->isChecked() ? 1 : fill_->isChecked() ? 0 : -1;
  // The texts go through unparsed. Checking the numbers is left to apply_print_format.
  v.numerator = numerator_->text().toStdString();
  v.denominator = denominator_->text().toStdString();
  v.pen_width = pen_width_->text().toStdString();
  return v;
}

void CPrintFormatDlg::OnFill() {
  numerator_->setEnabled(false);
  denominator_->setEnabled(false);
}

void CPrintFormatDlg::OnRatio() {
  numerator_->setEnabled(true);
  denominator_->setEnabled(true);
}

// apply_print_format checks the values against the settings and names a refused field, or None
// when every number is accepted.
void CPrintFormatDlg::accept() {
  QLineEdit* refused = nullptr;
  switch (apply_print_format(values(), core::env_settings())) {
    case PrintFormatField::None: break;
    case PrintFormatField::Numerator: refused = numerator_; break;
    case PrintFormatField::Denominator: refused = denominator_; break;
    case PrintFormatField::PenWidth: refused = pen_width_; break;
  }
  if (refused) {
    // A ratio edit refused in fill mode is opened, so the number can be put right.
    refused->setEnabled(true);
    refused->setFocus();
    refused->selectAll();
    return;
  }
  core::write_rundenv_cfg();  // reports its own failure; the values stay in force
  QDialog::accept();
}

// The dialog is seeded from the current settings on each opening. Cancel never calls
// apply_print_format, so the settings stay as they were.
void run_print_format_dialog(QWidget* parent) {
  CPrintFormatDlg dialog(print_format_values(core::env_settings()), parent);
  dialog.exec();
}

}  // namespace sim
