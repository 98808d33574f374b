// rund's user toolbars (33301-33310, "Customize..." 33400) over the shared user-toolbar code: the
// commands they can take are those of rund's menus and toolbars.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/bars/user_toolbars.h"

namespace sim {

using plat::bars::kMaxUserToolbars;
using plat::bars::kUserToolbarButtonMax;
using plat::bars::kUserToolbarNameMax;
using plat::bars::UserToolbar;
using plat::bars::UserToolbars;
using plat::bars::find_user_toolbar;
using plat::bars::move_toolbar_button;
using plat::bars::remove_toolbar_button;
using plat::bars::remove_user_toolbar;
using plat::bars::rename_user_toolbar;
using plat::bars::user_toolbars_text;
using plat::bars::valid_user_toolbar_name;

// The commands a toolbar can take: every command of the main menu and the toolbars, in menu order.
std::vector<int> customisable_commands();
// rund's ids and commands for the shared code.
const plat::bars::UserToolbarSetup& user_toolbar_setup();

inline int add_user_toolbar(UserToolbars& bars, const std::string& name = {}) {
  return plat::bars::add_user_toolbar(user_toolbar_setup(), bars, name);
}
inline bool add_toolbar_button(UserToolbars& bars, int id, int command_id) {
  return plat::bars::add_toolbar_button(user_toolbar_setup(), bars, id, command_id);
}
inline UserToolbars parse_user_toolbars(std::string_view text) {
  return plat::bars::parse_user_toolbars(user_toolbar_setup(), text);
}

}  // namespace sim
