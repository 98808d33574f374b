// The password and settings dialogs as Qt windows over the rules of settings_dialogs.
#include "sheets/settings/qt_settings_dialogs.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/dialog_widgets.h"
#include "sheets/support/sheet_messages.h"

namespace sheets {
namespace {

// The folder fields with their labels and "..." buttons, top to bottom.
struct FolderRow {
  int field;
  int button;
  const char* label;
  // A member pointer into SettingsDialogValues, so the constructor and values() read and write the
  // same field for a row.
  std::string SettingsDialogValues::*value;
};
// This one table drives both building the folder rows and reading them back in values(), so a row
// added here is shown and read with no other change.
constexpr FolderRow kFolderRows[] = {
    {kIdcSheetFolder, kIdcBrowseSheetFolder, "作業指示書:", &SettingsDialogValues::sheet_folder},
    {kIdcFolder2d, kIdcBrowse2d, "2D圖檔:", &SettingsDialogValues::folder_2d},
    {kIdcFolder3d, kIdcBrowse3d, "3D圖檔:", &SettingsDialogValues::folder_3d},
    {kIdcFolderNc, kIdcBrowseNc, "NC程式:", &SettingsDialogValues::folder_nc},
};
// Index i labels margins[i] and kIdcMargins[i], in the order top, bottom, left, right that
// settings_dialog_values fills.
constexpr const char* kMarginLabels[4] = {"上:", "下:", "左:", "右:"};

// The control id is what edit(id) later finds the field by; the parent widget owns the edit and
// deletes it with the dialog.
QLineEdit* new_settings_edit(QWidget* parent, int id, const std::string& text) {
  auto* e = new QLineEdit(plat::qs(text), parent);
  plat::set_control_id(e, id);
  return e;
}

}  // namespace

// Every widget is created with a parent or added to a layout set on this dialog, so Qt deletes
// them all with it; only edit_ is kept as a member.
CPasswordDlg::CPasswordDlg(PasswordMode mode, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("輸入密碼"));
  auto* frame = new QGroupBox(this);
  auto* icon = new QLabel(frame);
  icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
  auto* text = new QLabel(plat::qs(password_dialog_text(mode)), frame);
  plat::set_control_id(text, kIdcPasswordText);
  auto* inside = new QHBoxLayout(frame);
  inside->addWidget(icon, 0, Qt::AlignTop);
  inside->addWidget(text, 1);

  edit_ = new QLineEdit(this);
  plat::set_control_id(edit_, kIdcPasswordEdit);
  edit_->setEchoMode(QLineEdit::Password);
  auto* entry_row = new QHBoxLayout;
  entry_row->addWidget(new QLabel(QStringLiteral("輸入密碼:"), this));
  entry_row->addWidget(edit_, 1);

  auto* column = new QVBoxLayout(this);
  column->addWidget(frame);
  column->addLayout(entry_row);
  column->addWidget(plat::ok_cancel_buttons(this));
  edit_->setFocus();
}

// The entry comes back as UTF-8; the callers convert it to cp950 before storing or checking it.
std::string CPasswordDlg::entry() const { return plat::to_utf8(edit_->text()); }

CSettingsDlg::CSettingsDlg(const SettingsDialogValues& values, QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("參數設定"));
  auto* company_row = new QHBoxLayout;
  company_row->addWidget(new QLabel(QStringLiteral("廠商名稱:"), this));
  company_row->addWidget(new_settings_edit(this, kIdcCompany, values.company), 1);

  auto* margins = new QGroupBox(QStringLiteral("紙張邊界(MM)"), this);
  auto* margin_row = new QHBoxLayout(margins);
  // Each pass adds a label and its edit side by side, so the four margins sit on one row inside
  // the group box.
  for (std::size_t i = 0; i < 4; ++i) {
    margin_row->addWidget(new QLabel(QString::fromUtf8(kMarginLabels[i]), margins));
    QLineEdit* e = new_settings_edit(margins, kIdcMargins[i], values.margins[i]);
    e->setMaximumWidth(70);
    margin_row->addWidget(e);
  }

  auto* folders = new QGridLayout;
  int row = 0;
  for (const FolderRow& f : kFolderRows) {
    folders->addWidget(new QLabel(QString::fromUtf8(f.label), this), row, 0);
    QLineEdit* e = new_settings_edit(this, f.field, values.*f.value);
    e->setMinimumWidth(300);
    folders->addWidget(e, row, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    plat::set_control_id(browse, f.button);
    browse->setMaximumWidth(32);
    folders->addWidget(browse, row, 2);
    // The lambda captures the field's id, not the button's, so OnBrowse reaches the edit it must
    // fill; using this as the context ties the connection to the dialog's lifetime.
    connect(browse, &QPushButton::clicked, this, [this, id = f.field] { OnBrowse(id); });
    ++row;
  }

  print_2d_ = new QCheckBox(QStringLiteral("列印2D圖檔"), this);
  plat::set_control_id(print_2d_, kIdcPrint2d);
  print_2d_->setChecked(values.print_2d);

  auto* reset = new QPushButton(QStringLiteral("重設密碼(&R)"), this);
  plat::set_control_id(reset, kIdcResetPassword);
  connect(reset, &QPushButton::clicked, this, &CSettingsDlg::OnResetPassword);
  auto* button_row = new QHBoxLayout;
  button_row->addWidget(reset);
  button_row->addStretch(1);
  button_row->addWidget(plat::ok_cancel_buttons(this));

  auto* column = new QVBoxLayout(this);
  column->addLayout(company_row);
  column->addWidget(margins);
  column->addLayout(folders);
  column->addWidget(print_2d_);
  column->addLayout(button_row);
}

// values() and OnBrowse reach every edit only through this lookup, which depends on the ids set by
// new_settings_edit.
QLineEdit* CSettingsDlg::edit(int id) const { return plat::find_control<QLineEdit>(this, id); }

// Margins are read back as text; they are parsed only in accept() and again in copy_back_settings.
SettingsDialogValues CSettingsDlg::values() const {
  SettingsDialogValues v;
  v.company = plat::to_utf8(edit(kIdcCompany)->text());
  for (std::size_t i = 0; i < 4; ++i) v.margins[i] = plat::to_utf8(edit(kIdcMargins[i])->text());
  for (const FolderRow& f : kFolderRows) v.*f.value = plat::to_utf8(edit(f.field)->text());
  v.print_2d = print_2d_->isChecked();
  return v;
}

// The parsed millimetres are thrown away here; only whether all four margins parse matters, and
// copy_back_settings parses them again after the dialog closes.
void CSettingsDlg::accept() {
  std::array<double, 4> mm{};
  // A false result means a margin failed, and returning before QDialog::accept keeps the dialog
  // open.
  if (!plat::report_field_error(this, read_settings_margins(values(), mm), sheet_text(kMsgAppTitle))) return;
  QDialog::accept();
}

void CSettingsDlg::OnBrowse(int field_id) {
  QLineEdit* e = edit(field_id);
  std::string folder = plat::to_utf8(e->text());
  // browse_settings_folder changes folder only when it succeeds, so a cancelled or refused choice
  // leaves the edit's text as it was.
  if (browse_settings_folder(folder)) e->setText(plat::qs(folder));
}

void CSettingsDlg::OnResetPassword() {
  CPasswordDlg dialog(PasswordMode::NewPassword, this);
  // Only an accepted password dialog reaches reset_settings_password; cancelling leaves the stored
  // password untouched.
  if (dialog.exec() == QDialog::Accepted) reset_settings_password(dialog.entry());
}

// nullopt stands for a cancelled dialog, while an accepted empty entry comes back as an empty
// string.
std::optional<std::string> QtSheetSettingsDialogs::run_password_dialog(PasswordMode mode) {
  CPasswordDlg dialog(mode, parent_);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.entry();
}

// values is overwritten only on OK; on cancel the caller keeps what it passed in.
bool QtSheetSettingsDialogs::run_settings_dialog(SettingsDialogValues& values) {
  CSettingsDlg dialog(values, parent_);
  if (dialog.exec() != QDialog::Accepted) return false;
  values = dialog.values();
  return true;
}

}  // namespace sheets
