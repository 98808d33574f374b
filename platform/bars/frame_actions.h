// The command actions, toolbars and bar-related menu entries every program's main window builds
// the same way: each program gives its own texts, icons and ids.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <QIcon>
#include <QKeySequence>
#include <QString>
#include <Qt>

#include "platform/bars/user_toolbars.h"

class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QToolBar;

namespace plat::bars {

// How a command shows on menus and buttons; an empty tip or shortcut is left unset.
struct CommandLook {
  QString text;
  QIcon icon;
  QString tool_tip;
  QString status_tip;
  QKeySequence shortcut;
  bool checkable = false;
};

// The look of a command from the program's table entry (its text, shortcut and check mark, the tip
// both as tool tip and status tip); without an entry, the icon alone.
template <class Entry>
CommandLook command_look(const Entry* entry, const QIcon& icon, const std::string& tip) {
  CommandLook look;
  look.icon = icon;
  if (entry) {
    look.text = QString::fromStdString(entry->text);
    look.tool_tip = look.status_tip = QString::fromStdString(tip);
    look.shortcut = QKeySequence(QString::fromStdString(entry->shortcut));
    look.checkable = entry->checkable;
  }
  return look;
}

// A new action of the command id (kept in its data) owned by owner; run is called when it fires.
// Its shortcut works while the owner's window is active.
QAction* new_command_action(QObject* owner, int id, const CommandLook& look, std::function<void()> run);

// A 16-pixel toolbar of the given buttons (0 is a separator) named "toolbar<id>" and added to the
// window; visibility_changed runs whenever it is shown or hidden.
QToolBar* add_command_toolbar(QMainWindow& window, int id, const QString& title, Qt::ToolBarArea area,
                              const std::vector<int>& buttons, const std::function<QAction*(int)>& action_of,
                              std::function<void()> visibility_changed);

// The recent-file entries: entry i (action_at(i)) shows the i-th file; past the list only the first
// entry stays, with empty_text. With enable_listed the listed entries are enabled and the others not.
void show_recent_file_actions(const std::function<QAction*(int)>& action_at, const std::vector<std::string>& files,
                              int count, const QString& empty_text, bool enable_listed);

// The show/hide commands of the user toolbars: only those of existing toolbars show, under the
// toolbar's name.
void show_user_toolbar_actions(const std::function<QAction*(int)>& action_of, const UserToolbars& bars, int first_id);

// The toolbars' menu: the program's toolbars, the user toolbars under their names (after a separator
// when separate_user_bars and there are any), a separator, then the customize command.
void fill_toolbars_menu(QMenu& menu, const std::vector<int>& toolbar_ids, const UserToolbars& bars, int customize_id,
                        const std::function<QAction*(int)>& action_of, bool separate_user_bars);

}  // namespace plat::bars
