// What a main window's menu bar shows, read back as UTF-8 texts: its titles and its popups' items.
#pragma once
#include <string>
#include <string_view>
#include <vector>

class QMenu;
class QMenuBar;

namespace plat::bars {

// The titles of the bar's popups, left to right, with their '&' marks.
std::vector<std::string> menu_bar_titles(const QMenuBar& bar);
// Every popup of the bar with the given title.
std::vector<QMenu*> menu_bar_popups(const QMenuBar& bar, std::string_view title);
// The items of the popups with the given title, in order; a separator is an empty text.
std::vector<std::string> menu_bar_popup_texts(const QMenuBar& bar, std::string_view title);

}  // namespace plat::bars
