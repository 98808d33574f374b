// The user toolbars of a main window as Qt toolbars, and the window's bar layout kept in the
// program's settings section.
#pragma once
#include <functional>
#include <map>
#include <string>

#include "platform/bars/user_toolbars.h"

class QAction;
class QMainWindow;
class QToolBar;

namespace plat::bars {

struct CommandLabels;

// Where a program keeps its bars in its settings section.
struct BarStateKeys {
  std::string organisation;
  std::string application;
  std::string layout_key;    // the window's toolbar layout (QMainWindow::saveState)
  std::string toolbars_key;  // the user toolbars' text
};

class UserToolbarWindow {
 public:
  // action_of gives the window's action of a command id (made when missing); changed runs after
  // the toolbars changed and whenever one is shown or hidden.
  UserToolbarWindow(QMainWindow& window, UserToolbarSetup setup, std::function<QAction*(int)> action_of,
                    std::function<void()> changed);

  const UserToolbarSetup& setup() const { return setup_; }
  const UserToolbars& bars() const { return bars_; }
  QToolBar* toolbar(int id) const;
  // Makes the user toolbars as given (new ones, changed buttons, removed ones) and keeps them.
  void apply(const UserToolbars& bars);

  // The user toolbars first (the layout names them), then the layout.
  void restore(const BarStateKeys& keys);
  void save(const BarStateKeys& keys) const;

  // The customisation dialog over these toolbars: what it accepts is made and kept under keys.
  void customize(const CommandLabels& labels, const BarStateKeys& keys);

 private:
  void fill(QToolBar* bar, const UserToolbar& def);

  QMainWindow& window_;
  UserToolbarSetup setup_;
  std::function<QAction*(int)> action_of_;
  std::function<void()> changed_;
  UserToolbars bars_;
  std::map<int, QToolBar*> toolbars_;
};

}  // namespace plat::bars
