// The simulator's menu resources (main menu 128, view popup 187, snap popup 191, toolbar popup
// 212) and toolbar layouts as plain data, the mode-popup rebuild and the menu-text lookup.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "simulator/app/mode_menu.h"

namespace sim {

struct MenuItem {
  enum class Kind { Command, Separator, Popup };
  Kind kind = Kind::Command;
  int id = 0;
  std::string text;  // UTF-8 as the resource holds it: '&' marks the mnemonic, '\t' the key text
  std::vector<MenuItem> items;  // of a popup

  static MenuItem command(int id, std::string text) { return {Kind::Command, id, std::move(text), {}}; }
  static MenuItem separator() { return {Kind::Separator, 0, {}, {}}; }
  static MenuItem popup(std::string text, std::vector<MenuItem> items) {
    return {Kind::Popup, 0, std::move(text), std::move(items)};
  }
};

// A menu resource: its top-level popups in order.
struct MenuResource {
  std::vector<MenuItem> popups;
};

MenuResource main_menu_resource();          // 128
MenuResource view_context_menu_resource();  // 187
MenuResource snap_popup_menu_resource();    // 191
MenuResource toolbar_context_menu_resource();  // 212

// CModeMenuBar::RebuildModeMenu on a freshly loaded menu: the second-last popup (when there are
// more than three) loses its mode items and gets one item per entry, or goes when there are no
// entries and it holds nothing else.
void rebuild_mode_menu(MenuResource& menu, const std::vector<ModeMenuItem>& entries);

// The text of a command's item (first found, depth first), as the resource holds it.
std::optional<std::string> find_menu_text(const MenuResource& menu, int command_id);
// The same over every menu resource of the program, the main menu first.
std::optional<std::string> program_menu_text(int command_id);

// The buttons of toolbar 128 "系統" and 200 "目標鎖定" in order; 0 is a separator.
std::vector<int> toolbar_buttons(int toolbar_id);
// The tooltip of a toolbar button: its menu text without the mnemonic and key text.
std::string plain_command_text(int command_id);

}  // namespace sim
