// The windows of the settings command: the password dialog 103 and the settings dialog 131, and
// the SheetSettingsDialogs that runs them.
#pragma once
#include <QDialog>

#include <array>
#include <optional>
#include <string>

#include "sheets/settings/settings_dialogs.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace sheets {

// Dialog 103 "輸入密碼": the text under the icon tells the mode; the edit masks what is typed.
class CPasswordDlg : public QDialog {
 public:
  explicit CPasswordDlg(PasswordMode mode, QWidget* parent = nullptr);
  // The text entered (UTF-8).
  std::string entry() const;
  QLineEdit* edit() const { return edit_; }

 private:
  QLineEdit* edit_ = nullptr;
};

// Dialog 131 "參數設定".
class CSettingsDlg : public QDialog {
 public:
  explicit CSettingsDlg(const SettingsDialogValues& values, QWidget* parent = nullptr);
  SettingsDialogValues values() const;
  // OK keeps the dialog open while a margin is not a number, with the message over it.
  void accept() override;
  // The "..." button beside a folder field (1015-1018).
  void OnBrowse(int field_id);
  // Button 3: a new password through dialog 103; it stands at once, also if this dialog is then
  // cancelled.
  void OnResetPassword();

 private:
  QLineEdit* edit(int id) const;
  QCheckBox* print_2d_ = nullptr;
};

class QtSheetSettingsDialogs : public SheetSettingsDialogs {
 public:
  explicit QtSheetSettingsDialogs(QWidget* parent) : parent_(parent) {}
  std::optional<std::string> run_password_dialog(PasswordMode mode) override;
  bool run_settings_dialog(SettingsDialogValues& values) override;

 private:
  QWidget* parent_;
};

}  // namespace sheets
