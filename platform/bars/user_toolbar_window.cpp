// The user toolbars of a main window and its saved bar layout.
#include "platform/bars/user_toolbar_window.h"

#include <QAction>
#include <QMainWindow>
#include <QToolBar>

#include "platform/bars/customize_dialog.h"
#include "platform/qt_text.h"
#include "platform/settings_store.h"

namespace plat::bars {

UserToolbarWindow::UserToolbarWindow(QMainWindow& window, UserToolbarSetup setup, std::function<QAction*(int)> action_of,
                                     std::function<void()> changed)
    : window_(window), setup_(std::move(setup)), action_of_(std::move(action_of)), changed_(std::move(changed)) {}

// Returns null for an id with no toolbar made yet.
QToolBar* UserToolbarWindow::toolbar(int id) const {
  const auto it = toolbars_.find(id);
  return it == toolbars_.end() ? nullptr : it->second;
}

// The bar is emptied and rebuilt. Ids for which action_of gives no action, or that come with no
// action_of at all, are skipped.
void UserToolbarWindow::fill(QToolBar* bar, const UserToolbar& def) {
  bar->clear();
  bar->setWindowTitle(qt_text::to_qstring(def.name));
  for (int id : def.buttons) {
    if (id == 0) {
      bar->addSeparator();
      continue;
    }
    if (QAction* a = action_of_ ? action_of_(id) : nullptr) bar->addAction(a);
  }
}

// Bars whose ids are gone from the new set are taken off the window and deleted later through the
// event loop. Missing bars are then created, and every bar is refilled. The set is kept in bars_
// for save, and changed_ runs once at the end, besides on each visibility change.
void UserToolbarWindow::apply(const UserToolbars& bars) {
  for (auto it = toolbars_.begin(); it != toolbars_.end();) {
    if (!find_user_toolbar(bars, it->first)) {
      window_.removeToolBar(it->second);
      it->second->deleteLater();
      it = toolbars_.erase(it);
    } else {
      ++it;
    }
  }
  for (const UserToolbar& def : bars.bars) {
    QToolBar* bar = toolbar(def.id);
    if (!bar) {
      bar = new QToolBar(qt_text::to_qstring(def.name), &window_);
      // The object name "usertoolbar<id>" lets restoreState place the bar.
      bar->setObjectName(QStringLiteral("usertoolbar%1").arg(def.id));
      bar->setIconSize(QSize(16, 16));
      window_.addToolBar(Qt::TopToolBarArea, bar);
      // A bar added to a window that is up must be shown by hand.
      if (window_.isVisible()) bar->show();
      toolbars_[def.id] = bar;
      QObject::connect(bar, &QToolBar::visibilityChanged, &window_, [this](bool) {
        if (changed_) changed_();
      });
    }
    fill(bar, def);
  }
  bars_ = bars;
  if (changed_) changed_();
}

void UserToolbarWindow::restore(const BarStateKeys& keys) {
  SettingsStore store(keys.organisation, keys.application);
  // The toolbars are created before restoreState, so the saved layout can find them by object
  // name. An empty layout value keeps the current arrangement.
  apply(parse_user_toolbars(setup_, store.get_string(keys.toolbars_key)));
  const std::vector<char> bytes = store.get_bytes(keys.layout_key);
  if (!bytes.empty()) window_.restoreState(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// The layout bytes and the toolbar text are written to the same section, then synced.
void UserToolbarWindow::save(const BarStateKeys& keys) const {
  const QByteArray state = window_.saveState();
  SettingsStore store(keys.organisation, keys.application);
  store.set_bytes(keys.layout_key, std::vector<char>(state.begin(), state.end()));
  store.set_string(keys.toolbars_key, user_toolbars_text(bars_));
  store.sync();
}

// The dialog edits a copy. Cancel changes nothing, while OK applies the copy and saves it at once.
void UserToolbarWindow::customize(const CommandLabels& labels, const BarStateKeys& keys) {
  CCustomizeDialog dialog(setup_, labels, bars_, &window_);
  if (dialog.exec() != QDialog::Accepted) return;
  apply(dialog.value());
  save(keys);
}

}  // namespace plat::bars
