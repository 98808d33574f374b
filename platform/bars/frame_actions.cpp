/*
 * Builds Qt actions, toolbars and bar menus for a main window from command ids and lookups each
 * program supplies. new_command_action makes an action that carries its id. The toolbar and menu
 * builders only fetch actions through action_of callbacks, so one action can sit on both a menu
 * and a toolbar. The recent-file and user-toolbar helpers only change the text, visibility and
 * enabling of actions that already exist.
 */
#include "platform/bars/frame_actions.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QSize>
#include <QToolBar>

#include "platform/bars/recent_files.h"
#include "platform/qt_text.h"

namespace plat::bars {

// The id kept in the action's data lets a handler recover the command. The checked flag of
// triggered is dropped and run is called with no arguments.
QAction* new_command_action(QObject* owner, int id, const CommandLook& look, std::function<void()> run) {
  auto* a = new QAction(look.text, owner);
  a->setData(id);
  if (!look.icon.isNull()) a->setIcon(look.icon);
  if (!look.tool_tip.isEmpty()) a->setToolTip(look.tool_tip);
  if (!look.status_tip.isEmpty()) a->setStatusTip(look.status_tip);
  if (!look.shortcut.isEmpty()) {
    a->setShortcut(look.shortcut);
    a->setShortcutContext(Qt::WindowShortcut);
  }
  a->setCheckable(look.checkable);
  QObject::connect(a, &QAction::triggered, owner, [run = std::move(run)] { run(); });
  return a;
}

QToolBar* add_command_toolbar(QMainWindow& window, int id, const QString& title, Qt::ToolBarArea area,
                              const std::vector<int>& buttons, const std::function<QAction*(int)>& action_of,
                              std::function<void()> visibility_changed) {
  auto* tb = new QToolBar(title, &window);
  // The object name "toolbar<id>" is what saved window layouts use to find the bar again.
  tb->setObjectName(QStringLiteral("toolbar%1").arg(id));
  tb->setIconSize(QSize(16, 16));
  for (int button : buttons) {
    // Id 0 becomes a separator; any other id is added as whatever action_of gives for it.
    if (button == 0) tb->addSeparator();
    else tb->addAction(action_of(button));
  }
  window.addToolBar(area, tb);
  QObject::connect(tb, &QToolBar::visibilityChanged, &window,
                   [changed = std::move(visibility_changed)](bool) { changed(); });
  return tb;
}

void show_recent_file_actions(const std::function<QAction*(int)>& action_at, const std::vector<std::string>& files,
                              int count, const QString& empty_text, bool enable_listed) {
  // There are always count entries. Entry 0 with an empty list reads empty_text and stays visible,
  // while later unlisted entries are hidden.
  for (int i = 0; i < count; ++i) {
    QAction* a = action_at(i);
    if (!a) continue;
    const bool listed = i < static_cast<int>(files.size());
    a->setText(listed ? qt_text::to_qstring(recent_file_menu_text(i, files[static_cast<std::size_t>(i)])) : empty_text);
    // The first entry stands while the list is empty.
    a->setVisible(listed || i == 0);
    // Without enable_listed, enabling is left as it was.
    if (enable_listed) a->setEnabled(listed);
  }
}

void show_user_toolbar_actions(const std::function<QAction*(int)>& action_of, const UserToolbars& bars, int first_id) {
  // The ids first_id up to first_id + kMaxUserToolbars - 1 are checked, and ids with no action are
  // skipped.
  for (int id = first_id; id < first_id + kMaxUserToolbars; ++id) {
    QAction* a = action_of(id);
    if (!a) continue;
    const UserToolbar* b = find_user_toolbar(bars, id);
    a->setVisible(b != nullptr);
    if (b) a->setText(qt_text::to_qstring(b->name));
  }
}

void fill_toolbars_menu(QMenu& menu, const std::vector<int>& toolbar_ids, const UserToolbars& bars, int customize_id,
                        const std::function<QAction*(int)>& action_of, bool separate_user_bars) {
  // The menu is cleared and rebuilt on each call, so renamed or deleted user toolbars show up at
  // once. Each user toolbar's action is fetched by the toolbar's own id.
  menu.clear();
  for (int id : toolbar_ids) menu.addAction(action_of(id));
  if (separate_user_bars && !bars.bars.empty()) menu.addSeparator();
  for (const UserToolbar& b : bars.bars) {
    QAction* a = action_of(b.id);
    a->setText(qt_text::to_qstring(b.name));
    menu.addAction(a);
  }
  menu.addSeparator();
  menu.addAction(action_of(customize_id));
}

}  // namespace plat::bars
