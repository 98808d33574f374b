// The toolbar customisation dialog: user toolbars made, renamed and deleted, and their buttons
// chosen from the program's commands. It edits a copy; the frame applies it on OK.
#pragma once
#include <QDialog>
#include <QIcon>

#include <functional>
#include <string>

#include "platform/bars/user_toolbars.h"

class QLineEdit;
class QListWidget;
class QListWidgetItem;

namespace plat::bars {

// How the program shows a command in the lists: its plain text and its toolbar image.
struct CommandLabels {
  std::function<std::string(int)> text;
  std::function<QIcon(int)> icon;
};

class CCustomizeDialog : public QDialog {
 public:
  CCustomizeDialog(UserToolbarSetup setup, CommandLabels labels, const UserToolbars& bars, QWidget* parent = nullptr);

  const UserToolbars& value() const { return bars_; }
  int selected_toolbar() const { return selected_; }

  // What the dialog's buttons do, on the selected toolbar.
  void select_toolbar(int id);
  int new_toolbar();
  void delete_toolbar();
  void rename_toolbar(const QString& name);
  bool add_command(int command_id);  // 0 adds a separator
  void remove_button(int index);
  void move_button(int index, int step);

 private:
  void fill_toolbars();
  void fill_buttons();
  int current_command() const;
  QListWidgetItem* command_item(int id) const;

  UserToolbarSetup setup_;
  CommandLabels labels_;
  UserToolbars bars_;
  int selected_ = 0;
  QListWidget* toolbars_ = nullptr;
  QListWidget* commands_ = nullptr;
  QListWidget* buttons_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace plat::bars
