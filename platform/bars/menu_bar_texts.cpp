// Reading a menu bar's titles and popup items back as texts.
#include "platform/bars/menu_bar_texts.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace plat::bars {

// Only bar actions that carry a menu count. Texts are converted to UTF-8 with their '&' marks
// kept.
std::vector<std::string> menu_bar_titles(const QMenuBar& bar) {
  std::vector<std::string> titles;
  for (QAction* a : bar.actions())
    if (a->menu()) titles.push_back(a->text().toStdString());
  return titles;
}

std::vector<QMenu*> menu_bar_popups(const QMenuBar& bar, std::string_view title) {
  std::vector<QMenu*> popups;
  // The comparison uses the whole text including '&', so several popups can match one title.
  for (QAction* a : bar.actions())
    if (a->menu() && a->text().toStdString() == title) popups.push_back(a->menu());
  return popups;
}

std::vector<std::string> menu_bar_popup_texts(const QMenuBar& bar, std::string_view title) {
  std::vector<std::string> texts;
  for (QMenu* popup : menu_bar_popups(bar, title))
    for (QAction* item : popup->actions()) texts.push_back(item->isSeparator() ? std::string() : item->text().toStdString());
  return texts;
}

}  // namespace plat::bars
