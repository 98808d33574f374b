// The sequence-number dialog window.
#include "simulator/dialogs/sequence_number_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"

namespace sim {

// The constructor turns the kept numbers into text with sequence_dialog_values and shows them as
// two exclusive radio buttons and three edits. choice_ keeps its default value until accept()
// succeeds.
CSequenceNumberDlg::CSequenceNumberDlg(const SequenceNumbering& kept, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("編輯序號"));
  const SequenceDialogValues v = sequence_dialog_values(kept);
  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  renumber_ = new QRadioButton(QStringLiteral("重定序號"), this);
  delete_ = new QRadioButton(QStringLiteral("刪除序號"), this);
  plat::set_control_id(renumber_, kIdcRenumber);
  plat::set_control_id(delete_, kIdcDeleteNumbers);
  auto* group = new QButtonGroup(this);
  group->addButton(renumber_, 0);
  // Group ids 0 and 1 match the mode values. values() still reads the mode from delete_ directly,
  // not from the group.
  group->addButton(delete_, 1);
  (v.mode == 1 ? delete_ : renumber_)->setChecked(true);
  grid->addWidget(renumber_, 0, 0);
  grid->addWidget(delete_, 0, 1);

  // Puts the label in column 0 and the edit in column 1 of the given row, and tags the edit with
  // its control id. It returns the edit so the caller can keep the pointer.
  auto add_edit = [&](int row, const char* label, int id, const std::string& text) {
    auto* edit = new QLineEdit(plat::qs(text), this);
    plat::set_control_id(edit, id);
    grid->addWidget(new QLabel(QString::fromUtf8(label), this), row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
  };
  start_ = add_edit(1, "起始序號: ", kIdcSequenceStart, v.start);
  increment_ = add_edit(2, "序號增量: ", kIdcSequenceIncrement, v.increment);
  digits_ = add_edit(3, "序號位數: ", kIdcSequenceDigits, v.digits);
  layout->addLayout(grid);

  auto* buttons = plat::ok_cancel_buttons(this);
  layout->addWidget(buttons);

  // Only renumber_ is connected. In an exclusive group, checking either radio also toggles
  // renumber_, so one connection covers both directions. The update_enabled() call after it sets
  // the starting state, because setChecked ran before this connection existed.
  connect(renumber_, &QRadioButton::toggled, this, [this](bool) { update_enabled(); });
  update_enabled();
}

SequenceDialogValues CSequenceNumberDlg::values() const {
  SequenceDialogValues v;
  v.mode = delete_->isChecked() ? 1 : 0;
  v.start = plat::to_utf8(start_->text());
  v.increment = plat::to_utf8(increment_->text());
  v.digits = plat::to_utf8(digits_->text());
  return v;
}

// The edits are enabled only in renumber mode. A disabled edit keeps its text, and
// read_sequence_values still checks that text on OK whatever the mode.
void CSequenceNumberDlg::update_enabled() {
  const bool on = sequence_edits_enabled(delete_->isChecked() ? 1 : 0);
  for (QLineEdit* e : {start_, increment_, digits_}) e->setEnabled(on);
}

// choice_ is written only when all three fields pass. When report_field_error returns false, the
// dialog stays open and choice_ keeps its earlier value.
void CSequenceNumberDlg::accept() {
  if (!plat::report_field_error(this, read_sequence_values(values(), choice_), "CNC模擬器")) return;
  QDialog::accept();
}

// Cancel returns nullopt and leaves the kept values alone. OK stores the choice back, so the next
// opening starts from it.
std::optional<SequenceNumbering> run_sequence_number_dialog(QWidget* parent) {
  CSequenceNumberDlg dialog(kept_sequence_numbering(), parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  kept_sequence_numbering() = dialog.choice();
  return dialog.choice();
}

}  // namespace sim
