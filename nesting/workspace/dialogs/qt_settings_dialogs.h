// The settings dialogs in Qt: "作業環境", "自動碰撞", "材料", "顏色", "列印格式" and the function-key
// legend "功能鍵". Each shows its form; OK runs the form's check, and a field that fails shows its
// message and keeps the dialog open with the caret in that field.
#pragma once
#include <QDialog>

#include <array>
#include <functional>
#include <map>
#include <optional>

#include "nesting/workspace/dialogs/settings_runner.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace nest {

// The edits of a dialog by control id, so that a refused field gets the caret back.
class SettingsDialogBase : public QDialog {
 public:
  explicit SettingsDialogBase(QWidget* parent, const char* title);

 protected:
  // The edit of a control id, made on first use.
  QLineEdit* edit(int control_id);
  QLineEdit* field(int control_id) const { return edits_.at(control_id); }
  // OK and Cancel in a column at the right of the body.
  void finish_layout(QLayout* body);
  // Shows the error and puts the caret in its field; true when there was none.
  bool accept_check(const std::optional<plat::FieldError>& error);
  virtual void on_ok() = 0;

  std::map<int, QLineEdit*> edits_;
};

class CNestEnvironmentDlg : public SettingsDialogBase {
 public:
  CNestEnvironmentDlg(QWidget* parent, const EnvironmentForm& form);
  EnvironmentForm form() const;
  void set_form(const EnvironmentForm& form);
  void on_ok() override;
  const std::optional<EnvironmentForm>& result() const { return result_; }

 private:
  QCheckBox* grid_ = nullptr;
  QCheckBox* snap_ = nullptr;
  QCheckBox* ortho_ = nullptr;
  QCheckBox* big_cursor_ = nullptr;
  QRadioButton* coordinates_[2] = {};
  QRadioButton* corners_[4] = {};
  std::optional<EnvironmentForm> result_;
};

class CAutoBumpDlg : public SettingsDialogBase {
 public:
  CAutoBumpDlg(QWidget* parent, const AutoBumpForm& form);
  AutoBumpForm form() const;
  void set_form(const AutoBumpForm& form);
  QCheckBox* separate_gaps() const { return separate_; }
  void on_ok() override;
  const std::optional<AutoBumpForm>& result() const { return result_; }

 private:
  void enable_gaps();
  QRadioButton* first_[5] = {};
  QRadioButton* second_[5] = {};
  QCheckBox* separate_ = nullptr;
  std::optional<AutoBumpForm> result_;
};

class CMaterialDlg : public SettingsDialogBase {
 public:
  CMaterialDlg(QWidget* parent, const MaterialForm& form);
  MaterialForm form() const;
  QListWidget* list() const { return list_; }
  void on_ok() override;
  const std::optional<MaterialForm>& result() const { return result_; }

 private:
  MaterialForm shown_;
  QListWidget* list_ = nullptr;
  std::optional<MaterialForm> result_;
};

class CColorsDlg : public SettingsDialogBase {
 public:
  // change(slot, colour) sets a colour at once when the colour dialog gives another one.
  CColorsDlg(QWidget* parent, const DialogColours& colours, std::function<void(int, plat::Color)> change);
  // A button: the colour dialog from the slot's colour.
  void choose(int slot);
  QAbstractButton* button(int slot) const { return buttons_[static_cast<std::size_t>(slot)]; }
  const DialogColours& colours() const { return colours_; }
  void on_ok() override { accept(); }

 private:
  void fill_swatch(int slot);
  DialogColours colours_;
  std::function<void(int, plat::Color)> change_;
  std::array<QAbstractButton*, 6> buttons_{};
  std::array<QLabel*, 6> swatches_{};
};

class CNestPrintFormatDlg : public SettingsDialogBase {
 public:
  CNestPrintFormatDlg(QWidget* parent, const PrintFormatForm& form);
  PrintFormatForm form() const;
  void set_form(const PrintFormatForm& form);
  void on_ok() override;
  const std::optional<PrintFormatForm>& result() const { return result_; }

 private:
  QCheckBox* listing_ = nullptr;
  QCheckBox* merge_ = nullptr;
  QCheckBox* full_ = nullptr;
  std::optional<PrintFormatForm> result_;
};

class CResequenceDlg : public SettingsDialogBase {
 public:
  CResequenceDlg(QWidget* parent, const ResequenceForm& form);
  ResequenceForm form() const;
  void set_form(const ResequenceForm& form);
  void on_ok() override;
  const std::optional<ResequenceForm>& result() const { return result_; }

 private:
  QRadioButton* corners_[4] = {};
  QRadioButton* priorities_[2] = {};
  std::optional<ResequenceForm> result_;
};

class CMultiTorchDlg : public SettingsDialogBase {
 public:
  CMultiTorchDlg(QWidget* parent, const MultiTorchForm& form);
  MultiTorchForm form() const;
  void set_form(const MultiTorchForm& form);
  void on_ok() override;
  const std::optional<MultiTorchForm>& result() const { return result_; }

 private:
  QRadioButton* directions_[2] = {};
  std::optional<MultiTorchForm> result_;
};

// "功能鍵": the fixed legend of the function keys; "離開" closes it.
class CNestFunctionKeyDlg : public QDialog {
 public:
  explicit CNestFunctionKeyDlg(QWidget* parent);
};

// The Qt dialogs over the given parent, installed while the object lives.
class QtSettingsDialogs : public SettingsDialogs {
 public:
  explicit QtSettingsDialogs(QWidget* parent);
  ~QtSettingsDialogs() override;
  QtSettingsDialogs(const QtSettingsDialogs&) = delete;
  QtSettingsDialogs& operator=(const QtSettingsDialogs&) = delete;

  std::optional<EnvironmentForm> environment(const EnvironmentForm& form) override;
  std::optional<AutoBumpForm> auto_bump(const AutoBumpForm& form) override;
  std::optional<MaterialForm> material(const MaterialForm& form) override;
  std::optional<PrintFormatForm> print_format(const PrintFormatForm& form) override;
  std::optional<ResequenceForm> resequence(const ResequenceForm& form) override;
  std::optional<MultiTorchForm> multitorch(const MultiTorchForm& form) override;
  bool colours(const DialogColours& shown, const std::function<void(int, plat::Color)>& change) override;
  void function_keys() override;

 private:
  QWidget* parent_;
  SettingsDialogs* previous_;
};

}  // namespace nest
