// User toolbars of a main window (at most ten, each id also the command that shows and hides it):
// their names and buttons, the commands they can take, and their text form in the settings. Each
// program gives its own ids and commands through a UserToolbarSetup.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace plat::bars {

constexpr int kMaxUserToolbars = 10;
constexpr std::size_t kUserToolbarNameMax = 40;  // characters of a name
constexpr std::size_t kUserToolbarButtonMax = 40;

// What a program's user toolbars are made of: the id of the first (the ten follow it), the
// "Customize..." command every new toolbar starts with, and the commands a button can run (menu
// order; the customize command and separators are always allowed).
struct UserToolbarSetup {
  int first_id = 0;
  int customize_id = 0;
  std::vector<int> commands;
  int last_id() const { return first_id + kMaxUserToolbars - 1; }
  bool customisable(int command_id) const;
};

struct UserToolbar {
  int id = 0;                // first_id .. first_id + 9, also its show/hide command
  std::string name;          // UTF-8
  std::vector<int> buttons;  // command ids in order; 0 is a separator
  friend bool operator==(const UserToolbar&, const UserToolbar&) = default;
};

struct UserToolbars {
  std::vector<UserToolbar> bars;  // in the order they were made
  friend bool operator==(const UserToolbars&, const UserToolbars&) = default;
};

// A name can hold anything but the settings text's field mark '|' and line ends; these are refused,
// so every name reads back from the settings byte for byte.
bool valid_user_toolbar_name(std::string_view name);

// A new toolbar with the lowest free id, named "User ToolBar <n>" unless a name is given, holding the
// "Customize..." button: its id, or 0 when ten exist or the name is not valid.
int add_user_toolbar(const UserToolbarSetup& setup, UserToolbars& bars, const std::string& name = {});
bool remove_user_toolbar(UserToolbars& bars, int id);
UserToolbar* find_user_toolbar(UserToolbars& bars, int id);
const UserToolbar* find_user_toolbar(const UserToolbars& bars, int id);
// A name cut to its limit, blanks at both ends dropped; an empty result or a name that is not valid
// keeps the old name.
bool rename_user_toolbar(UserToolbars& bars, int id, const std::string& name);
// Adds a command (one the program offers, or a separator) at the end: false when it is not one, or
// the toolbar is full.
bool add_toolbar_button(const UserToolbarSetup& setup, UserToolbars& bars, int id, int command_id);
bool remove_toolbar_button(UserToolbars& bars, int id, std::size_t index);
// Moves a button one place towards the start (-1) or the end (+1).
bool move_toolbar_button(UserToolbars& bars, int id, std::size_t index, int step);

// One line per toolbar: "<id>|<name>|<button>,<button>,...". Reading skips lines it cannot use
// (bad id, id used twice, more than ten), drops buttons that are no commands, cuts names, and gives
// the default name for an empty one or one that holds a CR.
std::string user_toolbars_text(const UserToolbars& bars);
UserToolbars parse_user_toolbars(const UserToolbarSetup& setup, std::string_view text);

}  // namespace plat::bars
