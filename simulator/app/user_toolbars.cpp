// rund's user-toolbar commands: those of its menus and toolbars.
#include "simulator/app/user_toolbars.h"

#include <algorithm>

#include "simulator/app/menu_resources.h"
#include "simulator/ids/command_ids.h"

namespace sim {
namespace {

void collect(const std::vector<MenuItem>& items, std::vector<int>& out) {
  for (const MenuItem& item : items) {
    if (item.kind == MenuItem::Kind::Popup) {
      collect(item.items, out);
      continue;
    }
    if (item.kind != MenuItem::Kind::Command) continue;
    // Placeholders and the recent files are no commands of their own.
    if (item.id == cmd::kToolbarPlaceholder || item.id == cmd::kFileMru1) continue;
    if (std::find(out.begin(), out.end(), item.id) == out.end()) out.push_back(item.id);
  }
}

}  // namespace

std::vector<int> customisable_commands() {
  std::vector<int> out;
  collect(main_menu_resource().popups, out);
  for (int bar : {cmd::kToolbarSystem, cmd::kToolbarSnap})
    for (int id : toolbar_buttons(bar))
      if (id != 0 && std::find(out.begin(), out.end(), id) == out.end()) out.push_back(id);
  // The mode entries change with the menu file; the menu items of the rebuilt popup stand for them.
  std::erase_if(out, [](int id) { return id >= cmd::kModeFirst && id <= cmd::kModeCreatedLast; });
  return out;
}

const plat::bars::UserToolbarSetup& user_toolbar_setup() {
  static const plat::bars::UserToolbarSetup setup{cmd::kUserToolbarFirst, cmd::kCustomize, customisable_commands()};
  return setup;
}

}  // namespace sim
