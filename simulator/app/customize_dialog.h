// The toolbar customisation dialog (command 33400): user toolbars made, renamed and deleted, and
// their buttons chosen from the menus' commands. It edits a copy; the frame applies it on OK.
#pragma once
#include <QDialog>

#include "simulator/app/user_toolbars.h"

class QLineEdit;
class QListWidget;

namespace sim {

class CCustomizeDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CCustomizeDialog(const UserToolbars& bars, QWidget* parent = nullptr);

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

  UserToolbars bars_;
  int selected_ = 0;
  QListWidget* toolbars_ = nullptr;
  QListWidget* commands_ = nullptr;
  QListWidget* buttons_ = nullptr;
  QLineEdit* name_ = nullptr;
};

}  // namespace sim
