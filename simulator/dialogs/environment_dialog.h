// The work environment dialog 189 "作業環境" and its command.
#pragma once
#include <QDialog>

#include <functional>
#include <optional>
#include <string>

#include "simulator/dialogs/environment_values.h"

class QCheckBox;
class QLineEdit;

namespace sim {

class CEnvironmentDlg : public QDialog {
  Q_OBJECT

 public:
  // The folder picker behind "..." (initial folder in, chosen folder out); replaceable for tests.
  using FolderPicker = std::function<std::optional<std::string>(const std::string& initial)>;
  CEnvironmentDlg(const EnvironmentValues& values, FolderPicker picker, QWidget* parent = nullptr);

  EnvironmentValues values() const;
  const EnvironmentChoice& choice() const { return choice_; }
  void accept() override;
  void OnBrowse();

 private:
  QCheckBox* check(int id) const;
  QLineEdit* edit(int id) const;

  FolderPicker picker_;
  EnvironmentChoice choice_;
};

// The frame's side of the work environment dialog's OK.
struct EnvironmentHooks {
  std::function<void()> sheet_changed;  // the view window of the new sheet
  std::function<void()> redraw;         // the graphic view drawn again
  std::function<void()> flags_changed;  // the editor's status panes
};
// 32820: runs the dialog; OK applies the values, reports a refused folder, writes "rundenv.cfg".
// 1 for OK, 0 for Cancel.
int run_environment_dialog(QWidget* parent, const EnvironmentHooks& hooks);

}  // namespace sim
